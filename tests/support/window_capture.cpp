// X windows photographed as the screen shows them (window_capture.h).
#include "tests/support/window_capture.h"

#include <chrono>
#include <thread>

#include "platform/system.h"

namespace zel::test {

platform::Image photographUntil(const std::string& window, const std::string& path, double seconds,
                                const std::function<bool(const platform::Image&)>& wanted, std::string& failure) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const platform::ProcessResult import = platform::runProcess({"import", "-window", window, "png24:" + path}, 60);
    if (!import.started || import.timedOut || import.crashed || import.exitCode != 0) {
      failure = "ImageMagick's import of the window " + window + " failed: " + import.output;
      return {};
    }
    platform::Image picture;
    if (!platform::readPng(path, picture, failure)) return {};
    if (wanted(picture) || std::chrono::steady_clock::now() >= deadline) return picture;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace zel::test
