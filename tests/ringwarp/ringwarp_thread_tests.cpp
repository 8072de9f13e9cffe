// One thread edits parameters, switches programs and reads texts while another processes: every
// value lands whole, and the audio stays within what the levels allow.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "tests/support/test_support.h"

namespace {

TEST(RingwarpThreads, EditingWhileBlocksRun) {
  auto instance = zel::test::openInstance(zel::test::pluginPath("ringwarp"));
  instance->setSampleRate(44100.0f);
  std::atomic<bool> done{false};
  std::thread editor([&] {
    uint32_t seed = 17;
    for (int round = 0; !done.load(); ++round) {
      seed = seed * 1664525u + 1013904223u;
      const float value = static_cast<float>(seed >> 8) / 16777216.0f;  // 0 .. 1
      instance->setParameter(round % 11, value);
      if (round % 13 == 0) instance->setProgram((round / 13) % 5);
      instance->parameterDisplay((round + 5) % 11);
      instance->getParameter((round + 3) % 11);
    }
  });
  zel::test::AudioBlock in(2, 128, 0.0f), out(2, 128);
  for (int i = 0; i < 128; ++i) {
    in.channel(0)[i] = std::sin(0.05f * i);
    in.channel(1)[i] = std::cos(0.03f * i);
  }
  // With levels and the effect share within 0..1, no output sample can exceed the input's peak
  // (plus the offsets), whatever the carrier does.
  for (int block = 0; block < 3000; ++block) {
    const bool adding = block % 3 == 0;
    out.fill(0.0f);
    if (adding)
      instance->process(in.pointers(), out.pointers(), 128);
    else
      instance->processReplacing(in.pointers(), out.pointers(), 128);
    for (int channel = 0; channel < 2; ++channel)
      for (int i = 0; i < 128; ++i)
        ASSERT_LE(std::fabs(out.channel(channel)[i]), 1.0001f) << "block " << block << " frame " << i;
  }
  done = true;
  editor.join();
  EXPECT_TRUE(out.guardsIntact());
}

}  // namespace
