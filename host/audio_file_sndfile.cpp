// Reading audio files through libsndfile, for the native build.
#include <sndfile.h>

#include "host/audio_file.h"
#include "host/plugin_host.h"

namespace zel::host {

struct AudioReader::Source {
  SNDFILE* file = nullptr;
  ~Source() {
    if (file) sf_close(file);
  }
};

namespace {

// What a WAV file's header announces. libsndfile answers the frames the file holds, so a file
// cut short is told from its header.
int64_t announcedWavFrames(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return -1;
  int64_t frames = -1;
  try {
    const WavLayout layout = readWavHeader(file, path);
    if (!layout.dataToEnd && layout.bytesPerFrame() > 0) frames = layout.dataBytes / layout.bytesPerFrame();
  } catch (const HostError&) {
    // A header libsndfile takes and this reader does not (another encoding): no announcement.
  }
  std::fclose(file);
  return frames;
}

}  // namespace

AudioReader::AudioReader(const std::string& path) : path_(path), source_(std::make_unique<Source>()) {
  SF_INFO info{};
  source_->file = sf_open(path.c_str(), SFM_READ, &info);
  if (!source_->file) throw HostError(path + ": cannot read the audio file: " + sf_strerror(nullptr));
  if (info.channels <= 0 || info.samplerate <= 0)
    throw HostError(path + ": the audio file has no channels or no sample rate");
  sampleRate_ = info.samplerate;
  channels_ = info.channels;
  const int type = info.format & SF_FORMAT_TYPEMASK;
  announcedFrames_ = type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX ? announcedWavFrames(path) : info.frames;
}

AudioReader::~AudioReader() = default;

int64_t AudioReader::read(float* samples, int64_t frames) {
  if (!source_->file) return 0;
  int64_t total = 0;
  while (total < frames) {
    const sf_count_t got = sf_readf_float(source_->file, samples + total * channels_, frames - total);
    if (got <= 0) break;
    total += got;
  }
  if (total < frames && sf_error(source_->file) != SF_ERR_NO_ERROR)
    throw HostError(path_ + ": cannot read the audio file: " + sf_strerror(source_->file));
  return total;
}

void AudioReader::close() {
  if (source_->file) sf_close(source_->file);
  source_->file = nullptr;
}

}  // namespace zel::host
