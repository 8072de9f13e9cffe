// RIFF WAV headers and sample encodings.
#include "host/wav_format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "framework/numeric.h"
#include "host/plugin_host.h"

namespace zel::host {

static_assert(std::endian::native == std::endian::little, "float samples are copied as little-endian bytes");

namespace {

constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kDataToEnd = 0xFFFFFFFF;
// The sub-format GUIDs of an extensible header after their first two bytes (the format tag).
constexpr unsigned char kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Writes little-endian fields one after the other.
class ByteWriter {
 public:
  explicit ByteWriter(unsigned char* bytes) : bytes_(bytes) {}
  void tag(const char* fourCharacters) {
    std::memcpy(bytes_ + length_, fourCharacters, 4);
    length_ += 4;
  }
  void u16(uint16_t value) {
    for (int i = 0; i < 2; ++i) bytes_[length_++] = static_cast<unsigned char>(value >> (8 * i));
  }
  void u32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_[length_++] = static_cast<unsigned char>(value >> (8 * i));
  }
  void raw(const unsigned char* data, int count) {
    std::memcpy(bytes_ + length_, data, static_cast<size_t>(count));
    length_ += count;
  }
  int length() const { return length_; }

 private:
  unsigned char* bytes_;
  int length_ = 0;
};

// The shape of the header for an encoding and channel count.
struct HeaderShape {
  bool extensible;
  bool fact;
  uint32_t formatBytes;  // the format chunk's body
  uint32_t headerBytes;  // everything before the first data byte
};

HeaderShape shapeOf(SampleFormat format, int channels) {
  if (format == SampleFormat::float32) return {false, true, 18, 12 + 8 + 18 + 12 + 8};
  if (format == SampleFormat::pcm16 && channels <= 2) return {false, false, 16, 12 + 8 + 16 + 8};
  return {true, true, 40, 12 + 8 + 40 + 12 + 8};
}

// Skips `bytes` of a chunk in steps that a 32-bit long can hold.
bool skip(std::FILE* file, uint64_t bytes) {
  constexpr uint64_t kStep = 1u << 30;
  while (bytes > 0) {
    const uint64_t step = std::min(bytes, kStep);
    if (std::fseek(file, static_cast<long>(step), SEEK_CUR) != 0) return false;
    bytes -= step;
  }
  return true;
}

// PCM: the sample scaled to the integer range, rounded to the nearest step with halves upward (as
// sox converts without dither), and clipped. The product of a float and a power of two and the
// added half are exact in double, so the rounding is exact.
int32_t quantise(float sample, double scale, int32_t largest) {
  const int32_t rounded = floorToInt(static_cast<double>(sample) * scale + 0.5);
  return std::clamp(rounded, -largest - 1, largest);
}

// The PCM step of a sample in `width` bytes.
int32_t quantise(float sample, int width) {
  return width == 2 ? quantise(sample, 32768.0, 32767) : quantise(sample, 8388608.0, 8388607);
}

// PCM of `width` bytes, least significant first.
void encodePcm(const float* samples, size_t count, int width, unsigned char* bytes) {
  for (size_t i = 0; i < count; ++i) {
    const int32_t value = quantise(samples[i], width);
    for (int b = 0; b < width; ++b) bytes[i * width + b] = static_cast<unsigned char>(value >> (8 * b));
  }
}

}  // namespace

WavLayout readWavHeader(std::FILE* file, const std::string& path) {
  auto fail = [&](const std::string& why) -> HostError { return HostError(path + ": " + why); };
  unsigned char header[12];
  if (std::fread(header, 1, 12, file) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0)
    throw fail("not a WAV file (this build reads RIFF WAV only)");

  WavLayout layout;
  bool haveFormat = false;
  for (;;) {
    unsigned char chunk[8];
    if (std::fread(chunk, 1, 8, file) != 8) throw fail("the WAV file has no audio data");
    const uint32_t size = le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > 1024) throw fail("the WAV file's format chunk is damaged");
      std::vector<unsigned char> body(size + (size & 1));
      if (std::fread(body.data(), 1, body.size(), file) != body.size()) throw fail("the WAV file ends early");
      layout.format = le16(&body[0]);
      layout.channels = le16(&body[2]);
      layout.sampleRate = le32(&body[4]);
      layout.bitsPerSample = le16(&body[14]);
      if (layout.format == kFormatExtensible) {
        if (size < 26) throw fail("the WAV file's extensible format chunk is damaged");
        layout.format = le16(&body[24]);
      }
      haveFormat = true;
      continue;
    }
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) throw fail("the WAV file has audio data before its format");
      const uint16_t bits = layout.bitsPerSample;
      const bool pcm = layout.format == kWavFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool floating = layout.format == kWavFormatFloat && (bits == 32 || bits == 64);
      if (!pcm && !floating)
        throw fail("unsupported WAV encoding (format " + std::to_string(layout.format) + ", " + std::to_string(bits) +
                   " bits); this build reads PCM 8/16/24/32-bit and float 32/64-bit");
      if (layout.channels == 0 || layout.sampleRate == 0 || layout.sampleRate > 0x7FFFFFFF)
        throw fail("the WAV file has no channels or no sample rate");
      layout.dataBytes = size;
      layout.dataToEnd = size == kDataToEnd;
      return layout;
    }
    if (!skip(file, static_cast<uint64_t>(size) + (size & 1))) throw fail("the WAV file ends early");
  }
}

int bytesPerSample(SampleFormat format) {
  switch (format) {
    case SampleFormat::pcm16:
      return 2;
    case SampleFormat::pcm24:
      return 3;
    case SampleFormat::float32:
      return 4;
  }
  return 4;
}

int makeWavHeader(unsigned char* header, SampleFormat format, int channels, uint32_t sampleRate, uint32_t frames) {
  const HeaderShape shape = shapeOf(format, channels);
  const int sampleBytes = bytesPerSample(format);
  const uint16_t blockAlign = static_cast<uint16_t>(sampleBytes * channels);
  const uint32_t dataBytes = frames * blockAlign;
  const uint16_t tag = format == SampleFormat::float32 ? kWavFormatFloat : kWavFormatPcm;
  ByteWriter out(header);
  out.tag("RIFF");
  out.u32(shape.headerBytes - 8 + dataBytes + (dataBytes & 1));
  out.tag("WAVE");
  out.tag("fmt ");
  out.u32(shape.formatBytes);
  out.u16(shape.extensible ? kFormatExtensible : tag);
  out.u16(static_cast<uint16_t>(channels));
  out.u32(sampleRate);
  out.u32(sampleRate * blockAlign);
  out.u16(blockAlign);
  out.u16(static_cast<uint16_t>(8 * sampleBytes));
  if (shape.formatBytes > 16) out.u16(static_cast<uint16_t>(shape.formatBytes - 18));
  if (shape.extensible) {
    out.u16(static_cast<uint16_t>(8 * sampleBytes));  // valid bits: all of the container
    // Mono on the front centre speaker, stereo on front left and right, more channels on none
    // in particular.
    out.u32(channels == 1 ? 0x4 : channels == 2 ? 0x3 : 0);
    out.u16(tag);
    out.raw(kGuidTail, sizeof kGuidTail);
  }
  if (shape.fact) {
    out.tag("fact");
    out.u32(4);
    out.u32(frames);
  }
  out.tag("data");
  out.u32(dataBytes);
  return out.length();
}

uint32_t maximumWavFrames(SampleFormat format, int channels) {
  const uint64_t room = 0xFFFFFFFFu - (shapeOf(format, channels).headerBytes - 8) - 1;
  return static_cast<uint32_t>(room / (static_cast<uint64_t>(bytesPerSample(format)) * channels));
}

void encodeSamples(const float* samples, size_t count, SampleFormat format, unsigned char* bytes) {
  switch (format) {
    case SampleFormat::float32:
      std::memcpy(bytes, samples, count * sizeof(float));
      return;
    case SampleFormat::pcm16:
      encodePcm(samples, count, 2, bytes);
      return;
    case SampleFormat::pcm24:
      encodePcm(samples, count, 3, bytes);
      return;
  }
}

void quantiseSamples(const float* samples, size_t count, SampleFormat format, int32_t* steps) {
  const int width = format == SampleFormat::pcm24 ? 3 : 2;
  for (size_t i = 0; i < count; ++i) steps[i] = quantise(samples[i], width);
}

void decodeSamples(const unsigned char* bytes, size_t count, const WavLayout& layout, float* samples) {
  if (layout.format == kWavFormatFloat) {
    if (layout.bitsPerSample == 32) {
      std::memcpy(samples, bytes, count * sizeof(float));
      return;
    }
    for (size_t i = 0; i < count; ++i) {
      double value;
      std::memcpy(&value, bytes + 8 * i, 8);
      samples[i] = static_cast<float>(value);
    }
    return;
  }
  switch (layout.bitsPerSample) {
    case 8:
      for (size_t i = 0; i < count; ++i) samples[i] = (static_cast<int>(bytes[i]) - 128) / 128.0f;
      return;
    case 16:
      for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(le16(bytes + 2 * i)) / 32768.0f;
      return;
    case 24:
      for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = bytes + 3 * i;
        const int32_t value =
            static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                 static_cast<uint32_t>(p[2]) << 24) >>
            8;
        samples[i] = static_cast<float>(value / 8388608.0);
      }
      return;
    default:
      for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(static_cast<int32_t>(le32(bytes + 4 * i)) / 2147483648.0);
      return;
  }
}

}  // namespace zel::host
