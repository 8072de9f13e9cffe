// Building a bundle's model from the effect's description and its record, and the documents
// made from the model.
#include "lv2/bundle_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "host/plugin_host.h"

namespace zel::lv2 {

namespace {

using host::HostError;
using turtle::Object;
using turtle::Statement;

PortModel portOf(PortRole role, int32_t number, std::string symbol, std::string name) {
  PortModel port;
  port.role = role;
  port.number = number;
  port.symbol = std::move(symbol);
  port.name = std::move(name);
  return port;
}

std::string texted(const std::string& bytes) { return host::trimmed(host::fromWesternCodePage(bytes)); }

// Symbols are unique in a plug-in: a name that came before gets _2, _3, ...
class SymbolSet {
 public:
  std::string claim(const std::string& wanted) {
    std::string symbol = wanted;
    for (int suffix = 2; taken_.count(symbol); ++suffix) symbol = wanted + "_" + std::to_string(suffix);
    taken_.insert(symbol);
    return symbol;
  }

 private:
  std::set<std::string> taken_;
};

// The symbols and names of `count` audio channels.
std::pair<std::string, std::string> channelOf(const std::string& symbolStem, const std::string& nameStem, int32_t count,
                                              int32_t channel) {
  if (count == 1) return {symbolStem, nameStem};
  if (count == 2)
    return {symbolStem + (channel == 0 ? "_left" : "_right"), (channel == 0 ? "Left " : "Right ") + nameStem};
  return {symbolStem + "_" + std::to_string(channel + 1), nameStem + " " + std::to_string(channel + 1)};
}

void checkParameter(int32_t parameter, int32_t count, const std::string& what) {
  if (parameter < 0 || parameter >= count)
    throw HostError("the description's " + what + " names parameter " + std::to_string(parameter) +
                    "; the plug-in has parameters 0 to " + std::to_string(count - 1));
}

std::string parameterText(int32_t parameter, const std::string& name) {
  return "parameter " + std::to_string(parameter) + " (" + name + ")";
}

// The defaults and presets of a bundle are in the units of this rate; the bridge maps them at the
// instance's.
constexpr double kBundleRate = 44100.0;

// The units LV2 hosts know, by the names the effects' units.txt give them.
struct Lv2Unit {
  const char* unit;
  const char* name;
};
constexpr Lv2Unit kLv2Units[] = {{"Hz", "units:hz"},   {"kHz", "units:khz"},   {"ms", "units:ms"},
                                 {"s", "units:s"},     {"dB", "units:db"},     {"%", "units:pc"},
                                 {"BPM", "units:bpm"}, {"cents", "units:cent"}};

std::string lv2UnitOf(const host::UnitMapping& mapping, const std::string& what) {
  for (const Lv2Unit& unit : kLv2Units)
    if (mapping.unit == unit.unit) return unit.name;
  throw HostError(what + ": '" + mapping.unit + "' is not a unit LV2 hosts know");
}

// The checks of a unit mapping against the library, made once when the bundle is made: a value's
// rule rises with v within its range; a switch's positions are what its rule gives them, and
// its rule agrees with the effect's own display across the host values.
void checkMapping(const host::UnitMappings& units, const host::UnitMapping& mapping,
                  const std::shared_ptr<host::PluginLibrary>& library, const std::string& what) {
  auto instance = host::PluginInstance::create(library);
  instance->setSampleRate(static_cast<float>(kBundleRate));
  if (!mapping.isSwitch()) {
    const host::UnitMapping* steps = mapping.spanParameter() >= 0 ? units.of(mapping.spanParameter()) : nullptr;
    const size_t spans = steps ? steps->positions.size() : 1;
    for (size_t span = 0; span < spans; ++span) {
      if (steps) instance->setParameter(steps->parameter, steps->positions[span].value);
      const host::InstanceValues current(*instance);
      constexpr int kSamples = 4096;
      long double previous = 0.0L;
      for (int i = 0; i <= kSamples; ++i) {
        const float v = mapping.hostMinimum + (mapping.hostMaximum - mapping.hostMinimum) * static_cast<float>(i) /
                                                  static_cast<float>(kSamples);
        const long double value = units.ruleValue(mapping, v, kBundleRate, current);
        const bool inside = value > mapping.minimum && value < mapping.maximum;
        if (i > 0 && inside && previous > mapping.minimum && value < previous)
          throw HostError(what + ": its rule falls as the host value rises, at " + turtle::decimalText(v));
        previous = value;
      }
    }
    return;
  }
  std::set<std::string> shown;
  for (size_t position = 0; position < mapping.positions.size(); ++position) {
    const host::UnitPosition& at = mapping.positions[position];
    if (units.positionOf(mapping, at.value) != static_cast<int32_t>(position))
      throw HostError(what + ": its rule does not give '" + at.label + "' (" + turtle::decimalText(at.value) +
                      ") its place among the positions");
    instance->setParameter(mapping.parameter, at.value);
    const std::string text = texted(instance->parameterDisplay(mapping.parameter));
    if (!shown.insert(text).second)
      throw HostError(what + ": the effect shows '" + text + "' for two positions, the second '" + at.label + "'");
  }
  constexpr int kSamples = 400;
  for (int i = 0; i <= kSamples; ++i) {
    const float v = static_cast<float>(i) / kSamples;
    instance->setParameter(mapping.parameter, v);
    const std::string text = texted(instance->parameterDisplay(mapping.parameter));
    const host::UnitPosition& position = mapping.positions[static_cast<size_t>(units.positionOf(mapping, v))];
    instance->setParameter(mapping.parameter, position.value);
    if (texted(instance->parameterDisplay(mapping.parameter)) != text)
      throw HostError(what + ": at " + turtle::decimalText(v) + " the effect shows '" + text + "', its rule gives '" +
                      position.label + "'");
  }
}

// The groups of the ports: the editor's sections, in the order of the unit mappings.
void addGroups(const EffectDescription& description, const host::UnitMappings* units, PluginModel& model) {
  if (!units) return;
  for (const host::UnitMapping& mapping : units->all()) {
    if (mapping.section.empty() || description.hidden.count(mapping.parameter) || !units->hasControl(mapping.parameter))
      continue;
    const std::string symbol = symbolOf(mapping.section);
    const bool known = std::any_of(model.groups.begin(), model.groups.end(),
                                   [&](const GroupModel& group) { return group.symbol == symbol; });
    if (known) continue;
    char number[16];
    std::snprintf(number, sizeof number, "%02zu", model.groups.size() + 1);
    model.groups.push_back(
        {symbol, mapping.section, derivedUri(model.uri, "group-" + std::string(number) + "-" + symbol)});
  }
}

// A port for each parameter that has one, in parameter order, in units where the effect's unit
// mapping gives them.
void addParameterPorts(const EffectDescription& description, const host::UnitMappings* units,
                       const std::shared_ptr<host::PluginLibrary>& library, host::PluginInstance& fresh,
                       SymbolSet& symbols, PluginModel& model) {
  std::vector<int32_t> order;
  for (int32_t parameter = 0; parameter < model.parameters; ++parameter)
    if (!description.hidden.count(parameter) && (!units || units->hasControl(parameter))) order.push_back(parameter);

  const host::InstanceValues current(fresh);
  for (int32_t parameter : order) {
    const host::UnitMapping* mapping = units ? units->of(parameter) : nullptr;
    const std::string recordName = texted(fresh.parameterName(parameter));
    PortModel port = portOf(PortRole::kParameter, parameter, {}, mapping ? mapping->name : recordName);
    if (port.name.empty())
      throw HostError("parameter " + std::to_string(parameter) +
                      " reports no name: give it a unit mapping or leave it out (hidden)");
    const auto symbol = description.symbols.find(parameter);
    port.symbol = symbols.claim(
        symbol != description.symbols.end() ? symbol->second : symbolOf(recordName.empty() ? port.name : recordName));
    const std::string what = parameterText(parameter, port.name);
    const float hostDefault = fresh.getParameter(parameter);
    if (!std::isfinite(hostDefault)) throw HostError(what + ": program 0's value is not a finite number");

    if (mapping) {
      checkMapping(*units, *mapping, library, what);
      if (!mapping->section.empty()) port.group = symbolOf(mapping->section);
      port.minimum = mapping->minimum;
      port.maximum = mapping->maximum;
      port.defaultValue = units->unitValue(*mapping, hostDefault, kBundleRate, current);
      if (!units->leadsBack(*mapping, hostDefault, kBundleRate, current))
        throw HostError(what + ": program 0's value " + turtle::decimalText(hostDefault) + " is " +
                        turtle::decimalText(port.defaultValue) + " " + mapping->unit +
                        ", which leads to another sound");
      switch (mapping->kind) {
        case host::UnitMapping::Kind::kValue:
          port.unit = lv2UnitOf(*mapping, what);
          port.logarithmic = mapping->logarithmic;
          if (mapping->offAtMinimum) port.scalePoints.push_back({mapping->minimum, "off"});
          break;
        case host::UnitMapping::Kind::kSteps:
          port.integer = true;
          port.enumeration = true;
          for (size_t position = 0; position < mapping->positions.size(); ++position)
            port.scalePoints.push_back({static_cast<float>(position), mapping->positions[position].label});
          break;
        case host::UnitMapping::Kind::kToggle:
          port.integer = true;
          port.toggled = true;
          break;
      }
    } else {
      port.defaultValue = hostDefault;
      if (!(hostDefault >= port.minimum && hostDefault <= port.maximum))
        throw HostError(what + ": program 0's value " + turtle::decimalText(hostDefault) + " lies outside " +
                        turtle::decimalText(port.minimum) + " .. " + turtle::decimalText(port.maximum));
    }
    if (description.enabled == parameter) {
      if (!mapping || mapping->kind != host::UnitMapping::Kind::kToggle)
        throw HostError(what + ": the control a host's bypass button sets must be a toggle");
      port.enabled = true;
    }

    const auto comment = description.parameterComments.find(parameter);
    if (comment != description.parameterComments.end()) port.comment = comment->second;
    const std::string label = texted(fresh.parameterLabel(parameter));
    if (!mapping && !label.empty())
      port.comment += (port.comment.empty() ? "" : " ") + std::string("The effect labels it '") + label + "'.";
    model.ports.push_back(port);
  }
  if (description.enabled &&
      !std::any_of(model.ports.begin(), model.ports.end(), [](const PortModel& port) { return port.enabled; }))
    throw HostError("the description's enabled parameter " + std::to_string(*description.enabled) + " has no port");
}

// The ports every bundle has, ahead of the parameters' so that a parameter added to the record
// adds a port at the end and moves none: the audio ports, the atom ports, the latency, and for an
// effect with a tempo the follow toggle (completed by completeTempo). Their symbols are claimed
// first, so that no parameter's name takes one.
void addFixedPorts(const EffectDescription& description, SymbolSet& symbols, PluginModel& model) {
  for (int32_t channel = 0; channel < model.inputs; ++channel) {
    const auto [symbol, name] = channelOf("in", "In", model.inputs, channel);
    model.ports.push_back(portOf(PortRole::kAudioInput, channel, symbols.claim(symbol), name));
  }
  for (int32_t channel = 0; channel < model.outputs; ++channel) {
    const auto [symbol, name] = channelOf("out", "Out", model.outputs, channel);
    model.ports.push_back(portOf(PortRole::kAudioOutput, channel, symbols.claim(symbol), name));
  }
  if (description.tempo) model.ports.push_back(portOf(PortRole::kTime, 0, symbols.claim("time"), "Host time"));
  model.ports.push_back(portOf(PortRole::kNotify, 0, symbols.claim("notify"), "Automation"));
  model.ports.back().comment = "The effect's editor moved a control: a patch:Set of <plug-in URI>#<port symbol>.";
  model.ports.push_back(portOf(PortRole::kLatency, 0, symbols.claim("latency"), "Latency"));
  if (description.tempo) {
    PortModel toggle = portOf(PortRole::kFollowTempo, 0, symbols.claim("follow_host_tempo"), "Follow host tempo");
    toggle.defaultValue = 1.0f;
    toggle.integer = true;
    toggle.toggled = true;
    model.ports.push_back(toggle);
  }
}

// The tempo's checks against its parameter's port, and the follow toggle's words and group from it.
void completeTempo(const EffectDescription& description, const host::UnitMappings* units, PluginModel& model) {
  if (!description.tempo) return;
  const TempoEncoding& tempo = *description.tempo;
  checkParameter(tempo.parameter, model.parameters, "tempo");
  const auto tempoPort = std::find_if(model.ports.begin(), model.ports.end(), [&](const PortModel& port) {
    return port.role == PortRole::kParameter && port.number == tempo.parameter;
  });
  if (tempoPort == model.ports.end())
    throw HostError("the tempo parameter " + std::to_string(tempo.parameter) + " has no port");
  if (tempoPort->unit != "units:bpm")
    throw HostError("the tempo parameter " + std::to_string(tempo.parameter) + " needs a unit mapping in BPM");
  const host::UnitMapping& mapping = *units->of(tempo.parameter);
  if (!(tempo.minBpm >= mapping.minimum && tempo.maxBpm <= mapping.maximum))
    throw HostError("the tempo's bpm range lies outside its parameter's " + turtle::decimalText(mapping.minimum) +
                    " .. " + turtle::decimalText(mapping.maximum));
  for (int32_t parameter : tempo.reapply) checkParameter(parameter, model.parameters, "tempo's reapply list");
  model.tempo = tempo;

  PortModel& toggle = *std::find_if(model.ports.begin(), model.ports.end(),
                                    [](const PortModel& port) { return port.role == PortRole::kFollowTempo; });
  const std::string tempoName = tempoPort->name;
  toggle.comment = "On: " + tempoName + " takes the host's tempo whenever the host sends one; off: " + tempoName +
                   " keeps its own setting.";
  toggle.group = tempoPort->group;
}

// Every program as a preset, by its values as the effect reports them after selecting it, in the
// ports' units. A program that is the same as one before it (name and values) is listed once;
// programs of one name that differ are numbered, "Init 1", "Init 2", so that no two presets
// share a label.
void addPresets(const std::shared_ptr<host::PluginLibrary>& library, const host::UnitMappings* units,
                PluginModel& model) {
  auto instance = host::PluginInstance::create(library);
  instance->setSampleRate(static_cast<float>(kBundleRate));
  const host::InstanceValues current(*instance);
  for (int32_t program = 0; program < instance->programCount(); ++program) {
    instance->setProgram(program);
    PresetModel preset{
        derivedUri(model.uri, "program-" + std::to_string(program)), texted(instance->programName()), {}};
    if (preset.name.empty()) preset.name = "Program " + std::to_string(program + 1);
    for (const PortModel& port : model.ports) {
      if (port.role != PortRole::kParameter) continue;
      const float hostValue = instance->getParameter(port.number);
      const host::UnitMapping* mapping = units ? units->of(port.number) : nullptr;
      const std::string what = "program " + std::to_string(program) + ": " + parameterText(port.number, port.name);
      float value = hostValue;
      if (mapping) {
        value = units->unitValue(*mapping, hostValue, kBundleRate, current);
        if (!units->leadsBack(*mapping, hostValue, kBundleRate, current))
          throw HostError(what + " is " + turtle::decimalText(hostValue) + ", " + turtle::decimalText(value) + " " +
                          mapping->unit + ", which leads to another sound");
      } else if (!(hostValue >= port.minimum && hostValue <= port.maximum)) {
        throw HostError(what + " is " + turtle::decimalText(hostValue) + ", outside " +
                        turtle::decimalText(port.minimum) + " .. " + turtle::decimalText(port.maximum));
      }
      preset.values.push_back({port.symbol, value});
    }
    const bool repeated = std::any_of(model.presets.begin(), model.presets.end(), [&](const PresetModel& earlier) {
      return earlier.name == preset.name && earlier.values == preset.values;
    });
    if (!repeated) model.presets.push_back(preset);
  }
  std::map<std::string, int> sharing, numbered;
  for (const PresetModel& preset : model.presets) ++sharing[preset.name];
  for (PresetModel& preset : model.presets)
    if (sharing[preset.name] > 1) preset.name += " " + std::to_string(++numbered[preset.name]);
}

// The unit mappings the bridge needs: those of the parameters with a port and of the spans they
// select.
void addUnits(const host::UnitMappings* units, PluginModel& model) {
  if (!units) return;
  for (const host::UnitMapping& mapping : units->all()) {
    const auto carried = [&](int32_t parameter) {
      return std::any_of(model.ports.begin(), model.ports.end(), [&](const PortModel& port) {
        return port.role == PortRole::kParameter && port.number == parameter;
      });
    };
    bool needed = carried(mapping.parameter);
    for (const host::UnitMapping* spanned : units->valuesSpannedBy(mapping.parameter))
      needed = needed || carried(spanned->parameter);
    if (needed) model.units.push_back(mapping.statement);
  }
}

// "1.0.0": the LV2 minor and micro version are the second and third numbers; the first goes with
// the plug-ins' URIs.
void readVersion(const std::string& version, PluginModel& model) {
  int major = 0, minor = 0, micro = 0;
  char end = 0;
  if (std::sscanf(version.c_str(), "%d.%d.%d%c", &major, &minor, &micro, &end) != 3 || major < 0 || minor < 0 ||
      micro < 0)
    throw HostError("the release version '" + version + "' is not MAJOR.MINOR.MICRO");
  model.minorVersion = minor;
  model.microVersion = micro;
}

Statement statement(std::string predicate, std::vector<Object> objects) {
  return {std::move(predicate), std::move(objects)};
}

std::string groupUri(const PluginModel& model, const std::string& symbol) {
  return std::find_if(model.groups.begin(), model.groups.end(),
                      [&](const GroupModel& group) { return group.symbol == symbol; })
      ->uri;
}

std::vector<Statement> portStatements(const PortModel& port, uint32_t index, const PluginModel& model) {
  const bool controlInput = port.role == PortRole::kParameter || port.role == PortRole::kFollowTempo;
  std::vector<Object> types;
  switch (port.role) {
    case PortRole::kParameter:
    case PortRole::kFollowTempo:
      types = {Object::name("lv2:InputPort"), Object::name("lv2:ControlPort")};
      break;
    case PortRole::kAudioInput:
      types = {Object::name("lv2:InputPort"), Object::name("lv2:AudioPort")};
      break;
    case PortRole::kAudioOutput:
      types = {Object::name("lv2:OutputPort"), Object::name("lv2:AudioPort")};
      break;
    case PortRole::kLatency:
      types = {Object::name("lv2:OutputPort"), Object::name("lv2:ControlPort")};
      break;
    case PortRole::kTime:
      types = {Object::name("lv2:InputPort"), Object::name("atom:AtomPort")};
      break;
    case PortRole::kNotify:
      types = {Object::name("lv2:OutputPort"), Object::name("atom:AtomPort")};
      break;
  }
  std::vector<Statement> statements = {statement("a", types), statement("lv2:index", {Object::integer(index)}),
                                       statement("lv2:symbol", {Object::text(port.symbol)}),
                                       statement("lv2:name", {Object::text(port.name)})};
  if (!port.comment.empty()) statements.push_back(statement("rdfs:comment", {Object::text(port.comment)}));
  if (!port.group.empty()) statements.push_back(statement("pg:group", {Object::uri(groupUri(model, port.group))}));
  if (controlInput) {
    statements.push_back(statement("lv2:default", {Object::number(port.defaultValue)}));
    statements.push_back(statement("lv2:minimum", {Object::number(port.minimum)}));
    statements.push_back(statement("lv2:maximum", {Object::number(port.maximum)}));
    if (!port.unit.empty()) statements.push_back(statement("units:unit", {Object::name(port.unit)}));
    if (port.enabled) statements.push_back(statement("lv2:designation", {Object::name("lv2:enabled")}));
    std::vector<Object> properties;
    if (port.integer) properties.push_back(Object::name("lv2:integer"));
    if (port.toggled) properties.push_back(Object::name("lv2:toggled"));
    if (port.enumeration) properties.push_back(Object::name("lv2:enumeration"));
    if (port.logarithmic) properties.push_back(Object::name("pprops:logarithmic"));
    if (!properties.empty()) statements.push_back(statement("lv2:portProperty", properties));
    std::vector<Object> points;
    for (const ScalePoint& point : port.scalePoints)
      points.push_back(Object::node({statement("rdfs:label", {Object::text(point.label)}),
                                     statement("rdf:value", {Object::number(point.value)})}));
    if (!points.empty()) statements.push_back(statement("lv2:scalePoint", points));
  }
  switch (port.role) {
    case PortRole::kLatency:
      statements.push_back(statement("lv2:designation", {Object::name("lv2:latency")}));
      statements.push_back(
          statement("lv2:portProperty", {Object::name("lv2:integer"), Object::name("pprops:notOnGUI")}));
      statements.push_back(statement("lv2:minimum", {Object::integer(0)}));
      statements.push_back(statement("lv2:maximum", {Object::integer(model.initialDelay)}));
      statements.push_back(statement("units:unit", {Object::name("units:frame")}));
      break;
    case PortRole::kTime:
      statements.push_back(statement("atom:bufferType", {Object::name("atom:Sequence")}));
      statements.push_back(statement("atom:supports", {Object::name("time:Position")}));
      statements.push_back(statement("lv2:designation", {Object::name("lv2:control")}));
      statements.push_back(statement("lv2:portProperty", {Object::name("lv2:connectionOptional")}));
      break;
    case PortRole::kNotify:
      statements.push_back(statement("atom:bufferType", {Object::name("atom:Sequence")}));
      statements.push_back(statement("atom:supports", {Object::name("patch:Message")}));
      statements.push_back(statement("lv2:portProperty", {Object::name("lv2:connectionOptional")}));
      statements.push_back(statement("rsz:minimumSize", {Object::integer(model.notifyBytes)}));
      break;
    default:
      break;
  }
  return statements;
}

}  // namespace

std::string symbolOf(const std::string& name) {
  std::string symbol;
  bool gap = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) {
      gap = true;
      continue;
    }
    // A capital after a small letter, or a capital before a small letter in a run of capitals,
    // starts a word: "DelayMix", "LFOSpeed".
    const bool capital = std::isupper(c);
    const bool afterSmall = i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
    const bool endsCapitals = i > 0 && std::isupper(static_cast<unsigned char>(name[i - 1])) && i + 1 < name.size() &&
                              std::islower(static_cast<unsigned char>(name[i + 1]));
    if (capital && (afterSmall || endsCapitals)) gap = true;
    if (gap && !symbol.empty()) symbol += '_';
    gap = false;
    symbol += static_cast<char>(std::tolower(c));
  }
  if (symbol.empty()) return "parameter";
  if (std::isdigit(static_cast<unsigned char>(symbol[0]))) symbol = "p_" + symbol;
  return symbol;
}

PluginModel buildPluginModel(const EffectDescription& description, const host::UnitMappings* units,
                             const std::string& libraryPath, const std::string& version, const std::string& binary,
                             const std::string& uiBinary) {
  auto library = host::PluginLibrary::open(libraryPath);
  auto fresh = host::PluginInstance::create(library);
  if (fresh->program() != 0) throw HostError(libraryPath + ": a new instance is not at program 0");
  fresh->setSampleRate(static_cast<float>(kBundleRate));

  PluginModel model;
  model.uri = description.uri;
  model.name = description.name;
  model.lv2Class = description.lv2Class;
  model.comment = description.comment;
  model.binary = binary;
  const std::filesystem::path path(libraryPath);
  model.library = path.filename().string();
  model.pluginFile = path.stem().string() + ".ttl";
  model.parameters = fresh->parameterCount();
  model.inputs = fresh->numInputs();
  model.outputs = fresh->numOutputs();
  model.initialDelay = fresh->record().initialDelay;
  readVersion(version, model);
  model.hardRealTime = description.hardRealTime;
  const bool replacing = fresh->record().capabilityFlags & kCanProcessReplacing;
  model.entry = replacing ? description.entry.value_or(AudioEntry::kReplacing) : AudioEntry::kAdding;
  if (!uiBinary.empty() && (fresh->record().capabilityFlags & kHasEditor))
    model.editor = EditorUiModel{editorUiUri(model.uri), uiBinary};

  for (const auto& [parameter, symbol] : description.symbols) checkParameter(parameter, model.parameters, "symbol");
  for (const auto& [parameter, comment] : description.parameterComments)
    checkParameter(parameter, model.parameters, "parameter-comment");
  for (int32_t parameter : description.hidden) checkParameter(parameter, model.parameters, "hidden");
  if (description.enabled) checkParameter(*description.enabled, model.parameters, "enabled");
  if (units)
    for (const host::UnitMapping& mapping : units->all())
      if (mapping.parameter >= model.parameters)
        throw HostError("the unit mappings name parameter " + std::to_string(mapping.parameter) +
                        "; the plug-in has parameters 0 to " + std::to_string(model.parameters - 1));

  SymbolSet symbols;
  addFixedPorts(description, symbols, model);
  addGroups(description, units, model);
  addParameterPorts(description, units, library, *fresh, symbols, model);
  completeTempo(description, units, model);
  int32_t controls = 0;
  for (const PortModel& port : model.ports) controls += port.role == PortRole::kParameter;
  model.notifyBytes = kSequenceHeaderBytes + kNotificationBytes * static_cast<uint32_t>(controls);
  addPresets(library, units, model);
  addUnits(units, model);
  return model;
}

BridgeTable bridgeTableOf(const PluginModel& model) {
  BridgeTable table;
  table.uri = model.uri;
  table.library = model.library;
  table.parameters = model.parameters;
  table.inputs = model.inputs;
  table.outputs = model.outputs;
  for (const PortModel& port : model.ports) table.ports.push_back({port.role, port.number, port.symbol});
  table.entry = model.entry;
  table.units = model.units;
  table.tempo = model.tempo;
  return table;
}

namespace {

std::vector<std::pair<std::string, std::string>> prefixes() {
  return {{"atom", "http://lv2plug.in/ns/ext/atom#"},          {"bufsz", "http://lv2plug.in/ns/ext/buf-size#"},
          {"doap", "http://usefulinc.com/ns/doap#"},           {"lv2", "http://lv2plug.in/ns/lv2core#"},
          {"opts", "http://lv2plug.in/ns/ext/options#"},       {"patch", "http://lv2plug.in/ns/ext/patch#"},
          {"pg", "http://lv2plug.in/ns/ext/port-groups#"},     {"pprops", "http://lv2plug.in/ns/ext/port-props#"},
          {"pset", "http://lv2plug.in/ns/ext/presets#"},       {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
          {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},   {"rsz", "http://lv2plug.in/ns/ext/resize-port#"},
          {"time", "http://lv2plug.in/ns/ext/time#"},          {"ui", "http://lv2plug.in/ns/extensions/ui#"},
          {"units", "http://lv2plug.in/ns/extensions/units#"}, {"urid", "http://lv2plug.in/ns/ext/urid#"}};
}

}  // namespace

turtle::Document manifestOf(const PluginModel& model) {
  turtle::Document document{prefixes(), {}};
  std::vector<Statement> plugin = {statement("a", {Object::name("lv2:Plugin")}),
                                   statement("lv2:binary", {Object::uri(model.binary)}),
                                   statement("rdfs:seeAlso", {Object::uri(model.pluginFile)})};
  if (model.editor) plugin.push_back(statement("ui:ui", {Object::uri(model.editor->uri)}));
  document.resources.push_back({Object::uri(model.uri), plugin});
  if (model.editor) {
    // An X11 UI in the host's window that reaches the running instance and needs idle calls; it
    // is drawn at the host's scale factor, also one the host sets later.
    document.resources.push_back(
        {Object::uri(model.editor->uri),
         {statement("a", {Object::name("ui:X11UI")}), statement("ui:binary", {Object::uri(model.editor->binary)}),
          statement("lv2:requiredFeature", {Object::name("ui:parent"), Object::name("ui:idleInterface"),
                                            Object::uri("http://lv2plug.in/ns/ext/instance-access"),
                                            Object::uri("http://lv2plug.in/ns/ext/data-access")}),
          statement("lv2:optionalFeature",
                    {Object::name("ui:resize"), Object::name("urid:map"), Object::name("opts:options")}),
          statement("opts:supportedOption", {Object::name("ui:scaleFactor")}),
          statement("lv2:extensionData", {Object::name("ui:idleInterface"), Object::name("opts:interface")})}});
  }
  for (const PresetModel& preset : model.presets)
    document.resources.push_back(
        {Object::uri(preset.uri),
         {statement("a", {Object::name("pset:Preset")}), statement("lv2:appliesTo", {Object::uri(model.uri)}),
          statement("rdfs:seeAlso", {Object::uri(kPresetsFile)})}});
  return document;
}

turtle::Document pluginDocumentOf(const PluginModel& model) {
  std::vector<Statement> statements = {
      statement("a", {Object::name("lv2:Plugin"), Object::name("lv2:" + model.lv2Class)}),
      statement("doap:name", {Object::text(model.name)})};
  if (!model.comment.empty()) statements.push_back(statement("rdfs:comment", {Object::text(model.comment)}));
  statements.push_back(statement("lv2:minorVersion", {Object::integer(model.minorVersion)}));
  statements.push_back(statement("lv2:microVersion", {Object::integer(model.microVersion)}));
  statements.push_back(statement("lv2:requiredFeature", {Object::name("urid:map")}));
  std::vector<Object> features;
  if (model.hardRealTime) features.push_back(Object::name("lv2:hardRTCapable"));
  for (const char* feature : {"opts:options", "bufsz:boundedBlockLength"}) features.push_back(Object::name(feature));
  statements.push_back(statement("lv2:optionalFeature", features));
  statements.push_back(statement("opts:supportedOption",
                                 {Object::name("bufsz:maxBlockLength"), Object::name("bufsz:nominalBlockLength")}));
  std::vector<Object> ports;
  for (uint32_t index = 0; index < model.ports.size(); ++index)
    ports.push_back(Object::node(portStatements(model.ports[index], index, model)));
  statements.push_back(statement("lv2:port", ports));
  turtle::Document document{prefixes(), {{Object::uri(model.uri), statements}}};
  for (const GroupModel& group : model.groups)
    document.resources.push_back(
        {Object::uri(group.uri),
         {statement("a", {Object::name("pg:Group")}), statement("lv2:symbol", {Object::text(group.symbol)}),
          statement("lv2:name", {Object::text(group.label)})}});
  return document;
}

turtle::Document presetsDocumentOf(const PluginModel& model) {
  turtle::Document document{prefixes(), {}};
  for (const PresetModel& preset : model.presets) {
    std::vector<Object> values;
    for (const auto& [symbol, value] : preset.values)
      values.push_back(Object::node(
          {statement("lv2:symbol", {Object::text(symbol)}), statement("pset:value", {Object::number(value)})}));
    document.resources.push_back(
        {Object::uri(preset.uri),
         {statement("a", {Object::name("pset:Preset")}), statement("lv2:appliesTo", {Object::uri(model.uri)}),
          statement("rdfs:label", {Object::text(preset.name)}), statement("lv2:port", values)}});
  }
  return document;
}

}  // namespace zel::lv2
