// OutputFile: a result written under a temporary name beside its target and renamed onto it
// only when complete, so that a failed or interrupted run leaves nothing half-written.
#include <filesystem>
#include <system_error>

#include "host/audio_file.h"
#include "host/plugin_host.h"
#include "platform/system.h"

namespace zel::host {

namespace {
// Within one process the counter tells outputs apart, and the process identifier tells apart
// two processes writing the same file at once.
int temporaryCounter = 0;
}  // namespace

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
  const std::filesystem::path path(target_);
  std::string name = ".";
  name += path.filename().string();
  name += ".partial-";
  name += std::to_string(platform::processId());
  name += '-';
  name += std::to_string(++temporaryCounter);
  temporary_ = (path.parent_path() / name).string();
}

OutputFile::~OutputFile() {
  if (committed_) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void OutputFile::commit() {
  std::string error;
  if (!platform::replaceFile(temporary_, target_, error))
    throw HostError(target_ + ": cannot write the file: " + error);
  committed_ = true;
}

}  // namespace zel::host
