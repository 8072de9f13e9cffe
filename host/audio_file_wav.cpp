// Reading RIFF WAV files with the host's own WAV layout, for the build without libsndfile.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/audio_file.h"
#include "host/plugin_host.h"

namespace zel::host {

struct AudioReader::Source {
  std::FILE* file = nullptr;
  WavLayout layout;
  uint64_t remainingBytes = 0;       // of the data chunk, as announced
  std::vector<unsigned char> bytes;  // one read's encoded samples
  ~Source() {
    if (file) std::fclose(file);
  }
};

AudioReader::AudioReader(const std::string& path) : path_(path), source_(std::make_unique<Source>()) {
  source_->file = std::fopen(path.c_str(), "rb");
  if (!source_->file) throw HostError(path + ": cannot read the audio file: " + std::strerror(errno));
  const WavLayout layout = readWavHeader(source_->file, path);
  source_->layout = layout;
  source_->remainingBytes = layout.dataToEnd ? UINT64_MAX : layout.dataBytes;
  sampleRate_ = static_cast<int>(layout.sampleRate);
  channels_ = layout.channels;
  announcedFrames_ = layout.dataToEnd ? -1 : static_cast<int64_t>(layout.dataBytes / layout.bytesPerFrame());
}

AudioReader::~AudioReader() = default;

int64_t AudioReader::read(float* samples, int64_t frames) {
  Source& source = *source_;
  if (!source.file || frames <= 0) return 0;
  const size_t frameBytes = static_cast<size_t>(source.layout.bytesPerFrame());
  const uint64_t wanted =
      std::min<uint64_t>(static_cast<uint64_t>(frames) * frameBytes, source.remainingBytes / frameBytes * frameBytes);
  if (source.bytes.size() < wanted) source.bytes.resize(static_cast<size_t>(wanted));
  // A data size running past the end of the file is a common fault of recorders: the file is
  // read as far as it goes, and a last partial frame is left out.
  const size_t got = std::fread(source.bytes.data(), 1, static_cast<size_t>(wanted), source.file);
  if (got < wanted && std::ferror(source.file))
    throw HostError(path_ + ": cannot read the audio file: " + std::strerror(errno));
  source.remainingBytes = got < wanted ? 0 : source.remainingBytes - got;
  const size_t whole = got / frameBytes;
  decodeSamples(source.bytes.data(), whole * channels_, source.layout, samples);
  return static_cast<int64_t>(whole);
}

void AudioReader::close() {
  if (source_->file) std::fclose(source_->file);
  source_->file = nullptr;
}

}  // namespace zel::host
