// What the tests share for audio: the two entries, stereo signals, test signals that come out the
// same on every platform, and running a signal through an instance block by block the way a host
// does, with guard samples around every buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/plugin_host.h"
#include "tests/support/test_support.h"

namespace zel::test {

// The two audio entries: processReplacing overwrites the outputs, process adds into them.
enum class Entry { kReplacing, kAdding };

// One call of the entry, as a host makes it.
void runEntry(host::PluginInstance& instance, Entry entry, AudioBlock& inputs, AudioBlock& outputs);

struct Stereo {
  std::vector<float> left, right;

  Stereo() = default;
  explicit Stereo(size_t frames, float value = 0.0f) : left(frames, value), right(frames, value) {}
  Stereo(std::vector<float> leftChannel, std::vector<float> rightChannel)
      : left(std::move(leftChannel)), right(std::move(rightChannel)) {}
  size_t frames() const { return left.size(); }
  void append(const Stereo& other);
  // Frames [start, start + count).
  Stereo slice(size_t start, size_t count) const;
};

// White noise in -amplitude .. amplitude from a linear congruential generator, so the same
// samples on every platform. A stereo signal takes its left and right samples in turn.
std::vector<float> noiseChannel(size_t frames, float amplitude, uint32_t seed);
Stereo noise(size_t frames, float amplitude, uint32_t seed = 11);
// The same sine on both channels, from phase 0.
Stereo sine(size_t frames, double radiansPerSample, float amplitude);

// One block of input.frames() frames through the entry, into outputs that hold `preset` (or, in
// the second form, the frames of `prior`). Fails the test when the plug-in wrote outside any
// buffer.
Stereo runBlock(host::PluginInstance& instance, const Stereo& input, Entry entry = Entry::kReplacing,
                float preset = 0.0f);
Stereo runBlock(host::PluginInstance& instance, const Stereo& input, Entry entry, const Stereo& prior);

// The input through the entry in blocks of `block` frames (the last one shorter), the same way.
Stereo render(host::PluginInstance& instance, const Stereo& input, int block = 512, Entry entry = Entry::kReplacing,
              float preset = 0.0f);
Stereo render(host::PluginInstance& instance, const Stereo& input, int block, Entry entry, const Stereo& prior);
// The same for an effect with one input.
Stereo renderMono(host::PluginInstance& instance, const std::vector<float>& input, int block = 512,
                  Entry entry = Entry::kReplacing, float preset = 0.0f);

}  // namespace zel::test
