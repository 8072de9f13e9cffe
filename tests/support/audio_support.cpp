#include "tests/support/audio_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zel::test {

namespace {

// The input channels' frames [start, start + count) through one block; the two outputs start out
// holding `prior` (its frames from `start`) or else `preset`.
Stereo runChannels(host::PluginInstance& instance, const std::vector<const std::vector<float>*>& inputs, size_t start,
                   int count, Entry entry, const Stereo* prior, float preset) {
  AudioBlock in(static_cast<int>(inputs.size()), count), out(2, count, preset);
  for (size_t channel = 0; channel < inputs.size(); ++channel)
    std::copy_n(inputs[channel]->begin() + static_cast<std::ptrdiff_t>(start), count,
                in.channel(static_cast<int>(channel)));
  if (prior != nullptr) {
    std::copy_n(prior->left.begin() + static_cast<std::ptrdiff_t>(start), count, out.channel(0));
    std::copy_n(prior->right.begin() + static_cast<std::ptrdiff_t>(start), count, out.channel(1));
  }
  runEntry(instance, entry, in, out);
  EXPECT_TRUE(out.guardsIntact()) << "wrote outside the output block at frame " << start;
  EXPECT_TRUE(in.guardsIntact()) << "wrote outside the input block at frame " << start;
  return Stereo({out.channel(0), out.channel(0) + count}, {out.channel(1), out.channel(1) + count});
}

Stereo renderChannels(host::PluginInstance& instance, const std::vector<const std::vector<float>*>& inputs,
                      size_t frames, int block, Entry entry, const Stereo* prior, float preset) {
  Stereo out;
  for (size_t start = 0; start < frames; start += static_cast<size_t>(block)) {
    const int count = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), frames - start));
    out.append(runChannels(instance, inputs, start, count, entry, prior, preset));
  }
  return out;
}

}  // namespace

void runEntry(host::PluginInstance& instance, Entry entry, AudioBlock& inputs, AudioBlock& outputs) {
  if (entry == Entry::kAdding)
    instance.process(inputs.pointers(), outputs.pointers(), outputs.frames());
  else
    instance.processReplacing(inputs.pointers(), outputs.pointers(), outputs.frames());
}

void Stereo::append(const Stereo& other) {
  left.insert(left.end(), other.left.begin(), other.left.end());
  right.insert(right.end(), other.right.begin(), other.right.end());
}

Stereo Stereo::slice(size_t start, size_t count) const {
  const auto from = static_cast<std::ptrdiff_t>(start), to = static_cast<std::ptrdiff_t>(start + count);
  return Stereo({left.begin() + from, left.begin() + to}, {right.begin() + from, right.begin() + to});
}

namespace {

float nextNoise(uint32_t& seed, float amplitude) {
  seed = seed * 1664525u + 1013904223u;
  return amplitude * static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
}

}  // namespace

std::vector<float> noiseChannel(size_t frames, float amplitude, uint32_t seed) {
  std::vector<float> samples(frames);
  for (float& sample : samples) sample = nextNoise(seed, amplitude);
  return samples;
}

Stereo noise(size_t frames, float amplitude, uint32_t seed) {
  Stereo signal(frames);
  for (size_t i = 0; i < frames; ++i) {
    signal.left[i] = nextNoise(seed, amplitude);
    signal.right[i] = nextNoise(seed, amplitude);
  }
  return signal;
}

Stereo sine(size_t frames, double radiansPerSample, float amplitude) {
  Stereo signal(frames);
  for (size_t i = 0; i < frames; ++i)
    signal.left[i] = signal.right[i] =
        static_cast<float>(amplitude * std::sin(radiansPerSample * static_cast<double>(i)));
  return signal;
}

Stereo runBlock(host::PluginInstance& instance, const Stereo& input, Entry entry, float preset) {
  return runChannels(instance, {&input.left, &input.right}, 0, static_cast<int>(input.frames()), entry, nullptr,
                     preset);
}

Stereo runBlock(host::PluginInstance& instance, const Stereo& input, Entry entry, const Stereo& prior) {
  return runChannels(instance, {&input.left, &input.right}, 0, static_cast<int>(input.frames()), entry, &prior, 0.0f);
}

Stereo render(host::PluginInstance& instance, const Stereo& input, int block, Entry entry, float preset) {
  return renderChannels(instance, {&input.left, &input.right}, input.frames(), block, entry, nullptr, preset);
}

Stereo render(host::PluginInstance& instance, const Stereo& input, int block, Entry entry, const Stereo& prior) {
  return renderChannels(instance, {&input.left, &input.right}, input.frames(), block, entry, &prior, 0.0f);
}

Stereo renderMono(host::PluginInstance& instance, const std::vector<float>& input, int block, Entry entry,
                  float preset) {
  return renderChannels(instance, {&input}, input.size(), block, entry, nullptr, preset);
}

}  // namespace zel::test
