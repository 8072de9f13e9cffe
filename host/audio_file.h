// Audio files for the host: read any file the build can read, write 32-bit float WAV.
// The native build reads through libsndfile (WAV, AIFF, FLAC, Ogg and the rest); zelhost.exe
// reads and writes RIFF WAV itself (PCM 8/16/24/32-bit, float 32/64-bit, extensible headers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::host {

struct AudioData {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved frames

  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// Reads the whole file; throws HostError naming the file and what is wrong.
AudioData readAudioFile(const std::string& path);

// Writes 32-bit float WAV to `path` directly; throws HostError. Callers that must not leave a
// half-written file write through OutputFile.
void writeAudioFile(const std::string& path, const AudioData& audio);

// A result file that appears only when complete: written under a temporary name beside the
// target and renamed by commit(); removed if destroyed before that.
class OutputFile {
 public:
  explicit OutputFile(std::string target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& temporaryPath() const { return temporary_; }
  void commit();

 private:
  std::string target_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace zel::host
