// Building a bundle's model from the effect's description and its record, and the documents
// made from the model.
#include "lv2/bundle_model.h"

#include <cctype>
#include <cmath>
#include <filesystem>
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

std::string numberText(float value) { return turtle::decimalText(value); }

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

// A port for each parameter that has one: name, symbol, range, default from program 0, and for
// a switch its positions labelled with the effect's display texts there.
void addParameterPorts(const EffectDescription& description, const std::shared_ptr<host::PluginLibrary>& library,
                       host::PluginInstance& fresh, SymbolSet& symbols, PluginModel& model) {
  for (int32_t parameter = 0; parameter < model.parameters; ++parameter) {
    if (description.hidden.count(parameter)) continue;
    const auto givenName = description.parameterNames.find(parameter);
    PortModel port = portOf(
        PortRole::kParameter, parameter, {},
        givenName != description.parameterNames.end() ? givenName->second : texted(fresh.parameterName(parameter)));
    if (port.name.empty())
      throw HostError("parameter " + std::to_string(parameter) +
                      " reports no name: give it one (parameter-name) or leave it out (hidden)");
    port.symbol = symbols.claim(symbolOf(port.name));
    const std::string what = parameterText(parameter, port.name);

    port.defaultValue = fresh.getParameter(parameter);
    if (!std::isfinite(port.defaultValue)) throw HostError(what + ": program 0's value is not a finite number");
    const auto range = description.ranges.find(parameter);
    if (range != description.ranges.end()) {
      port.minimum = range->second.minimum;
      port.maximum = range->second.maximum;
    }
    if (!(port.defaultValue >= port.minimum && port.defaultValue <= port.maximum))
      throw HostError(what + ": program 0's value " + numberText(port.defaultValue) + " lies outside " +
                      numberText(port.minimum) + " .. " + numberText(port.maximum));
    port.integer = description.integers.count(parameter) > 0;

    const auto choices = description.choices.find(parameter);
    if (choices != description.choices.end()) {
      std::set<std::string> labels;
      for (float value : choices->second) {
        if (!(value >= port.minimum && value <= port.maximum))
          throw HostError(what + ": the choice " + numberText(value) + " lies outside its range");
        // A fresh instance for each, so that the text depends on this value alone.
        auto instance = host::PluginInstance::create(library);
        instance->setParameter(parameter, value);
        const std::string label = texted(instance->parameterDisplay(parameter));
        if (label.empty() || !labels.insert(label).second)
          throw HostError(what + ": the choice " + numberText(value) + " shows '" + label +
                          "', which is empty or shown by another choice too");
        port.choices.push_back({value, label});
      }
      const std::string shown = texted(fresh.parameterDisplay(parameter));
      if (!labels.count(shown))
        throw HostError(what + ": program 0 shows '" + shown + "', which none of its choices shows");
    }

    const std::string label = texted(fresh.parameterLabel(parameter));
    const auto comment = description.parameterComments.find(parameter);
    if (comment != description.parameterComments.end()) port.comment = comment->second;
    if (!label.empty())
      port.comment += (port.comment.empty() ? "" : " ") + std::string("The effect labels it '") + label + "'.";
    model.ports.push_back(port);
  }
}

void addTempoPorts(const EffectDescription& description, SymbolSet& symbols, PluginModel& model) {
  if (!description.tempo) return;
  const TempoEncoding& tempo = *description.tempo;
  checkParameter(tempo.parameter, model.parameters, "tempo");
  std::string tempoName;
  for (const PortModel& port : model.ports)
    if (port.role == PortRole::kParameter && port.number == tempo.parameter) tempoName = port.name;
  if (tempoName.empty()) throw HostError("the tempo parameter " + std::to_string(tempo.parameter) + " has no port");
  for (int32_t parameter : tempo.reapply) checkParameter(parameter, model.parameters, "tempo's reapply list");
  model.tempo = tempo;

  PortModel toggle = portOf(PortRole::kFollowTempo, 0, symbols.claim("follow_host_tempo"), "Follow host tempo");
  toggle.comment = "On: " + tempoName + " takes the host's tempo whenever the host sends one; off: " + tempoName +
                   " keeps its own setting.";
  toggle.defaultValue = 1.0f;
  toggle.integer = true;
  toggle.toggled = true;
  model.ports.push_back(toggle);
}

void addAudioPorts(SymbolSet& symbols, PluginModel& model) {
  for (int32_t channel = 0; channel < model.inputs; ++channel) {
    const auto [symbol, name] = channelOf("in", "In", model.inputs, channel);
    model.ports.push_back(portOf(PortRole::kAudioInput, channel, symbols.claim(symbol), name));
  }
  for (int32_t channel = 0; channel < model.outputs; ++channel) {
    const auto [symbol, name] = channelOf("out", "Out", model.outputs, channel);
    model.ports.push_back(portOf(PortRole::kAudioOutput, channel, symbols.claim(symbol), name));
  }
}

void addAtomAndLatencyPorts(SymbolSet& symbols, PluginModel& model) {
  if (model.tempo) model.ports.push_back(portOf(PortRole::kTime, 0, symbols.claim("time"), "Host time"));
  model.ports.push_back(portOf(PortRole::kNotify, 0, symbols.claim("notify"), "Automation"));
  model.ports.back().comment = "The effect's editor moved a control: a patch:Set of <plug-in URI>#<port symbol>.";
  model.ports.push_back(portOf(PortRole::kLatency, 0, symbols.claim("latency"), "Latency"));
}

// Every program as a preset, by its values as the effect reports them after selecting it.
void addPresets(const std::shared_ptr<host::PluginLibrary>& library, PluginModel& model) {
  auto instance = host::PluginInstance::create(library);
  for (int32_t program = 0; program < instance->programCount(); ++program) {
    instance->setProgram(program);
    PresetModel preset{
        derivedUri(model.uri, "program-" + std::to_string(program)), texted(instance->programName()), {}};
    if (preset.name.empty()) preset.name = "Program " + std::to_string(program + 1);
    for (const PortModel& port : model.ports) {
      if (port.role != PortRole::kParameter) continue;
      const float value = instance->getParameter(port.number);
      if (!(value >= port.minimum && value <= port.maximum))
        throw HostError("program " + std::to_string(program) + ": " + parameterText(port.number, port.name) + " is " +
                        numberText(value) + ", outside " + numberText(port.minimum) + " .. " +
                        numberText(port.maximum));
      preset.values.push_back({port.symbol, value});
    }
    model.presets.push_back(preset);
  }
}

Statement statement(std::string predicate, std::vector<Object> objects) {
  return {std::move(predicate), std::move(objects)};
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
  if (controlInput) {
    statements.push_back(statement("lv2:default", {Object::number(port.defaultValue)}));
    statements.push_back(statement("lv2:minimum", {Object::number(port.minimum)}));
    statements.push_back(statement("lv2:maximum", {Object::number(port.maximum)}));
    std::vector<Object> properties;
    if (port.integer) properties.push_back(Object::name("lv2:integer"));
    if (port.toggled) properties.push_back(Object::name("lv2:toggled"));
    if (!port.choices.empty()) properties.push_back(Object::name("lv2:enumeration"));
    if (!properties.empty()) statements.push_back(statement("lv2:portProperty", properties));
    std::vector<Object> points;
    for (const ScalePoint& point : port.choices)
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

PluginModel buildPluginModel(const EffectDescription& description, const std::string& libraryPath,
                             const std::string& binary, const std::string& uiBinary) {
  auto library = host::PluginLibrary::open(libraryPath);
  auto fresh = host::PluginInstance::create(library);
  if (fresh->program() != 0) throw HostError(libraryPath + ": a new instance is not at program 0");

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
  model.version = fresh->record().effectVersion;
  model.hardRealTime = description.hardRealTime;
  if (!uiBinary.empty() && (fresh->record().capabilityFlags & kHasEditor))
    model.editor = EditorUiModel{editorUiUri(model.uri), uiBinary};

  for (const auto& [parameter, name] : description.parameterNames)
    checkParameter(parameter, model.parameters, "parameter-name");
  for (const auto& [parameter, comment] : description.parameterComments)
    checkParameter(parameter, model.parameters, "parameter-comment");
  for (int32_t parameter : description.hidden) checkParameter(parameter, model.parameters, "hidden");
  for (const auto& [parameter, range] : description.ranges) checkParameter(parameter, model.parameters, "range");
  for (int32_t parameter : description.integers) checkParameter(parameter, model.parameters, "integer");
  for (const auto& [parameter, values] : description.choices) checkParameter(parameter, model.parameters, "choices");

  SymbolSet symbols;
  addParameterPorts(description, library, *fresh, symbols, model);
  addTempoPorts(description, symbols, model);
  addAudioPorts(symbols, model);
  int32_t controls = 0;
  for (const PortModel& port : model.ports) controls += port.role == PortRole::kParameter;
  model.notifyBytes = kSequenceHeaderBytes + kNotificationBytes * static_cast<uint32_t>(controls);
  addAtomAndLatencyPorts(symbols, model);
  addPresets(library, model);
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
  table.tempo = model.tempo;
  return table;
}

namespace {

std::vector<std::pair<std::string, std::string>> prefixes() {
  return {{"atom", "http://lv2plug.in/ns/ext/atom#"},
          {"bufsz", "http://lv2plug.in/ns/ext/buf-size#"},
          {"doap", "http://usefulinc.com/ns/doap#"},
          {"lv2", "http://lv2plug.in/ns/lv2core#"},
          {"opts", "http://lv2plug.in/ns/ext/options#"},
          {"patch", "http://lv2plug.in/ns/ext/patch#"},
          {"pprops", "http://lv2plug.in/ns/ext/port-props#"},
          {"pset", "http://lv2plug.in/ns/ext/presets#"},
          {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
          {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
          {"rsz", "http://lv2plug.in/ns/ext/resize-port#"},
          {"time", "http://lv2plug.in/ns/ext/time#"},
          {"ui", "http://lv2plug.in/ns/extensions/ui#"},
          {"units", "http://lv2plug.in/ns/extensions/units#"},
          {"urid", "http://lv2plug.in/ns/ext/urid#"}};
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
    // An X11 UI in the host's window that reaches the running instance and needs idle calls.
    document.resources.push_back(
        {Object::uri(model.editor->uri),
         {statement("a", {Object::name("ui:X11UI")}), statement("ui:binary", {Object::uri(model.editor->binary)}),
          statement("lv2:requiredFeature", {Object::name("ui:parent"), Object::name("ui:idleInterface"),
                                            Object::uri("http://lv2plug.in/ns/ext/instance-access"),
                                            Object::uri("http://lv2plug.in/ns/ext/data-access")}),
          statement("lv2:optionalFeature", {Object::name("ui:resize")}),
          statement("lv2:extensionData", {Object::name("ui:idleInterface")})}});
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
  statements.push_back(statement("lv2:minorVersion", {Object::integer(0)}));
  statements.push_back(statement("lv2:microVersion", {Object::integer(model.version)}));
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
  return {prefixes(), {{Object::uri(model.uri), statements}}};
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
