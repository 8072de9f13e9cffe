// The small pieces every zelhost command uses: its arguments, number parsing, usage errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/plugin_host.h"

namespace zelhost {

// Wrong use of the command line; reported with a pointer to --help and exit status 2.
class UsageError : public zel::host::HostError {
 public:
  using HostError::HostError;
};

// The arguments after the command name, consumed front to back.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> items) : items_(std::move(items)) {}

  bool empty() const { return position_ >= items_.size(); }
  const std::string& peek() const { return items_[position_]; }
  std::string take() { return items_[position_++]; }
  // The value after an option such as --block; a usage error when it is missing.
  std::string valueOf(const std::string& option);
  bool wantsHelp() const;

 private:
  std::vector<std::string> items_;
  size_t position_ = 0;
};

// Whole-text parsing: "12x", "" and out-of-range numbers are usage errors naming `what`.
int32_t parseInteger(const std::string& text, const std::string& what);
float parseFiniteFloat(const std::string& text, const std::string& what);

// PARAM=VALUE of --set, as written.
struct ParameterSetting {
  std::string key;
  float value;
};
ParameterSetting parseSetting(const std::string& text);

// Applies --program and --set to an instance, in that order; errors name the setting.
void applySettings(zel::host::PluginInstance& instance, std::optional<int32_t> program,
                   const std::vector<ParameterSetting>& settings);

// A progress bar on standard error for work that takes a while: "LABEL [####....]  40%",
// redrawn when the percentage changes; nothing when not shown.
class ProgressBar {
 public:
  ProgressBar(const char* label, bool shown, int64_t total)
      : label_(label), shown_(shown && total > 0), total_(total) {}
  void show(int64_t done);
  // Ends the bar's line, also when the work ended before the total it announced.
  void finish();

 private:
  const char* label_;
  bool shown_;
  int64_t total_;
  int last_ = -1;
};

}  // namespace zelhost
