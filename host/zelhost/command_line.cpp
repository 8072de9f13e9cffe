#include "host/zelhost/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/known_effects.h"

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
  if (equals == std::string::npos || equals == 0 || zel::host::trimmed(text.substr(equals + 1)).empty())
    throw UsageError("--set takes PARAM=VALUE, not '" + text + "'");
  return {text.substr(0, equals), zel::host::trimmed(text.substr(equals + 1))};
}

namespace {

bool sameLabel(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string positionList(const zel::host::UnitMapping& mapping) {
  std::string list;
  for (const auto& position : mapping.positions) list += (list.empty() ? "'" : ", '") + position.label + "'";
  return list;
}

}  // namespace

int32_t findSettingParameter(zel::host::PluginInstance& instance, const std::string& key, const std::string& option) {
  if (const auto* mappings = zel::host::knownUnitMappings(instance.record().uniqueID))
    if (const auto* mapping = mappings->named(zel::host::trimmed(key))) return mapping->parameter;
  try {
    return instance.findParameter(key);
  } catch (const zel::host::HostError& error) {
    throw UsageError(option + " " + key + ": " + error.what());
  }
}

SettingApplier::SettingApplier(zel::host::PluginInstance& instance, double rate)
    : instance_(instance), rate_(rate), mappings_(zel::host::knownUnitMappings(instance.record().uniqueID)) {}

void SettingApplier::apply(const ParameterSetting& setting, const std::string& option) {
  const int32_t index = findSettingParameter(instance_, setting.key, option);
  const std::string what = option + " " + setting.key + "=" + setting.value;
  const zel::host::UnitMapping* mapping = mappings_ ? mappings_->of(index) : nullptr;

  std::optional<float> unitValue;
  if (mapping && mapping->isSwitch()) {
    for (size_t position = 0; position < mapping->positions.size(); ++position)
      if (sameLabel(mapping->positions[position].label, setting.value)) unitValue = static_cast<float>(position);
  }
  if (!unitValue) {
    char* end = nullptr;
    const double number = std::strtod(setting.value.c_str(), &end);
    const std::string unit = zel::host::trimmed(end);
    if (end == setting.value.c_str() || !std::isfinite(number) || std::fabs(number) > 3.4e38) {
      if (mapping && mapping->isSwitch())
        throw UsageError(what + ": " + mapping->name + " takes " + positionList(*mapping) + " or a host value");
      throw UsageError(what + ": the value must be a number, not '" + setting.value + "'");
    }
    if (unit.empty()) {
      instance_.setParameter(index, static_cast<float>(number));
      return;
    }
    if (!mapping) throw UsageError(what + ": zelhost knows no unit of this parameter; give its host value");
    if (mapping->isSwitch())
      throw UsageError(what + ": " + mapping->name + " takes " + positionList(*mapping) + " or a host value");
    if (unit != mapping->unit)
      throw UsageError(what + ": " + mapping->name + " is in " + mapping->unit + ", not " + unit);
    unitValue = static_cast<float>(number);
  }

  const zel::host::InstanceValues current(instance_);
  zel::host::HostSetting hostSettings[2];
  const int count = mappings_->hostSettings(*mapping, *unitValue, rate_, current, hostSettings);
  std::vector<int32_t> spansChanged;
  for (int i = 0; i < count; ++i) {
    const zel::host::HostSetting& host = hostSettings[i];
    if (host.parameter != index && instance_.getParameter(host.parameter) != host.value)
      spansChanged.push_back(host.parameter);
    instance_.setParameter(host.parameter, host.value);
  }
  std::erase_if(unitValues_, [&](const auto& entry) { return entry.first == index; });
  unitValues_.push_back({index, *unitValue});
  for (int32_t span : spansChanged) {
    for (const zel::host::UnitMapping* within : mappings_->valuesSpannedBy(span)) {
      if (within->within != span) continue;
      for (const auto& [parameter, value] : unitValues_) {
        if (parameter != within->parameter) continue;
        zel::host::HostSetting again[2];
        const int settings = mappings_->hostSettings(*within, value, rate_, current, again);
        for (int i = 0; i < settings; ++i) instance_.setParameter(again[i].parameter, again[i].value);
      }
    }
  }
}

void applySettings(zel::host::PluginInstance& instance, std::optional<int32_t> program,
                   const std::vector<ParameterSetting>& settings, double rate) {
  if (program) {
    if (*program < 0 || *program >= instance.programCount())
      throw UsageError("program " + std::to_string(*program) + " is out of range: the plug-in has programs 0 to " +
                       std::to_string(instance.programCount() - 1));
    instance.setProgram(*program);
  }
  SettingApplier applier(instance, rate);
  for (const ParameterSetting& setting : settings) applier.apply(setting);
}

std::string describeParameter(zel::host::PluginInstance& instance, int32_t index, double rate) {
  if (const auto* mappings = zel::host::knownUnitMappings(instance.record().uniqueID)) {
    if (const auto* mapping = mappings->of(index)) {
      const zel::host::InstanceValues current(instance);
      return mapping->name + " " +
             mappings->text(*mapping, mappings->unitValue(*mapping, instance.getParameter(index), rate, current));
    }
  }
  const zel::host::ParameterTexts texts = instance.parameterTexts(index);
  const std::string name = zel::host::trimmed(texts.name), display = zel::host::trimmed(texts.display);
  const std::string label = zel::host::trimmed(texts.label);
  std::string text = name.empty() ? "parameter " + std::to_string(index) : name;
  if (!display.empty()) text += " " + display;
  // The unit is left out where the display already ends with it.
  const bool unitShown =
      display.size() >= label.size() && display.compare(display.size() - label.size(), label.size(), label) == 0;
  if (!label.empty() && !unitShown) text += " " + label;
  return zel::host::fromWesternCodePage(text);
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
