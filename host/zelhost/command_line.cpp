#include "host/zelhost/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zelhost {

std::string Arguments::valueOf(const std::string& option) {
  if (empty()) throw UsageError(option + " needs a value");
  return take();
}

bool Arguments::wantsHelp() const {
  for (const std::string& item : items_)
    if (item == "--help" || item == "-h") return true;
  return false;
}

int32_t parseInteger(const std::string& text, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    throw UsageError(what + " must be a whole number, not '" + text + "'");
  return static_cast<int32_t>(value);
}

float parseFiniteFloat(const std::string& text, const std::string& what) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 3.4e38)
    throw UsageError(what + " must be a number, not '" + text + "'");
  return static_cast<float>(value);
}

ParameterSetting parseSetting(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) throw UsageError("--set takes PARAM=VALUE, not '" + text + "'");
  return {text.substr(0, equals), parseFiniteFloat(text.substr(equals + 1), "the value of --set " + text)};
}

void applySettings(zel::host::PluginInstance& instance, std::optional<int32_t> program,
                   const std::vector<ParameterSetting>& settings) {
  if (program) {
    if (*program < 0 || *program >= instance.programCount())
      throw UsageError("program " + std::to_string(*program) + " is out of range: the plug-in has programs 0 to " +
                       std::to_string(instance.programCount() - 1));
    instance.setProgram(*program);
  }
  for (const ParameterSetting& setting : settings) {
    int32_t index;
    try {
      index = instance.findParameter(setting.key);
    } catch (const zel::host::HostError& error) {
      throw UsageError(std::string("--set ") + setting.key + ": " + error.what());
    }
    instance.setParameter(index, setting.value);
  }
}

void ProgressBar::show(int64_t done) {
  if (!shown_) return;
  const int percent = static_cast<int>(std::min(done, total_) * 100 / total_);
  if (percent == last_) return;
  last_ = percent;
  const int filled = percent * 30 / 100;
  std::fprintf(stderr, "\r%s [%.*s%.*s] %3d%%", label_, filled, "##############################", 30 - filled,
               "..............................", percent);
  std::fflush(stderr);
}

void ProgressBar::finish() {
  if (shown_ && last_ >= 0) std::fprintf(stderr, "\n");
}

}  // namespace zelhost
