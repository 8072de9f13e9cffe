// The RIFF WAV layout the host reads and writes: the chunks before the audio data, and the
// sample encodings as bytes. Both builds write through this; zelhost.exe also reads through it
// (the native build reads through libsndfile).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zel::host {

// What a WAV file's header says about its audio data.
struct WavLayout {
  uint16_t format = 0;  // 1 PCM or 3 float (an extensible header's sub-format)
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;  // of each sample's container: 8, 16, 24, 32 or 64
  // The data chunk's size as the header announces it, in bytes; the file may hold less. The
  // size 0xFFFFFFFF of a writer that could not go back to fill it in means "to the end".
  uint32_t dataBytes = 0;
  bool dataToEnd = false;
  int bytesPerFrame() const { return bitsPerSample / 8 * channels; }
};

inline constexpr uint16_t kWavFormatPcm = 1;
inline constexpr uint16_t kWavFormatFloat = 3;

// Reads the chunks of a RIFF WAV file up to its audio data and leaves `file` at the first data
// byte. Throws HostError naming `path` when the file is not WAV, is damaged, or holds an
// encoding other than PCM 8/16/24/32-bit and float 32/64-bit.
WavLayout readWavHeader(std::FILE* file, const std::string& path);

// The encodings the host writes.
enum class SampleFormat {
  pcm16,    // 16-bit PCM
  pcm24,    // 24-bit PCM
  float32,  // 32-bit IEEE float
};

int bytesPerSample(SampleFormat format);

// The header of a WAV file of `frames` frames, as sox and the format's documents lay it out
// (so that sox, libsndfile and the rest read it without a warning): float data with an 18-byte
// format chunk and a fact chunk; 16-bit PCM of one or two channels with the plain 16-byte format
// chunk; 24-bit PCM, and PCM of more than two channels, with the extensible format chunk and a
// fact chunk. Answers the header's length (at most kWavHeaderBytes) written into `header`.
inline constexpr int kWavHeaderBytes = 80;
int makeWavHeader(unsigned char* header, SampleFormat format, int channels, uint32_t sampleRate, uint32_t frames);

// The most audio data a WAV file can hold in `format` with `channels` channels, in frames: its
// sizes are 32-bit.
uint32_t maximumWavFrames(SampleFormat format, int channels);

// Encodes `count` samples as little-endian bytes of `format`. PCM: the sample times 2^15 (2^23
// for 24 bits), rounded to the nearest step (halves upward) and clipped at full scale, NaN as 0;
// no dither, so that a render is the same on every run and in both hosts, and 16-bit or 24-bit
// audio read and written again comes back unchanged.
void encodeSamples(const float* samples, size_t count, SampleFormat format, unsigned char* bytes);

// The PCM steps of `count` samples in 16 or 24 bits (`format` pcm16 or pcm24), rounded and
// clipped as encodeSamples does: for the writers of the other audio file types.
void quantiseSamples(const float* samples, size_t count, SampleFormat format, int32_t* steps);

// Decodes `count` samples of a layout's encoding into floats: PCM as value / 2^(bits - 1) (8-bit
// offset by 128), float 64 rounded to float.
void decodeSamples(const unsigned char* bytes, size_t count, const WavLayout& layout, float* samples);

}  // namespace zel::host
