// Filtrix with parameter and program changes on one thread while another processes: no data
// race (this program also runs under ThreadSanitizer), the output stays in bounds, and a state
// reset requested while a block runs is not lost when that block ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "tests/filtrix/filtrix_fixture.h"

namespace {

using namespace filtrix_test;

TEST(FiltrixThreads, ChangesFromAnotherThreadWhileBlocksRun) {
  auto instance = openFiltrix();
  PluginInstance* shared = instance.get();
  std::atomic<bool> done{false};
  std::atomic<int> changes{0};

  std::thread controller([&] {
    uint32_t seed = 5;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    while (!done.load()) {
      const uint32_t choice = next();
      if (choice % 17 == 0) {
        shared->setProgram(static_cast<int32_t>(next() % 16));
      } else if (choice % 101 == 1) {
        // Clearing the delay lines is also left to the audio thread.
        shared->suspend();
        shared->resume();
      } else {
        // Every index, the ignored ones included, with values a host may send.
        const int32_t index = static_cast<int32_t>(next() % 31) - 1;
        shared->setParameter(index, static_cast<float>(next() % 1001) / 1000.0f);
        shared->getParameter(index);
        shared->parameterDisplay(index);
      }
      changes.fetch_add(1);
    }
  });

  const Stereo input = noise(700, 0.8f);
  zel::test::AudioBlock in(2, 700), out(2, 700);
  std::copy(input.left.begin(), input.left.end(), in.channel(0));
  std::copy(input.right.begin(), input.right.end(), in.channel(1));
  // Repeats of a feedback of up to 0.9999999 build up to ten million times the chain's output,
  // which stays near the input's level: far below this whatever the settings, unless a change
  // in the middle of a block left the chain with a pair of values no setting makes.
  const float limit = 1e8f;
  bool bounded = true;
  for (int block = 0; block < 3000 && bounded; ++block) {
    const int frames = 1 + (block * 37) % 700;
    if (block % 2 == 0)
      shared->processReplacing(in.pointers(), out.pointers(), frames);
    else
      shared->process(in.pointers(), out.pointers(), frames);
    for (int i = 0; i < frames; ++i) {
      if (!(std::fabs(out.channel(0)[i]) < limit && std::fabs(out.channel(1)[i]) < limit)) bounded = false;
      // Keep the adding entry's sums bounded.
      out.channel(0)[i] = 0.0f;
      out.channel(1)[i] = 0.0f;
    }
  }
  done = true;
  controller.join();
  EXPECT_TRUE(bounded);
  EXPECT_TRUE(out.guardsIntact());
  EXPECT_GT(changes.load(), 0);
}

// An undamped filter, once excited, rings on in silence; a reset stops it. The reset arrives
// from another thread while a long block is running: the block after it must start from rest.
TEST(FiltrixThreads, AResetDuringABlockTakesEffectAtTheNextBlock) {
  auto instance = openFiltrix();
  instance->setParameter(kSlope, kSlope12);
  instance->setParameter(kType, kBandPass);
  instance->setParameter(kCutoff, 0.3f);
  instance->setParameter(kResonance, 1.0f);
  PluginInstance* shared = instance.get();

  const int longBlock = 1 << 19;
  zel::test::AudioBlock silence(2, longBlock), longOut(2, longBlock);
  zel::test::AudioBlock excite(2, 256), shortOut(2, 256);
  const Stereo burst = noise(256, 0.5f);
  std::copy(burst.left.begin(), burst.left.end(), excite.channel(0));
  std::copy(burst.right.begin(), burst.right.end(), excite.channel(1));
  zel::test::AudioBlock quiet(2, 256);

  // How long a long block takes here, so the reset can be timed to land inside one.
  shared->processReplacing(excite.pointers(), shortOut.pointers(), 256);
  const auto start = std::chrono::steady_clock::now();
  shared->processReplacing(silence.pointers(), longOut.pointers(), longBlock);
  const auto blockTime = std::chrono::steady_clock::now() - start;
  ASSERT_GT(peak(std::vector<float>(longOut.channel(0) + longBlock - 4096, longOut.channel(0) + longBlock), 0, 4096),
            0.1)
      << "the filter does not ring";

  int landedInside = 0;
  for (int trial = 0; trial < 10; ++trial) {
    shared->processReplacing(excite.pointers(), shortOut.pointers(), 256);
    std::atomic<int> running{0};
    std::atomic<bool> insideBlock{false};
    std::thread controller([&] {
      while (running.load() == 0) std::this_thread::yield();
      std::this_thread::sleep_for(blockTime / 3);
      shared->setProgram(0);
      insideBlock = running.load() == 1;
    });
    running = 1;
    shared->processReplacing(silence.pointers(), longOut.pointers(), longBlock);
    running = 2;
    controller.join();
    if (insideBlock) ++landedInside;
    shared->processReplacing(quiet.pointers(), shortOut.pointers(), 256);
    const std::vector<float> after(shortOut.channel(0), shortOut.channel(0) + 256);
    EXPECT_LT(peak(after, 0, 256), 1e-6) << "trial " << trial << (insideBlock ? ", reset inside the block" : "");
  }
  EXPECT_GT(landedInside, 0) << "no reset arrived while a block was running";
}

}  // namespace
