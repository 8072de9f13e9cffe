// The writers of the audio file types besides WAV, for AudioWriter: natively libsndfile's
// (audio_encoder_sndfile.cpp); zelhost.exe has none (audio_encoder_wav_only.cpp) and writes WAV
// only, with the host's own writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/audio_file.h"

namespace zel::host {

class AudioEncoder {
 public:
  virtual ~AudioEncoder() = default;
  // Appends `frames` interleaved frames; throws HostError when the file cannot take them.
  virtual void write(const float* samples, int64_t frames) = 0;
  // Completes and closes the file; throws HostError when that fails.
  virtual void finish() = 0;
};

// Whether this build writes the type (WAV always).
bool writesAudioFileType(AudioFileType type);
// Creates `path` as a file of the type (not WAV); messages name `name`. Throws HostError when it
// cannot.
std::unique_ptr<AudioEncoder> openAudioEncoder(const std::string& path, const std::string& name, AudioFileType type,
                                               int sampleRate, int channels, SampleFormat format);

}  // namespace zel::host
