// One bridge instance: instantiation, the ports, and the block that run performs.
#include "lv2/bridge_instance.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zel::lv2 {

namespace {

constexpr size_t kNoControl = SIZE_MAX;
// The block size the effect is told when the host names no longest block, nor a usual one that is
// longer.
constexpr int32_t kDefaultBlockFrames = 4096;
// The longest part of a block the effect is handed, whatever the host names: the copies of inputs
// that share a buffer with an output hold this many frames at most.
constexpr int32_t kMostBlockFrames = 65536;
// No music is faster: a host's tempo beyond this is garbage rather than a tempo to hold to the
// effect's highest.
constexpr double kHighestHostBpm = 10000.0;

// Exact comparison, with NaN counting as unchanged so that a port left at NaN is handed once.
bool sameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A number atom of the types hosts send a tempo in.
bool numberOf(const LV2_Atom* atom, LV2_URID floatType, LV2_URID doubleType, LV2_URID intType, LV2_URID longType,
              double& value) {
  if (atom == nullptr) return false;
  if (atom->type == floatType && atom->size >= sizeof(float))
    value = reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
  else if (atom->type == doubleType && atom->size >= sizeof(double))
    value = reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
  else if (atom->type == intType && atom->size >= sizeof(int32_t))
    value = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
  else if (atom->type == longType && atom->size >= sizeof(int64_t))
    value = static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
  else
    return false;
  return true;
}

std::string countsText(int32_t parameters, int32_t inputs, int32_t outputs) {
  return std::to_string(parameters) + " parameters, " + std::to_string(inputs) + " inputs and " +
         std::to_string(outputs) + " outputs";
}

}  // namespace

// The record carries its instance once `main` has returned; the version query in `main`, and
// whatever the constructor asks, come before that and get the answers of a host alone.
int32_t ZEL_CALL bridgeHostCallback(AEffect* effect, int32_t opcode, int32_t index, int32_t, void*, float opt) {
  BridgeInstance* instance = effect ? static_cast<BridgeInstance*>(effect->userData) : nullptr;
  const host::HostAnswers answers;
  switch (opcode) {
    case kHostAutomate:
      if (instance) instance->mailbox_->post(index, opt);
      return 0;
    case kHostVersion:
      return answers.version;
    case kHostCurrentId:
      return answers.currentUniqueId;
    case kHostPinConnected:
      return answers.pinAnswer;
    default:
      return 0;
  }
}

std::unique_ptr<BridgeInstance> BridgeInstance::create(const std::string& bundlePath, double sampleRate,
                                                       const LV2_Feature* const* features, std::string& error) {
  std::unique_ptr<BridgeInstance> instance(new BridgeInstance());
  if (!instance->open(bundlePath, sampleRate, features, error)) return nullptr;
  return instance;
}

bool BridgeInstance::open(const std::string& bundlePath, double sampleRate, const LV2_Feature* const* features,
                          std::string& error) {
  auto table = readBundleTable(bundlePath, error);
  if (!table) return false;
  table_ = std::move(*table);

  const LV2_Options_Option* options = nullptr;
  for (const LV2_Feature* const* feature = features; feature && *feature; ++feature) {
    if (std::strcmp((*feature)->URI, LV2_URID__map) == 0) map_ = static_cast<LV2_URID_Map*>((*feature)->data);
    if (std::strcmp((*feature)->URI, LV2_OPTIONS__options) == 0)
      options = static_cast<const LV2_Options_Option*>((*feature)->data);
  }
  // Without URIDs the notification port could hold no sequence, and the options and the host's
  // time could not be read.
  if (map_ == nullptr || map_->map == nullptr) {
    error = table_.uri + ": the host gives no URID map (urid:map), which the plug-in requires";
    return false;
  }
  auto map = [this](const char* uri) { return map_->map(map_->handle, uri); };

  const std::string libraryPath = bundleFile(bundlePath, table_.library);
  try {
    library_ = host::PluginLibrary::open(libraryPath);
  } catch (const host::HostError& failure) {
    error = failure.what();
    return false;
  }

  // The effect is told the longest block the host will hand, else a default (or the host's usual
  // block where that is longer), and run hands a longer block on in parts of that length.
  int32_t longestBlock = 0, usualBlock = 0;
  if (options) {
    const LV2_URID intType = map(LV2_ATOM__Int);
    const LV2_URID longest = map(LV2_BUF_SIZE__maxBlockLength), usual = map(LV2_BUF_SIZE__nominalBlockLength);
    for (const LV2_Options_Option* option = options; option->key != 0; ++option) {
      if (option->type != intType || option->size != sizeof(int32_t) || option->value == nullptr) continue;
      const int32_t frames = *static_cast<const int32_t*>(option->value);
      if (option->key == longest) longestBlock = frames;
      if (option->key == usual) usualBlock = frames;
    }
  }
  sampleRate_ = static_cast<float>(sampleRate);
  blockSize_ = std::min(longestBlock > 0 ? longestBlock : std::max(usualBlock, kDefaultBlockFrames), kMostBlockFrames);
  mailbox_ = std::make_unique<AutomationMailbox>(table_.parameters);
  std::string unitsText, unitsError;
  for (const std::string& unit : table_.units) unitsText += unit + "\n";
  units_ = host::UnitMappings::read(unitsText, unitsError);
  if (!units_) {
    error = bundleFile(bundlePath, kBridgeTableFile) + ": the unit mappings, " + unitsError;
    return false;
  }
  record_ = startEffect(error);
  if (record_ == nullptr) return false;
  adding_ = table_.entry == AudioEntry::kAdding || !(record_->capabilityFlags & kCanProcessReplacing);

  const size_t parameters = static_cast<size_t>(record_->parameterCount);
  const auto outsideRecord = [&](int32_t parameter) { return parameter < 0 || parameter >= record_->parameterCount; };
  for (const host::UnitMapping& mapping : units_->all()) {
    if (outsideRecord(mapping.parameter)) {
      error = libraryPath + ": the bridge table maps parameter " + std::to_string(mapping.parameter) +
              ", which the record does not have";
      return false;
    }
  }
  controlOfParameter_.assign(parameters, kNoControl);
  controlsShowing_.assign(parameters, {});
  handed_.assign(parameters, 0.0f);
  spanChanged_.assign(parameters, 0);
  inputs_.assign(static_cast<size_t>(record_->numInputs), nullptr);
  outputs_.assign(static_cast<size_t>(record_->numOutputs), nullptr);
  for (uint32_t index = 0; index < table_.ports.size(); ++index) {
    const PortEntry& port = table_.ports[index];
    const auto outside = [&](int32_t count) { return port.number < 0 || port.number >= count; };
    if ((port.role == PortRole::kParameter && outside(record_->parameterCount)) ||
        (port.role == PortRole::kAudioInput && outside(record_->numInputs)) ||
        (port.role == PortRole::kAudioOutput && outside(record_->numOutputs))) {
      error = libraryPath + ": port " + std::to_string(index) + " of the bridge table names " +
              std::to_string(port.number) + ", which the record does not have";
      return false;
    }
    if (port.role != PortRole::kParameter) continue;
    const size_t control = controls_.size();
    const Control made{port.number, units_->of(port.number), nullptr, 0.0f, 0.0f};
    for (int32_t shown : {port.number, made.mapping ? made.mapping->spanParameter() : -1})
      if (shown >= 0) controlsShowing_[static_cast<size_t>(shown)].push_back(control);
    if (made.mapping && made.mapping->span >= 0) controlOfParameter_[static_cast<size_t>(made.mapping->span)] = control;
    controlOfParameter_[static_cast<size_t>(port.number)] = control;
    controls_.push_back(made);
    portOfControl_.push_back(index);
  }
  takeEffectValues();

  if (table_.tempo) {
    const TempoEncoding& encoding = *table_.tempo;
    const size_t control =
        outsideRecord(encoding.parameter) ? kNoControl : controlOfParameter_[static_cast<size_t>(encoding.parameter)];
    if (control == kNoControl || controls_[control].parameter != encoding.parameter ||
        controls_[control].mapping == nullptr) {
      error = libraryPath + ": the tempo parameter " + std::to_string(encoding.parameter) + " has no port in BPM";
      return false;
    }
    for (int32_t parameter : encoding.reapply) {
      if (outsideRecord(parameter)) {
        error = libraryPath + ": the tempo's reapply list names parameter " + std::to_string(parameter) +
                ", which the record does not have";
        return false;
      }
    }
    tempo_ = TempoFollow{encoding, control};
  }

  urids_ = {map(LV2_ATOM__Sequence), map(LV2_ATOM__frameTime),      map(LV2_ATOM__Object), map(LV2_ATOM__Blank),
            map(LV2_ATOM__Float),    map(LV2_ATOM__Double),         map(LV2_ATOM__Int),    map(LV2_ATOM__Long),
            map(LV2_TIME__Position), map(LV2_TIME__beatsPerMinute), map(LV2_PATCH__Set),   map(LV2_PATCH__property),
            map(LV2_PATCH__value)};
  for (uint32_t port : portOfControl_)
    propertyOfControl_.push_back(map(derivedUri(table_.uri, table_.ports[port].symbol).c_str()));
  lv2_atom_forge_init(&forge_, map_);

  inputCopies_.assign(inputs_.size(), std::vector<float>(static_cast<size_t>(blockSize_)));
  if (adding_) outputCopies_.assign(outputs_.size(), std::vector<float>(static_cast<size_t>(blockSize_)));
  inputsHanded_.assign(inputs_.size(), nullptr);
  outputsHanded_.assign(outputs_.size(), nullptr);
  notices_.resize(controls_.size());
  noticeDue_.assign(controls_.size(), 0);
  uiDue_.assign(controls_.size(), 0);
  return true;
}

AEffect* BridgeInstance::startEffect(std::string& error) {
  const std::string libraryPath = library_->path();
  AEffect* record = library_->entry()(bridgeHostCallback);
  if (record == nullptr) {
    error = libraryPath + ": the plug-in refused to start ('main' answered no record)";
    return nullptr;
  }
  if (record->recordTag != kRecordTag) {
    error = libraryPath + ": not a plug-in record: the tag is not 'ZelP'";
    return nullptr;
  }
  if (record->parameterCount != table_.parameters || record->numInputs != table_.inputs ||
      record->numOutputs != table_.outputs) {
    error = libraryPath + ": the bundle was made for a plug-in with " +
            countsText(table_.parameters, table_.inputs, table_.outputs) + "; this one declares " +
            countsText(record->parameterCount, record->numInputs, record->numOutputs);
    record->dispatcher(record, kRequestClose, 0, 0, nullptr, 0.0f);
    return nullptr;
  }
  record->userData = this;
  record->dispatcher(record, kRequestSampleRate, 0, 0, nullptr, sampleRate_);
  record->dispatcher(record, kRequestBlockSize, 0, blockSize_, nullptr, 0.0f);
  return record;
}

// What the effect reports counts as handed, in the ports' units: a host that leaves a port at the
// default the bundle took from the same report changes nothing.
void BridgeInstance::takeEffectValues() {
  for (size_t parameter = 0; parameter < handed_.size(); ++parameter)
    handed_[parameter] = record_->getParameter(record_, static_cast<int32_t>(parameter));
  for (Control& control : controls_) {
    control.lastUnit = unitValueOf(control);
    control.reportedUnit = std::numeric_limits<float>::quiet_NaN();
  }
}

// The new effect reports its defaults as handed, as a new instance does, so that the next run
// hands it every port that differs, the host's tempo included. Without a new record (no memory)
// the old one stays.
void BridgeInstance::renewEffect() {
  std::string error;
  AEffect* fresh = startEffect(error);
  if (fresh == nullptr) return;
  record_->dispatcher(record_, kRequestClose, 0, 0, nullptr, 0.0f);
  record_ = fresh;
  takeEffectValues();
  float ignored;
  for (size_t parameter = 0; parameter < handed_.size(); ++parameter)
    mailbox_->take(AutomationMailbox::kAudioReader, static_cast<int32_t>(parameter), ignored);
}

AEffect* BridgeInstance::recordForUi() {
  std::lock_guard<std::mutex> hold(recordLock_);
  recordTaken_ = true;
  return record_;
}

BridgeInstance::~BridgeInstance() {
  if (record_) record_->dispatcher(record_, kRequestClose, 0, 0, nullptr, 0.0f);
}

void BridgeInstance::connectPort(uint32_t port, void* data) {
  if (port >= table_.ports.size()) return;
  const PortEntry& entry = table_.ports[port];
  const size_t number = static_cast<size_t>(entry.number);
  switch (entry.role) {
    case PortRole::kParameter:
      controls_[controlOfParameter_[number]].port = static_cast<const float*>(data);
      break;
    case PortRole::kAudioInput:
      inputs_[number] = static_cast<float*>(data);
      break;
    case PortRole::kAudioOutput:
      outputs_[number] = static_cast<float*>(data);
      break;
    case PortRole::kLatency:
      latency_ = static_cast<float*>(data);
      break;
    case PortRole::kNotify:
      notify_ = static_cast<LV2_Atom_Sequence*>(data);
      break;
    case PortRole::kFollowTempo:
      if (tempo_) tempo_->toggle = static_cast<const float*>(data);
      break;
    case PortRole::kTime:
      time_ = static_cast<const LV2_Atom_Sequence*>(data);
      break;
  }
}

void BridgeInstance::activate() {
  {
    std::lock_guard<std::mutex> hold(recordLock_);
    if (deactivated_ && !recordTaken_) renewEffect();
  }
  deactivated_ = false;
  record_->dispatcher(record_, kRequestSuspendResume, 0, 1, nullptr, 0.0f);
}

void BridgeInstance::deactivate() {
  record_->dispatcher(record_, kRequestSuspendResume, 0, 0, nullptr, 0.0f);
  deactivated_ = true;
}

uint32_t BridgeInstance::portOfParameter(int32_t parameter) const {
  if (parameter < 0 || parameter >= static_cast<int32_t>(controlOfParameter_.size())) return UINT32_MAX;
  const size_t control = controlOfParameter_[static_cast<size_t>(parameter)];
  return control == kNoControl ? UINT32_MAX : portOfControl_[control];
}

float BridgeInstance::unitValueOf(const Control& control) const {
  const float hostValue = record_->getParameter(record_, control.parameter);
  if (control.mapping == nullptr) return hostValue;
  return units_->unitValue(*control.mapping, hostValue, sampleRate_, RecordValues(*this));
}

// Every port whose value an automated parameter takes part in reports the value the effect now
// holds, in the port's unit; those that do not fit stay for the next call.
uint32_t BridgeInstance::takeAutomations(ZelLv2Automation* automations, uint32_t capacity) {
  for (size_t parameter = 0; parameter < controlsShowing_.size(); ++parameter) {
    float value;
    if (mailbox_->take(AutomationMailbox::kUiReader, static_cast<int32_t>(parameter), value))
      for (size_t control : controlsShowing_[parameter]) uiDue_[control] = 1;
  }
  uint32_t written = 0;
  for (size_t control = 0; control < controls_.size() && written < capacity; ++control) {
    if (!uiDue_[control]) continue;
    uiDue_[control] = 0;
    automations[written++] = {portOfControl_[control], unitValueOf(controls_[control])};
  }
  return written;
}

void BridgeInstance::run(uint32_t frames) {
  readHostTempo();
  handChangedControls();
  processAudio(frames);
  if (latency_) *latency_ = static_cast<float>(record_->initialDelay);
  writeNotifications();
}

// The tempo of the last time:Position of the block that has a good one. What the host's sequence says of its sizes is
// checked before anything is read: an event that runs past the sequence ends it, a property that runs past its object
// ends that. Events that come before an earlier one (in frames) are passed over, and so are objects of other types and
// tempos that are not finite, not above 0 or beyond kHighestHostBpm.
void BridgeInstance::readHostTempo() {
  if (!tempo_ || !time_ || time_->atom.type != urids_.atomSequence) return;
  const uint64_t sequenceBytes = time_->atom.size;
  if (sequenceBytes < sizeof(LV2_Atom_Sequence_Body)) return;
  const auto* sequence = reinterpret_cast<const uint8_t*>(&time_->body);
  const bool inFrames = time_->body.unit == 0 || time_->body.unit == urids_.atomFrameTime;
  int64_t lastFrame = INT64_MIN;
  double latest = 0.0;
  for (uint64_t at = sizeof(LV2_Atom_Sequence_Body); at + sizeof(LV2_Atom_Event) <= sequenceBytes;) {
    const auto* event = reinterpret_cast<const LV2_Atom_Event*>(sequence + at);
    const uint64_t bodyBytes = event->body.size;
    if (bodyBytes > sequenceBytes - at - sizeof(LV2_Atom_Event)) break;
    at += sizeof(LV2_Atom_Event) + lv2_atom_pad_size(event->body.size);
    if (inFrames) {
      if (event->time.frames < lastFrame) continue;
      lastFrame = event->time.frames;
    }
    const double bpm = tempoOf(event->body);
    if (bpm > 0.0) latest = bpm;
  }
  if (latest > 0.0) tempo_->hostBpm = latest;
}

// The tempo a time:Position object holds; 0 for any other atom, and for a tempo that is none.
double BridgeInstance::tempoOf(const LV2_Atom& atom) const {
  if ((atom.type != urids_.atomObject && atom.type != urids_.atomBlank) || atom.size < sizeof(LV2_Atom_Object_Body))
    return 0.0;
  const auto& object = reinterpret_cast<const LV2_Atom_Object&>(atom);
  if (object.body.otype != urids_.timePosition) return 0.0;
  const auto* properties = reinterpret_cast<const uint8_t*>(&object.body);
  for (uint64_t at = sizeof(LV2_Atom_Object_Body); at + sizeof(LV2_Atom_Property_Body) <= atom.size;) {
    const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(properties + at);
    if (property->value.size > atom.size - at - sizeof(LV2_Atom_Property_Body)) return 0.0;
    at += sizeof(LV2_Atom_Property_Body) + lv2_atom_pad_size(property->value.size);
    if (property->key != urids_.timeBeatsPerMinute) continue;
    double bpm;
    const bool number =
        numberOf(&property->value, urids_.atomFloat, urids_.atomDouble, urids_.atomInt, urids_.atomLong, bpm);
    return number && std::isfinite(bpm) && bpm > 0.0 && bpm <= kHighestHostBpm ? bpm : 0.0;
  }
  return 0.0;
}

bool BridgeInstance::following() const {
  return tempo_ && tempo_->hostBpm > 0.0 && (tempo_->toggle == nullptr || *tempo_->toggle > 0.0f);
}

// The port's value, or the host's tempo in BPM, kept to the tempo's range, while it follows.
float BridgeInstance::wantedValue(size_t control) const {
  if (following() && control == tempo_->control)
    return static_cast<float>(std::fmin(std::fmax(tempo_->hostBpm, tempo_->encoding.minBpm), tempo_->encoding.maxBpm));
  return *controls_[control].port;
}

void BridgeInstance::handHost(int32_t parameter, float value) {
  record_->setParameter(record_, parameter, value);
  handed_[static_cast<size_t>(parameter)] = value;
}

void BridgeInstance::hand(const Control& control, float unitValue) {
  host::HostSetting settings[2];
  int count = 1;
  if (control.mapping)
    count = units_->hostSettings(*control.mapping, unitValue, sampleRate_, RecordValues(*this), settings);
  else
    settings[0] = {control.parameter, unitValue};
  for (int i = 0; i < count; ++i) {
    const size_t parameter = static_cast<size_t>(settings[i].parameter);
    if (settings[i].parameter != control.parameter && !sameValue(handed_[parameter], settings[i].value))
      spanChanged_[parameter] = 1;
    handHost(settings[i].parameter, settings[i].value);
  }
}

void BridgeInstance::handChangedControls() {
  noticeCount_ = 0;
  // The editor's moves since the last block: the effect holds them already.
  for (size_t parameter = 0; parameter < controlsShowing_.size(); ++parameter) {
    float automated;
    if (!mailbox_->take(AutomationMailbox::kAudioReader, static_cast<int32_t>(parameter), automated)) continue;
    handed_[parameter] = automated;
    for (size_t control : controlsShowing_[parameter]) noticeDue_[control] = 1;
  }
  bool newTempo = false;
  for (size_t index = 0; index < controls_.size(); ++index) {
    Control& control = controls_[index];
    if (control.port == nullptr) continue;
    const float wanted = wantedValue(index);
    if (noticeDue_[index]) {
      // The port's value counts as handed until the host changes it: to the reported value when a
      // UI passed the move on (which is then not handed again), or to one of its own.
      noticeDue_[index] = 0;
      control.lastUnit = wanted;
      control.reportedUnit = unitValueOf(control);
      notices_[noticeCount_++] = {index, control.reportedUnit};
      continue;
    }
    if (sameValue(wanted, control.lastUnit)) continue;
    control.lastUnit = wanted;
    if (sameValue(wanted, control.reportedUnit)) continue;
    control.reportedUnit = std::numeric_limits<float>::quiet_NaN();
    hand(control, wanted);
    if (tempo_ && index == tempo_->control) newTempo = true;
  }
  // A value set within a span that changed is set again in the new span, from its port.
  for (const Control& control : controls_) {
    if (control.port == nullptr || control.mapping == nullptr || control.mapping->within < 0 ||
        !spanChanged_[static_cast<size_t>(control.mapping->within)])
      continue;
    host::HostSetting settings[2];
    const int count =
        units_->hostSettings(*control.mapping, control.lastUnit, sampleRate_, RecordValues(*this), settings);
    if (!sameValue(handed_[static_cast<size_t>(control.parameter)], settings[count - 1].value))
      handHost(control.parameter, settings[count - 1].value);
  }
  std::fill(spanChanged_.begin(), spanChanged_.end(), 0);
  // The effect ignores a value it holds already (Filtrix does, also where the tempo would now snap
  // it anew): a neighbour of the value first makes it take the value again, at the new tempo.
  if (newTempo)
    for (int32_t parameter : tempo_->encoding.reapply) {
      const float value = handed_[static_cast<size_t>(parameter)];
      handHost(parameter, std::nextafter(value, std::numeric_limits<float>::infinity()));
      handHost(parameter, value);
    }
}

void BridgeInstance::processAudio(uint32_t frames) {
  for (float* output : outputs_)
    if (output == nullptr) return;
  bool shared = false;
  for (float* input : inputs_) {
    if (input == nullptr) return;
    shared = shared || std::find(outputs_.begin(), outputs_.end(), input) != outputs_.end();
  }
  // Outputs on one buffer would each add into the others' samples.
  bool outputsShared = false;
  for (size_t channel = 0; adding_ && channel < outputs_.size(); ++channel)
    outputsShared = outputsShared || std::find(outputs_.begin() + static_cast<std::ptrdiff_t>(channel) + 1,
                                               outputs_.end(), outputs_[channel]) != outputs_.end();
  // The block in parts no longer than the effect was told, at the same frames for every channel.
  // An input on an output's buffer is copied first: the effect writes outputs while it still
  // reads inputs, and the adding entry needs its outputs cleared. Outputs that share a buffer
  // are added into copies of their own and copied out in channel order, the last one staying, as
  // the replacing entry leaves them.
  uint32_t done = 0;
  do {
    const uint32_t count = std::min(static_cast<uint32_t>(blockSize_), frames - done);
    for (size_t channel = 0; channel < inputs_.size(); ++channel) {
      if (shared) {
        std::copy(inputs_[channel] + done, inputs_[channel] + done + count, inputCopies_[channel].data());
        inputsHanded_[channel] = inputCopies_[channel].data();
      } else {
        inputsHanded_[channel] = inputs_[channel] + done;
      }
    }
    for (size_t channel = 0; channel < outputs_.size(); ++channel)
      outputsHanded_[channel] = outputsShared ? outputCopies_[channel].data() : outputs_[channel] + done;
    if (adding_) {
      for (float* output : outputsHanded_) std::fill(output, output + count, 0.0f);
      record_->process(record_, inputsHanded_.data(), outputsHanded_.data(), static_cast<int32_t>(count));
      if (outputsShared)
        for (size_t channel = 0; channel < outputs_.size(); ++channel)
          std::copy(outputsHanded_[channel], outputsHanded_[channel] + count, outputs_[channel] + done);
    } else {
      record_->processReplacing(record_, inputsHanded_.data(), outputsHanded_.data(), static_cast<int32_t>(count));
    }
    done += count;
  } while (done < frames);
}

// The automations of this block as patch:Set messages, each naming the parameter's port by
// <plug-in URI>#<symbol>. A buffer too small for all of them carries the messages that fit whole.
void BridgeInstance::writeNotifications() {
  if (notify_ == nullptr) return;
  lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(notify_), notify_->atom.size);
  LV2_Atom_Forge_Frame sequence;
  if (!lv2_atom_forge_sequence_head(&forge_, &sequence, 0)) return;
  for (size_t i = 0; i < noticeCount_ && forge_.size - forge_.offset >= kNotificationBytes; ++i) {
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, 0);
    lv2_atom_forge_object(&forge_, &object, 0, urids_.patchSet);
    lv2_atom_forge_key(&forge_, urids_.patchProperty);
    lv2_atom_forge_urid(&forge_, propertyOfControl_[notices_[i].control]);
    lv2_atom_forge_key(&forge_, urids_.patchValue);
    lv2_atom_forge_float(&forge_, notices_[i].value);
    lv2_atom_forge_pop(&forge_, &object);
  }
  lv2_atom_forge_pop(&forge_, &sequence);
}

}  // namespace zel::lv2
