// The small pieces every zelhost command uses: its arguments, number parsing, usage errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/plugin_host.h"
#include "host/unit_mapping.h"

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

// PARAM=VALUE of --set, as written. VALUE is a host value ("0.5"), a value in the parameter's unit
// ("1000 Hz", "50 %") or a switch's position ("Band pass"), where zelhost knows the effect's units.
struct ParameterSetting {
  std::string key;
  std::string value;
};
ParameterSetting parseSetting(const std::string& text);

// The parameter PARAM names: an index, its whole name ("Resonance"), or its name as the plug-in
// reports it ("Resnance"). Throws UsageError naming `option` and the key.
int32_t findSettingParameter(zel::host::PluginInstance& instance, const std::string& key, const std::string& option);

// Applies settings one after another: a host value as it is, a value in a unit through the
// effect's unit mapping at the sample rate, so that it gives the host values an LV2 port of that
// unit value gives; a value set in a unit within the span another setting changes (Ringwarp's
// LFO depth within the DCO's range) is set again in the new span. Errors name the setting.
class SettingApplier {
 public:
  SettingApplier(zel::host::PluginInstance& instance, double rate);
  void apply(const ParameterSetting& setting, const std::string& option = "--set");

 private:
  zel::host::PluginInstance& instance_;
  double rate_;
  const zel::host::UnitMappings* mappings_;
  std::vector<std::pair<int32_t, float>> unitValues_;  // the unit values set so far, by parameter
};

// Applies --program and --set to an instance, in that order, at `rate`; errors name the setting.
void applySettings(zel::host::PluginInstance& instance, std::optional<int32_t> program,
                   const std::vector<ParameterSetting>& settings, double rate);

// "Resonance 50 %": a parameter by its whole name and its value in its unit, where zelhost knows
// the effect's units; otherwise its name, display text and label as the plug-in shows them
// ("Cutoff 999.98 Hz").
std::string describeParameter(zel::host::PluginInstance& instance, int32_t index, double rate);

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
