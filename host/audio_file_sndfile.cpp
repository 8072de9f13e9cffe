#include <sndfile.h>

#include "host/audio_file.h"
#include "host/plugin_host.h"

namespace zel::host {

AudioData readAudioFile(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) throw HostError(path + ": cannot read the audio file: " + sf_strerror(nullptr));
  AudioData audio;
  audio.sampleRate = info.samplerate;
  audio.channels = info.channels;
  if (info.channels <= 0 || info.samplerate <= 0) {
    sf_close(file);
    throw HostError(path + ": the audio file has no channels or no sample rate");
  }
  audio.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t got = sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  if (got != info.frames) throw HostError(path + ": the audio file ends early");
  return audio;
}

void writeAudioFile(const std::string& path, const AudioData& audio) {
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = audio.channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) throw HostError(path + ": cannot write the audio file: " + sf_strerror(nullptr));
  const sf_count_t written = sf_writef_float(file, audio.samples.data(), audio.frames());
  const int closed = sf_close(file);
  if (written != audio.frames() || closed != 0) throw HostError(path + ": cannot write the whole audio file");
}

}  // namespace zel::host
