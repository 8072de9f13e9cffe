// RIFF WAV reading and writing of our own, for the build without libsndfile.
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/audio_file.h"
#include "host/plugin_host.h"

namespace zel::host {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put16(std::vector<unsigned char>& out, uint16_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

float decodeSample(const unsigned char* p, uint16_t format, int bytes) {
  if (format == kFormatFloat) {
    if (bytes == 4) {
      const uint32_t bits = le32(p);
      float value;
      std::memcpy(&value, &bits, 4);
      return value;
    }
    const uint64_t bits = static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, 8);
    return static_cast<float>(value);
  }
  switch (bytes) {
    case 1:
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 2:
      return static_cast<int16_t>(le16(p)) / 32768.0f;
    case 3: {
      const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                                 static_cast<uint32_t>(p[2]) << 24) >> 8;
      return static_cast<float>(value / 8388608.0);
    }
    default:
      return static_cast<float>(static_cast<int32_t>(le32(p)) / 2147483648.0);
  }
}

}  // namespace

AudioData readAudioFile(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw HostError(path + ": cannot read the audio file: " + std::strerror(errno));
  auto fail = [&](const std::string& why) -> HostError { return HostError(path + ": " + why); };

  unsigned char header[12];
  if (std::fread(header, 1, 12, file.get()) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0)
    throw fail("not a WAV file (this build reads RIFF WAV only)");

  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  for (;;) {
    unsigned char chunk[8];
    if (std::fread(chunk, 1, 8, file.get()) != 8) throw fail("the WAV file has no audio data");
    const uint32_t size = le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > 1024) throw fail("the WAV file's format chunk is damaged");
      std::vector<unsigned char> body(size + (size & 1));
      if (std::fread(body.data(), 1, body.size(), file.get()) != body.size()) throw fail("the WAV file ends early");
      format = le16(&body[0]);
      channels = le16(&body[2]);
      rate = le32(&body[4]);
      bits = le16(&body[14]);
      if (format == kFormatExtensible) {
        if (size < 26) throw fail("the WAV file's extensible format chunk is damaged");
        format = le16(&body[24]);
      }
      haveFormat = true;
      continue;
    }
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) throw fail("the WAV file has audio data before its format");
      const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool floating = format == kFormatFloat && (bits == 32 || bits == 64);
      if (!pcm && !floating)
        throw fail("unsupported WAV encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                   " bits); this build reads PCM 8/16/24/32-bit and float 32/64-bit");
      if (channels == 0 || rate == 0 || rate > 0x7FFFFFFF) throw fail("the WAV file has no channels or no sample rate");
      const int bytes = bits / 8;
      const size_t frameBytes = static_cast<size_t>(bytes) * channels;
      std::vector<unsigned char> data(size);
      const size_t got = std::fread(data.data(), 1, size, file.get());
      // A data size running past the end of the file is a common fault of recorders: the file
      // is read as far as it goes.
      const size_t frames = got / frameBytes;
      AudioData audio;
      audio.sampleRate = static_cast<int>(rate);
      audio.channels = channels;
      audio.samples.resize(frames * channels);
      for (size_t i = 0; i < audio.samples.size(); ++i)
        audio.samples[i] = decodeSample(&data[i * bytes], format, bytes);
      return audio;
    }
    if (std::fseek(file.get(), static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) throw fail("the WAV file ends early");
  }
}

void writeAudioFile(const std::string& path, const AudioData& audio) {
  const uint64_t dataBytes = static_cast<uint64_t>(audio.samples.size()) * 4;
  if (dataBytes > 0xFFFFFF00u) throw HostError(path + ": the audio is too long for a WAV file");
  std::vector<unsigned char> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  put32(header, static_cast<uint32_t>(4 + (8 + 16) + (8 + 4) + 8 + dataBytes));
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(header, 16);
  put16(header, kFormatFloat);
  put16(header, static_cast<uint16_t>(audio.channels));
  put32(header, static_cast<uint32_t>(audio.sampleRate));
  put32(header, static_cast<uint32_t>(audio.sampleRate * audio.channels * 4));
  put16(header, static_cast<uint16_t>(audio.channels * 4));
  put16(header, 32);
  header.insert(header.end(), {'f', 'a', 'c', 't'});
  put32(header, 4);
  put32(header, static_cast<uint32_t>(audio.frames()));
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  put32(header, static_cast<uint32_t>(dataBytes));

  std::vector<unsigned char> body;
  body.reserve(static_cast<size_t>(dataBytes));
  for (float sample : audio.samples) {
    uint32_t bits;
    std::memcpy(&bits, &sample, 4);
    put32(body, bits);
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw HostError(path + ": cannot write the audio file: " + std::strerror(errno));
  const bool complete = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size() &&
                        std::fwrite(body.data(), 1, body.size(), file.get()) == body.size();
  const bool closed = std::fclose(file.release()) == 0;
  if (!complete || !closed) throw HostError(path + ": cannot write the whole audio file");
}

}  // namespace zel::host
