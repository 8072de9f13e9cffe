// The build without libsndfile writes WAV only: audioFileTypeOf refuses the other types' names.
#include "host/audio_encoder.h"
#include "host/plugin_host.h"

namespace zel::host {

bool writesAudioFileType(AudioFileType type) { return type == AudioFileType::wav; }

std::unique_ptr<AudioEncoder> openAudioEncoder(const std::string&, const std::string& name, AudioFileType type, int,
                                               int, SampleFormat) {
  throw HostError(name + ": this zelhost writes no " + audioFileTypeName(type) + " files");
}

}  // namespace zel::host
