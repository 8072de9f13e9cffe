// Audio files for the host, read and written block by block so that memory does not grow with a
// file's length. Reading: the native build through libsndfile (WAV, AIFF, FLAC, Ogg and the
// rest); zelhost.exe reads RIFF WAV itself (PCM 8/16/24/32-bit, float 32/64-bit, plain or
// extensible headers). Writing: both builds write WAV with the one writer (wav_format.h), as
// 16-bit or 24-bit PCM or 32-bit float; the native build also FLAC and AIFF, through libsndfile.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/wav_format.h"

namespace zel::host {

// The audio file types the host writes, which the output's name chooses.
enum class AudioFileType { wav, flac, aiff };

// The type the name's extension asks for, in either case: ".wav" WAV, ".flac" FLAC, ".aif" and
// ".aiff" AIFF; a name without the extension of an audio format is WAV. Throws HostError naming
// the file when the extension names an audio format this build does not write (zelhost.exe
// writes WAV only), so that no file of one format goes under another's name.
AudioFileType audioFileTypeOf(const std::string& path);
// "WAV", "FLAC", "AIFF".
const char* audioFileTypeName(AudioFileType type);
// Whether the type holds 32-bit float samples: FLAC holds PCM only.
bool holdsFloatSamples(AudioFileType type);

// An audio file open for reading, from its first frame on.
class AudioReader {
 public:
  // Opens the file and reads its header; throws HostError naming the file and what is wrong.
  explicit AudioReader(const std::string& path);
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  const std::string& path() const { return path_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // The frames the header announces, or -1 when it does not say. A damaged file can hold fewer;
  // read() then ends early.
  int64_t announcedFrames() const { return announcedFrames_; }

  // Reads up to `frames` frames, interleaved, into `samples`; returns how many it read, fewer
  // than asked only at the end of the audio. Throws HostError when the file cannot be read.
  int64_t read(float* samples, int64_t frames);
  // Lets go of the file (before it is replaced, for example).
  void close();

 private:
  struct Source;
  std::string path_;
  std::unique_ptr<Source> source_;
  int sampleRate_ = 0;
  int channels_ = 0;
  int64_t announcedFrames_ = -1;
};

// An audio file being written, of the type its name says (audioFileTypeOf): WAV with the host's
// own writer, the other types through libsndfile (native build). It is complete after finish();
// a writer destroyed before that closes an incomplete file, which the caller removes (OutputFile
// does).
class OutputFile;
class AudioEncoder;
class AudioWriter {
 public:
  // Throws HostError naming the file when it cannot be created, or its type cannot hold the
  // format.
  AudioWriter(const std::string& path, int sampleRate, int channels, SampleFormat format);
  // Writes the output file's temporary file; messages name its target.
  AudioWriter(const OutputFile& output, int sampleRate, int channels, SampleFormat format);
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  // Appends `frames` interleaved frames. Throws HostError when the file cannot take them (the
  // disk is full, or a WAV file's 4 GB are reached). PCM samples are rounded as encodeSamples
  // does, in every type.
  void write(const float* samples, int64_t frames);
  // Writes the final header and closes the file; throws HostError when that fails.
  void finish();
  int64_t frames() const { return frames_; }

 private:
  AudioWriter(const std::string& path, const std::string& name, int sampleRate, int channels, SampleFormat format);
  void flush();
  std::string name_;  // in messages
  std::FILE* file_ = nullptr;
  SampleFormat format_;
  int channels_;
  uint32_t sampleRate_;
  int64_t frames_ = 0;
  int64_t maximumFrames_;
  std::vector<unsigned char> pending_;  // encoded samples not yet handed to the file
  size_t pendingBytes_ = 0;
  std::unique_ptr<AudioEncoder> encoder_;  // the types other than WAV
};

// A whole file in memory, for short signals and the tests.
struct AudioData {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved frames

  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// Reads the whole file; throws HostError naming the file and what is wrong.
AudioData readAudioFile(const std::string& path);

// Writes the file of the type its name says to `path` directly; throws HostError. Callers that
// must not leave a half-written file write through OutputFile.
void writeAudioFile(const std::string& path, const AudioData& audio, SampleFormat format = SampleFormat::float32);

// A result file that appears only when complete: written under a temporary name beside the
// target and renamed by commit(); removed if destroyed before that.
class OutputFile {
 public:
  explicit OutputFile(std::string target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& target() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }
  void commit();

 private:
  std::string target_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace zel::host
