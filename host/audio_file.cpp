// The audio file types an output's name asks for, the WAV writer both builds use, and whole-file
// reading and writing on top of the streaming reader and writer.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/audio_encoder.h"
#include "host/audio_file.h"
#include "host/plugin_host.h"

namespace zel::host {

namespace {

// Encoded samples are handed to the file in pieces of this size: few system calls, and a buffer
// that stays in the cache.
constexpr size_t kPendingBytes = 256 * 1024;

struct AudioExtension {
  const char* extension;  // lower case, without the dot
  const char* format;
  std::optional<AudioFileType> type;  // none: a format no build writes
};
constexpr AudioExtension kAudioExtensions[] = {
    {"wav", "WAV", AudioFileType::wav},
    {"flac", "FLAC", AudioFileType::flac},
    {"aif", "AIFF", AudioFileType::aiff},
    {"aiff", "AIFF", AudioFileType::aiff},
    // Refused rather than written as WAV under their names.
    {"aifc", "AIFF-C", std::nullopt},
    {"caf", "CAF", std::nullopt},
    {"w64", "Wave64", std::nullopt},
    {"rf64", "RF64", std::nullopt},
    {"au", "AU", std::nullopt},
    {"snd", "AU", std::nullopt},
    {"ogg", "Ogg", std::nullopt},
    {"oga", "Ogg", std::nullopt},
    {"opus", "Opus", std::nullopt},
    {"mp3", "MP3", std::nullopt},
    {"m4a", "MPEG-4 audio", std::nullopt},
    {"aac", "AAC", std::nullopt},
    {"wma", "WMA", std::nullopt},
};

// "WAV (.wav), FLAC (.flac) and AIFF (.aif, .aiff)": what this build writes.
std::string writtenTypes() {
  std::vector<std::string> parts;
  for (AudioFileType type : {AudioFileType::wav, AudioFileType::flac, AudioFileType::aiff}) {
    if (!writesAudioFileType(type)) continue;
    std::string extensions;
    for (const AudioExtension& entry : kAudioExtensions)
      if (entry.type == type) extensions += (extensions.empty() ? "." : ", .") + std::string(entry.extension);
    parts.push_back(std::string(audioFileTypeName(type)) + " (" + extensions + ")");
  }
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

}  // namespace

AudioFileType audioFileTypeOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const AudioExtension& entry : kAudioExtensions) {
    if (extension != entry.extension) continue;
    if (entry.type && writesAudioFileType(*entry.type)) return *entry.type;
    throw HostError(path + ": this zelhost writes no " + entry.format + " files, only " + writtenTypes());
  }
  return AudioFileType::wav;
}

const char* audioFileTypeName(AudioFileType type) {
  switch (type) {
    case AudioFileType::flac:
      return "FLAC";
    case AudioFileType::aiff:
      return "AIFF";
    case AudioFileType::wav:
      break;
  }
  return "WAV";
}

bool holdsFloatSamples(AudioFileType type) { return type != AudioFileType::flac; }

AudioWriter::AudioWriter(const std::string& path, int sampleRate, int channels, SampleFormat format)
    : AudioWriter(path, path, sampleRate, channels, format) {}

AudioWriter::AudioWriter(const OutputFile& output, int sampleRate, int channels, SampleFormat format)
    : AudioWriter(output.temporaryPath(), output.target(), sampleRate, channels, format) {}

AudioWriter::AudioWriter(const std::string& path, const std::string& name, int sampleRate, int channels,
                         SampleFormat format)
    : name_(name),
      format_(format),
      channels_(channels),
      sampleRate_(static_cast<uint32_t>(sampleRate)),
      maximumFrames_(maximumWavFrames(format, channels)) {
  if (channels < 1 || channels > 0xFFFF || sampleRate < 1)
    throw HostError(name + ": cannot write audio of " + std::to_string(channels) + " channels at " +
                    std::to_string(sampleRate) + " Hz");
  const AudioFileType type = audioFileTypeOf(name);
  if (type != AudioFileType::wav) {
    if (format == SampleFormat::float32 && !holdsFloatSamples(type))
      throw HostError(name + ": " + audioFileTypeName(type) + " holds no float samples");
    encoder_ = openAudioEncoder(path, name, type, sampleRate, channels, format);
    return;
  }
  pending_.resize(kPendingBytes);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw HostError(name + ": cannot write the audio file: " + std::strerror(errno));
  // The header with no frames yet: a file cut short by a crash still reads as what it is.
  unsigned char header[kWavHeaderBytes];
  const int length = makeWavHeader(header, format_, channels_, sampleRate_, 0);
  if (std::fwrite(header, 1, static_cast<size_t>(length), file_) != static_cast<size_t>(length)) {
    const std::string why = std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    throw HostError(name + ": cannot write the audio file: " + why);
  }
}

AudioWriter::~AudioWriter() {
  if (file_) std::fclose(file_);
}

void AudioWriter::write(const float* samples, int64_t frames) {
  if (encoder_) {
    encoder_->write(samples, frames);
    frames_ += frames;
    return;
  }
  if (frames > maximumFrames_ - frames_)
    throw HostError(name_ + ": the audio is too long for a WAV file (at most " + std::to_string(maximumFrames_) +
                    " frames of " + std::to_string(channels_) + " channels)");
  const size_t sampleBytes = static_cast<size_t>(bytesPerSample(format_));
  size_t remaining = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
  while (remaining > 0) {
    const size_t room = (pending_.size() - pendingBytes_) / sampleBytes;
    const size_t count = std::min(room, remaining);
    encodeSamples(samples, count, format_, pending_.data() + pendingBytes_);
    pendingBytes_ += count * sampleBytes;
    samples += count;
    remaining -= count;
    if (pending_.size() - pendingBytes_ < sampleBytes) flush();
  }
  frames_ += frames;
}

void AudioWriter::flush() {
  if (pendingBytes_ > 0 && std::fwrite(pending_.data(), 1, pendingBytes_, file_) != pendingBytes_)
    throw HostError(name_ + ": cannot write the audio file: " + std::strerror(errno));
  pendingBytes_ = 0;
}

void AudioWriter::finish() {
  if (encoder_) {
    encoder_->finish();
    return;
  }
  flush();
  const size_t dataBytes = static_cast<size_t>(frames_) * static_cast<size_t>(channels_ * bytesPerSample(format_));
  unsigned char header[kWavHeaderBytes];
  const int length = makeWavHeader(header, format_, channels_, sampleRate_, static_cast<uint32_t>(frames_));
  // An odd data size is padded to an even chunk.
  const bool complete = (dataBytes % 2 == 0 || std::fputc(0, file_) != EOF) && std::fseek(file_, 0, SEEK_SET) == 0 &&
                        std::fwrite(header, 1, static_cast<size_t>(length), file_) == static_cast<size_t>(length);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!complete || !closed) throw HostError(name_ + ": cannot write the whole audio file");
}

AudioData readAudioFile(const std::string& path) {
  AudioReader reader(path);
  AudioData audio;
  audio.sampleRate = reader.sampleRate();
  audio.channels = reader.channels();
  constexpr int64_t kPiece = 65536;
  for (;;) {
    const size_t start = audio.samples.size();
    audio.samples.resize(start + static_cast<size_t>(kPiece * audio.channels));
    const int64_t got = reader.read(audio.samples.data() + start, kPiece);
    audio.samples.resize(start + static_cast<size_t>(got * audio.channels));
    if (got < kPiece) return audio;
  }
}

void writeAudioFile(const std::string& path, const AudioData& audio, SampleFormat format) {
  AudioWriter writer(path, audio.sampleRate, audio.channels, format);
  writer.write(audio.samples.data(), audio.frames());
  writer.finish();
}

}  // namespace zel::host
