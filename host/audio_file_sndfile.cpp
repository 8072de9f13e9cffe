// Reading audio files through libsndfile, for the native build.
#include <sndfile.h>

#include <cstring>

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

// The bytes of one sample of the encodings whose frames are all of one size; 0 for the others.
int sampleBytes(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 1;
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 4;
    case SF_FORMAT_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

// What a WAV file's header announces: its data chunk's size as written there, in frames; -1 for
// the size 0xFFFFFFFF ("to the end") and for encodings of varying frame size. libsndfile's own
// count is of the frames the file holds, so a file cut short is told from its header.
int64_t announcedWavFrames(SNDFILE* file, const SF_INFO& info) {
  const int64_t frameBytes = static_cast<int64_t>(sampleBytes(info.format)) * info.channels;
  if (frameBytes == 0) return -1;
  SF_CHUNK_INFO chunk{};
  std::memcpy(chunk.id, "data", 4);
  chunk.id_size = 4;
  SF_CHUNK_ITERATOR* data = sf_get_chunk_iterator(file, &chunk);
  if (data == nullptr || sf_get_chunk_size(data, &chunk) != SF_ERR_NO_ERROR || chunk.datalen == 0xFFFFFFFFu) return -1;
  return static_cast<int64_t>(chunk.datalen) / frameBytes;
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
  announcedFrames_ =
      type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX ? announcedWavFrames(source_->file, info) : info.frames;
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
