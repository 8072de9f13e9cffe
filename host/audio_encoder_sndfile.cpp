// FLAC and AIFF files through libsndfile, for the native build. PCM goes in as the steps the WAV
// writer rounds to (handed over as 32-bit integers, which libsndfile shortens without rounding),
// so that a file of each type holds the same samples as the WAV file of the format.
#include <sndfile.h>

#include <algorithm>
#include <vector>

#include "host/audio_encoder.h"
#include "host/plugin_host.h"

namespace zel::host {

namespace {

// Samples converted at a time.
constexpr size_t kStepsAtOnce = 16384;

class SoundFileEncoder final : public AudioEncoder {
 public:
  SoundFileEncoder(SNDFILE* file, std::string name, int channels, SampleFormat format)
      : file_(file), name_(std::move(name)), channels_(channels), format_(format) {
    if (format_ != SampleFormat::float32) steps_.resize(std::max(kStepsAtOnce, static_cast<size_t>(channels)));
  }
  ~SoundFileEncoder() override {
    if (file_) sf_close(file_);
  }

  void write(const float* samples, int64_t frames) override {
    size_t remaining = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
    if (format_ == SampleFormat::float32) {
      if (sf_write_float(file_, samples, static_cast<sf_count_t>(remaining)) != static_cast<sf_count_t>(remaining))
        fail();
      return;
    }
    // The step in the top bits of an integer: libsndfile keeps the top 16 or 24.
    const int shift = format_ == SampleFormat::pcm16 ? 16 : 8;
    while (remaining > 0) {
      const size_t count = std::min(remaining, steps_.size() / channels_ * channels_);
      quantiseSamples(samples, count, format_, steps_.data());
      for (size_t i = 0; i < count; ++i) steps_[i] = static_cast<int32_t>(static_cast<uint32_t>(steps_[i]) << shift);
      if (sf_write_int(file_, steps_.data(), static_cast<sf_count_t>(count)) != static_cast<sf_count_t>(count)) fail();
      samples += count;
      remaining -= count;
    }
  }

  void finish() override {
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (closed != 0) throw HostError(name_ + ": cannot write the whole audio file: " + sf_error_number(closed));
  }

 private:
  [[noreturn]] void fail() { throw HostError(name_ + ": cannot write the audio file: " + sf_strerror(file_)); }

  SNDFILE* file_;
  std::string name_;
  int channels_;
  SampleFormat format_;
  std::vector<int32_t> steps_;
};

}  // namespace

bool writesAudioFileType(AudioFileType) { return true; }

std::unique_ptr<AudioEncoder> openAudioEncoder(const std::string& path, const std::string& name, AudioFileType type,
                                               int sampleRate, int channels, SampleFormat format) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = (type == AudioFileType::flac ? SF_FORMAT_FLAC : SF_FORMAT_AIFF) |
                (format == SampleFormat::pcm16   ? SF_FORMAT_PCM_16
                 : format == SampleFormat::pcm24 ? SF_FORMAT_PCM_24
                                                 : SF_FORMAT_FLOAT);
  if (!sf_format_check(&info))
    throw HostError(name + ": " + audioFileTypeName(type) + " cannot hold audio of " + std::to_string(channels) +
                    " channels at " + std::to_string(sampleRate) + " Hz in this format");
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) throw HostError(name + ": cannot write the audio file: " + sf_strerror(nullptr));
  return std::make_unique<SoundFileEncoder>(file, name, channels, format);
}

}  // namespace zel::host
