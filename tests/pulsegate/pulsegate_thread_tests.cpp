// Parameter and program changes from one thread while another processes: every value crosses
// whole, and processing stays within its buffers and its tables.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "tests/support/test_support.h"

namespace {

TEST(PulsegateThreads, ChangesWhileProcessing) {
  auto instance = zel::test::openInstance(zel::test::pluginPath("pulsegate"));
  instance->setSampleRate(44100.0f);
  std::atomic<bool> done{false};
  std::thread editor([&] {
    for (int round = 0; !done.load(); ++round) {
      instance->setProgram(round % 5);
      instance->setParameter(round % 8, static_cast<float>(round % 13) / 12.0f);
      instance->setParameter(8, static_cast<float>(40000 + (round % 230000) * 7919 % 230000));
      instance->getParameter(round % 9);
      instance->parameterDisplay(round % 9);
      if (round % 97 == 0) instance->setProgramName("round " + std::to_string(round));
    }
  });
  zel::test::AudioBlock in(2, 256, 0.5f), out(2, 256);
  bool finite = true;
  for (int block = 0; block < 4000; ++block) {
    if (block % 2)
      instance->process(in.pointers(), out.pointers(), 256);
    else
      instance->processReplacing(in.pointers(), out.pointers(), 256);
    for (int channel = 0; channel < 2; ++channel)
      for (int i = 0; i < 256; ++i) finite = finite && std::isfinite(out.channel(channel)[i]);
    out.fill(0.0f);
  }
  done = true;
  editor.join();
  EXPECT_TRUE(finite);
  EXPECT_TRUE(out.guardsIntact());
}

}  // namespace
