// The battery's tests of the host contract: loading and the record, refusal, capabilities,
// lifecycle, the request sweep, programs and parameters.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/zelhost/validate.h"

namespace zelhost::validate {

namespace {

using zel::host::PluginInstance;

constexpr int kTextGuard = 64;
constexpr unsigned char kUntouchedByte = 0xA5;

// A record straight from `main`, closed (request 1) when it goes out of scope.
class RawRecord {
 public:
  RawRecord(Context& context, AEffect* record) : context_(context), record_(record) {}
  ~RawRecord() {
    if (!record_) return;
    context_.step("close (request 1)");
    PluginInstance::closeRecord(record_, zel::host::HostAnswers{});
  }
  RawRecord(const RawRecord&) = delete;
  RawRecord& operator=(const RawRecord&) = delete;
  AEffect* get() const { return record_; }
  // A record that must not be used again is forgotten without the close request; the host
  // still holds it, as a host that refused it would.
  void abandon() {
    PluginInstance::forgetRecord(record_);
    abandonedRecords().push_back(record_);
    record_ = nullptr;
  }
  static std::vector<AEffect*>& abandonedRecords() {
    static std::vector<AEffect*> records;
    return records;
  }

 private:
  Context& context_;
  AEffect* record_;
};

std::string fourCharacterText(int32_t id) { return "'" + zel::host::uniqueIdText(id) + "'"; }

std::string quoted(const std::string& bytes) { return "\"" + zel::host::fromWesternCodePage(bytes) + "\""; }

// A text request into a buffer of `size` bytes followed by guard bytes, all set beforehand to a
// byte the plug-in is unlikely to write.
struct TextAnswer {
  bool untouched = false;
  std::string text;
  std::string fault;  // empty when the text is well formed
};

TextAnswer requestText(PluginInstance& instance, int32_t opcode, int32_t index, size_t size) {
  std::vector<unsigned char> buffer(size + kTextGuard, kUntouchedByte);
  instance.dispatch(opcode, index, 0, buffer.data());
  TextAnswer answer;
  for (size_t i = size; i < buffer.size(); ++i) {
    if (buffer[i] != kUntouchedByte) {
      answer.fault = format("was written past its %zu-byte buffer (byte %zu)", size, i + 1);
      return answer;
    }
  }
  answer.untouched = true;
  for (size_t i = 0; i < size; ++i)
    if (buffer[i] != kUntouchedByte) answer.untouched = false;
  if (answer.untouched) return answer;
  const void* end = std::memchr(buffer.data(), 0, size);
  if (!end) {
    answer.fault = format("is not terminated within its %zu-byte buffer", size);
    return answer;
  }
  answer.text.assign(reinterpret_cast<const char*>(buffer.data()),
                     static_cast<size_t>(static_cast<const unsigned char*>(end) - buffer.data()));
  for (unsigned char c : answer.text) {
    if (c < 0x20) {
      answer.fault = format("holds the control byte 0x%02X", c);
      return answer;
    }
  }
  return answer;
}

const char* textKind(int32_t opcode) {
  switch (opcode) {
    case zel::kRequestParameterName:
      return "name";
    case zel::kRequestParameterLabel:
      return "label";
    case zel::kRequestParameterDisplay:
      return "display text";
    default:
      return "text";
  }
}

constexpr int32_t kTextRequests[] = {zel::kRequestParameterName, zel::kRequestParameterLabel,
                                     zel::kRequestParameterDisplay};

// The buffer a host gives for a name, label or display text: the longest the effect documents
// (for others, the longest the standard's framework hands a host) and the terminator.
size_t textBuffer(const KnownEffect& effect, int32_t opcode) {
  switch (opcode) {
    case zel::kRequestParameterName:
      return static_cast<size_t>(effect.parameterNameLength) + 1;
    case zel::kRequestParameterLabel:
      return static_cast<size_t>(effect.labelLength) + 1;
    default:
      return static_cast<size_t>(effect.displayLength) + 1;
  }
}

// Indices outside 0 .. count - 1 that hosts get wrong.
std::vector<int32_t> outsideIndices(int32_t count) {
  return {-1, count, count + 1, 1000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
}

bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Everything a host can read of an instance without processing.
struct Snapshot {
  int32_t program = 0;
  std::string programName;
  std::vector<float> values;
  std::vector<std::string> texts;  // name, label and display of every parameter
};

Snapshot takeSnapshot(PluginInstance& instance) {
  Snapshot snapshot;
  snapshot.program = instance.program();
  snapshot.programName = instance.programName();
  for (int32_t i = 0; i < instance.parameterCount(); ++i) {
    snapshot.values.push_back(instance.getParameter(i));
    for (int32_t opcode : kTextRequests) snapshot.texts.push_back(requestText(instance, opcode, i, 512).text);
  }
  return snapshot;
}

// What differs between two snapshots, or an empty text.
std::string snapshotDifference(const Snapshot& before, const Snapshot& after) {
  if (before.program != after.program) return format("the program from %d to %d", before.program, after.program);
  if (before.programName != after.programName)
    return "the program name from " + quoted(before.programName) + " to " + quoted(after.programName);
  for (size_t i = 0; i < before.values.size(); ++i)
    if (!sameBits(before.values[i], after.values[i]))
      return format("parameter %zu from %s to %s", i, describeValue(before.values[i]).c_str(),
                    describeValue(after.values[i]).c_str());
  for (size_t i = 0; i < before.texts.size(); ++i)
    if (before.texts[i] != after.texts[i])
      return format("the %s of parameter %zu from ", textKind(kTextRequests[i % 3]), i / 3) + quoted(before.texts[i]) +
             " to " + quoted(after.texts[i]);
  return {};
}

// A few blocks of noise through every usable entry; the outputs must be finite.
void processSome(Context& context, PluginInstance& instance, int blocks, int frames) {
  GuardedAudio in(instance.numInputs(), frames, true);
  GuardedAudio out(instance.numOutputs(), frames, false);
  int64_t position = 0;
  for (Entry entry : usableEntries(instance)) {
    for (int b = 0; b < blocks; ++b) {
      writeSignal(in, Signal::kNoise, position, context.seed());
      out.fill(0.0f);
      runEntry(instance, entry, in, out);
      position += frames;
      const BlockCheck checked = checkBlock(out);
      check(checked.badChannel < 0, format("%s answered %s at output %d", entryName(entry),
                                           describeValue(checked.badValue).c_str(), checked.badChannel));
    }
  }
}

}  // namespace

std::string testLoading(Context& context) {
  std::shared_ptr<zel::host::PluginLibrary> library;
  try {
    library = context.library();
  } catch (const Failure&) {
    context.markUnusable();
    throw;
  }
  context.step("call main");
  AEffect* made = PluginInstance::callMain(library->entry(), zel::host::HostAnswers{});
  if (!made) {
    context.markUnusable();
    fail("main answered no record to a host that answers every question");
  }
  if (made->recordTag != zel::kRecordTag) {
    RawRecord(context, made).abandon();
    context.markUnusable();
    fail(format("the record's tag is 0x%08X (%s), not 'ZelP'", static_cast<uint32_t>(made->recordTag),
                fourCharacterText(made->recordTag).c_str()));
  }
  RawRecord first(context, made);
  const AEffect& record = *made;
  const char* emptySlot = !record.dispatcher     ? "dispatcher"
                          : !record.process      ? "process"
                          : !record.setParameter ? "setParameter"
                          : !record.getParameter ? "getParameter"
                                                 : nullptr;
  if (emptySlot) {
    first.abandon();
    context.markUnusable();
    fail(format("the record's %s slot is empty", emptySlot));
  }

  context.step("read the record");
  check(record.ratio == 1.0f, "the record's ratio is " + describeValue(record.ratio) + ", not 1");
  check(record.reservedA == 0 && record.reservedB == 0,
        format("the reserved fields hold %d and %d, not 0", record.reservedA, record.reservedB));
  for (size_t i = 0; i < sizeof record.reservedTail; ++i)
    check(record.reservedTail[i] == 0, format("byte %zu of the reserved tail is 0x%02X, not 0", i,
                                              static_cast<unsigned char>(record.reservedTail[i])));
  const int32_t known = zel::kHasEditor | zel::kHasClip | zel::kHasVu | zel::kCanMono | zel::kCanProcessReplacing;
  check((record.capabilityFlags & ~known) == 0, format("capability bits 0x%X are set; only bits 0 to 4 mean anything",
                                                       static_cast<unsigned>(record.capabilityFlags & ~known)));
  check(!(record.capabilityFlags & zel::kCanProcessReplacing) || record.processReplacing,
        "capability bit 4 is set but the processReplacing slot is empty");
  check(record.parameterCount >= 0 && record.parameterCount <= 100000,
        format("the record declares %d parameters", record.parameterCount));
  check(record.programCount >= 0 && record.programCount <= 100000,
        format("the record declares %d programs", record.programCount));
  check(record.numInputs >= 0 && record.numInputs <= 64, format("the record declares %d inputs", record.numInputs));
  check(record.numOutputs >= 1 && record.numOutputs <= 64, format("the record declares %d outputs", record.numOutputs));
  check(record.initialDelay >= 0, format("the record declares an initial delay of %d", record.initialDelay));
  check(record.uniqueID != 0, "the unique identifier is 0");
  check(record.uniqueID != zel::kDefaultUniqueID, "the unique identifier is still the framework's default 'NoEf'");

  const KnownEffect& effect = knownEffect(record.uniqueID);
  if (isKnown(effect)) {
    const auto declares = [&](const char* what, int32_t found, int32_t expected) {
      check(found == expected, format("%s declares %d %s; it has %d", effect.name, found, what, expected));
    };
    declares("programs", record.programCount, effect.programs);
    declares("inputs", record.numInputs, effect.inputs);
    declares("outputs", record.numOutputs, effect.outputs);
    check((record.capabilityFlags & ~zel::kHasEditor) == effect.capabilities,
          format("%s declares the capabilities %s; it has %s", effect.name,
                 zel::host::capabilityNames(record.capabilityFlags & ~zel::kHasEditor).c_str(),
                 zel::host::capabilityNames(effect.capabilities).c_str()));
    check(effect.editorWidth > 0 || !(record.capabilityFlags & zel::kHasEditor),
          format("%s has no editor, but capability bit 0 is set", effect.name));
    if (effect.editorWidth > 0 && !(record.capabilityFlags & zel::kHasEditor))
      context.note(format("%s has an editor, but this build attaches none (capability bit 0 clear)", effect.name));
  }

  context.step("call main a second time");
  RawRecord second(context, PluginInstance::callMain(library->entry(), zel::host::HostAnswers{}));
  check(second.get() != nullptr, "a second main answered no record");
  check(second.get() != made, "a second main answered the same record again");
  check(second.get()->recordTag == zel::kRecordTag, "the second record has another tag");

  return format("%s%s%s: %d in, %d out, %d parameters, %d programs, capabilities %s",
                fourCharacterText(record.uniqueID).c_str(), isKnown(effect) ? " " : "",
                isKnown(effect) ? effect.name : "", record.numInputs, record.numOutputs, record.parameterCount,
                record.programCount, zel::host::capabilityNames(record.capabilityFlags).c_str());
}

std::string testRefusal(Context& context) {
  const PluginMain entry = context.library()->entry();
  context.step("call main with a host that answers version 0");
  zel::host::HostAnswers refusing;
  refusing.version = 0;
  if (AEffect* record = PluginInstance::callMain(entry, refusing)) {
    RawRecord closing(context, record);
    fail("main answered a record to a host whose version answer is 0");
  }
  context.step("call main without a callback");
  if (AEffect* record = entry(nullptr)) {
    RawRecord closing(context, record);
    fail("main answered a record without a host callback");
  }
  context.step("call main with a host that answers");
  RawRecord record(context, PluginInstance::callMain(entry, zel::host::HostAnswers{}));
  check(record.get() != nullptr && record.get()->recordTag == zel::kRecordTag,
        "after refusing two hosts, main answers no record to a good one");
  return "version 0 and a missing callback get no record; main works again afterwards";
}

std::string testCapabilities(Context& context) {
  auto instance = context.instance();
  const int32_t flags = instance->record().capabilityFlags;

  context.step("request 13 (editor rectangle)");
  ERect* rect = nullptr;
  const int32_t rectAnswer = instance->dispatch(zel::kRequestEditorRect, 0, 0, &rect);
  const bool hasEditor = flags & zel::kHasEditor;
  if (hasEditor) {
    check(rectAnswer != 0 && rect != nullptr,
          format("capability bit 0 (editor) is set, but request 13 answers %d and %s", rectAnswer,
                 rect ? "a rectangle" : "no rectangle"));
  } else {
    check(rectAnswer == 0 && rect == nullptr,
          format("capability bit 0 (editor) is clear, but request 13 answers %d and %s", rectAnswer,
                 rect ? "a rectangle" : "no rectangle"));
    context.step("request 14 (editor open) without an editor");
    const int32_t openAnswer = instance->dispatch(zel::kRequestEditorOpen);
    check(openAnswer == 0, format("capability bit 0 (editor) is clear, but request 14 answers %d", openAnswer));
  }

  // Whether processReplacing writes every output sample: the outputs start with a value no
  // effect produces.
  context.step("processReplacing over a marked output");
  constexpr float kMark = -7777.0f;
  constexpr int kFrames = 256;
  GuardedAudio in(instance->numInputs(), kFrames, true);
  GuardedAudio out(instance->numOutputs(), kFrames, false);
  writeSignal(in, Signal::kNoise, 0, context.seed());
  out.fill(kMark);
  int left = 0;
  const int total = kFrames * out.channels();
  const bool replacing = flags & zel::kCanProcessReplacing;
  if (instance->record().processReplacing) {
    instance->processReplacing(in.pointers(), out.pointers(), kFrames);
    for (int c = 0; c < out.channels(); ++c)
      for (int i = 0; i < kFrames; ++i) left += out.channel(c)[i] == kMark;
  } else {
    left = total;
  }
  if (replacing)
    check(left == 0, format("capability bit 4 (replacing) is set, but processReplacing left %d of %d output "
                            "samples as they were",
                            left, total));
  else
    check(left == total, format("capability bit 4 (replacing) is clear, but processReplacing wrote %d of %d "
                                "output samples",
                                total - left, total));

  // A mono-capable effect fed one buffer on both inputs sounds as with two copies of it.
  std::string mono = "mono: no";
  if ((flags & zel::kCanMono) && instance->numInputs() >= 2) {
    context.step("both inputs from one buffer");
    auto copies = context.instance();
    auto control = context.instance();
    auto shared = context.instance();
    GuardedAudio twoIn(copies->numInputs(), kFrames, true);
    GuardedAudio copiesOut(copies->numOutputs(), kFrames, false);
    GuardedAudio controlOut(copies->numOutputs(), kFrames, false);
    GuardedAudio sharedOut(shared->numOutputs(), kFrames, false);
    std::vector<float*> oneBuffer(static_cast<size_t>(copies->numInputs()) + 1, nullptr);
    bool agree = true;
    for (int b = 0; b < 8 && agree; ++b) {
      writeSignal(twoIn, Signal::kNoise, static_cast<int64_t>(b) * kFrames, context.seed());
      for (int c = 1; c < twoIn.channels(); ++c) std::copy_n(twoIn.channel(0), kFrames, twoIn.channel(c));
      for (int c = 0; c < twoIn.channels(); ++c) oneBuffer[static_cast<size_t>(c)] = twoIn.channel(0);
      copiesOut.fill(0.0f);
      controlOut.fill(0.0f);
      sharedOut.fill(0.0f);
      copies->process(twoIn.pointers(), copiesOut.pointers(), kFrames);
      control->process(twoIn.pointers(), controlOut.pointers(), kFrames);
      shared->process(oneBuffer.data(), sharedOut.pointers(), kFrames);
      agree = sameSamples(copiesOut, controlOut);
      for (int c = 0; c < copiesOut.channels() && agree; ++c)
        for (int i = 0; i < kFrames; ++i)
          check(copiesOut.channel(c)[i] == sharedOut.channel(c)[i] ||
                    (std::isnan(copiesOut.channel(c)[i]) && std::isnan(sharedOut.channel(c)[i])),
                format("capability bit 3 (mono) is set, but with one buffer on both inputs output %d frame %d "
                       "is %s, not %s",
                       c, b * kFrames + i, describeValue(sharedOut.channel(c)[i]).c_str(),
                       describeValue(copiesOut.channel(c)[i]).c_str()));
    }
    if (!agree) context.note(kInstancesDisagree);
    mono = agree ? "mono: one buffer on both inputs sounds as two copies" : "mono: not compared";
  } else if (flags & zel::kCanMono) {
    mono = "mono: one input";
  }
  return format("editor: %s, replacing: %s, %s; each as the requests and entries behave", hasEditor ? "yes" : "no",
                replacing ? "yes" : "no", mono.c_str());
}

std::string testLifecycle(Context& context) {
  const int cycles = context.rounds(2);
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    auto instance = context.bareInstance();
    context.step(format("cycle %d: open, sample rate, block size, resume", cycle));
    instance->dispatch(zel::kRequestOpen);
    instance->setSampleRate(cycle % 2 ? 44100.0f : 48000.0f);
    instance->setBlockSize(256);
    instance->resume();
    context.step(format("cycle %d: process", cycle));
    processSome(context, *instance, 3, 256);
    context.step(format("cycle %d: suspend, resume, process, suspend", cycle));
    instance->suspend();
    instance->resume();
    processSome(context, *instance, 2, 256);
    instance->suspend();
    context.step(format("cycle %d: close (request 1)", cycle));
    const int32_t answer = instance->close();
    check(answer == 1, format("request 1 (close) answered %d, not 1", answer));
  }

  context.step("close straight after main");
  context.bareInstance()->close();
  context.step("process without resume, suspend twice, resume twice");
  {
    auto instance = context.bareInstance();
    instance->dispatch(zel::kRequestOpen);
    processSome(context, *instance, 2, 128);
    instance->suspend();
    instance->suspend();
    instance->resume();
    instance->resume();
    processSome(context, *instance, 2, 128);
    context.step("close (request 1)");
    instance->close();
  }

  // Instances side by side on the same program, each with values of its own: each keeps its own
  // (instances that share their storage read the last one's), also when others are closed in
  // another order than they were made, and the survivors go on working.
  context.step("four instances side by side");
  std::vector<Instance> side;
  for (int i = 0; i < 4; ++i) side.push_back(context.instance(256));
  const int32_t parameters = side[0]->parameterCount();
  const int32_t program = side[0]->programCount() > 0
                              ? static_cast<int32_t>(context.below(static_cast<uint32_t>(side[0]->programCount())))
                              : -1;
  std::vector<std::vector<float>> values(side.size());
  for (size_t i = 0; i < side.size(); ++i) {
    if (program >= 0) side[i]->setProgram(program);
    for (int32_t p = 0; p < parameters; ++p) {
      side[i]->setParameter(p, context.uniform());
      values[i].push_back(side[i]->getParameter(p));
    }
  }
  context.step(format("four instances side by side on program %d, each with its own values", program));
  for (size_t i = 0; i < side.size(); ++i)
    for (int32_t p = 0; p < parameters; ++p)
      check(sameBits(side[i]->getParameter(p), values[i][static_cast<size_t>(p)]),
            format("four instances on program %d: instance %zu set parameter %d to %s, and after the others set "
                   "theirs it reads %s (the instances share their values)",
                   program, i + 1, p, describeValue(values[i][static_cast<size_t>(p)]).c_str(),
                   describeValue(side[i]->getParameter(p)).c_str()));
  for (size_t closing : {size_t{2}, size_t{0}}) {
    context.step(format("close instance %zu of 4", closing + 1));
    side[closing]->close();
    for (size_t i = 0; i < side.size(); ++i) {
      if (side[i]->closed()) continue;
      context.step(format("instance %zu works on", i + 1));
      processSome(context, *side[i], 2, 256);
      for (int32_t p = 0; p < parameters; ++p)
        check(sameBits(side[i]->getParameter(p), values[i][static_cast<size_t>(p)]),
              format("closing instance %zu changed parameter %d of instance %zu", closing + 1, p, i + 1));
    }
  }
  context.step("close the others");
  side.clear();
  return format(
      "%d open-to-close cycles; close answers 1; four instances side by side on one program keep "
      "values of their own, also when others are closed out of order",
      cycles);
}

std::string testRequests(Context& context) {
  auto instance = context.instance();
  auto reference = context.instance();
  auto control = context.instance();
  const bool hasEditor = instance->record().capabilityFlags & zel::kHasEditor;
  // Away from the state the plug-in starts in, so that a request that sets it back shows.
  std::vector<float> settings;
  for (int32_t i = 0; i < instance->parameterCount(); ++i) settings.push_back(context.uniform());
  for (PluginInstance* setUp : {instance.get(), reference.get(), control.get()}) {
    if (setUp->programCount() > 1) setUp->setProgram(setUp->programCount() - 1);
    for (size_t i = 0; i < settings.size(); ++i) setUp->setParameter(static_cast<int32_t>(i), settings[i]);
  }
  Snapshot before = takeSnapshot(*instance);

  std::vector<int32_t> opcodes;
  for (int32_t opcode = -1; opcode <= 40; ++opcode) opcodes.push_back(opcode);
  for (int32_t large : {-2, -100, 41, 64, 100, 255, 256, 1000, 4096, 32767, 65535, 65536,
                        std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
    opcodes.push_back(large);

  constexpr size_t kScratch = 1024;
  int sent = 0;
  for (bool withBuffer : {false, true}) {
    for (int32_t opcode : opcodes) {
      // Close ends the instance; open, paint and mouse of an editor need its window (the editor
      // test opens one).
      if (opcode == zel::kRequestClose) continue;
      if (hasEditor && (opcode == zel::kRequestEditorOpen || opcode == zel::kRequestEditorRedraw ||
                        opcode == zel::kRequestEditorMouse))
        continue;
      // Neutral arguments: what a host in this instance's state would send.
      int32_t value = 0;
      float opt = 0.0f;
      std::vector<unsigned char> scratch(kScratch + kTextGuard, 0);
      std::fill(scratch.begin() + kScratch, scratch.end(), kUntouchedByte);
      ERect* rect = nullptr;
      void* ptr = withBuffer ? scratch.data() : nullptr;
      switch (opcode) {
        case zel::kRequestSetProgram:
          value = before.program;
          break;
        case zel::kRequestSetProgramName:
          std::memcpy(scratch.data(), before.programName.c_str(), before.programName.size() + 1);
          break;
        case zel::kRequestSampleRate:
          opt = 44100.0f;
          break;
        case zel::kRequestBlockSize:
          value = 512;
          break;
        case zel::kRequestSuspendResume:
          value = 1;
          break;
        case zel::kRequestEditorRect:
          if (withBuffer) ptr = &rect;
          break;
        default:
          break;
      }
      context.step(format("request %d with %s", opcode, withBuffer ? "a buffer" : "a null pointer"));
      const int32_t answer = instance->dispatch(opcode, 0, value, ptr, opt);
      ++sent;
      for (size_t i = kScratch; i < scratch.size(); ++i)
        check(scratch[i] == kUntouchedByte, format("request %d wrote past a %zu-byte buffer", opcode, kScratch));
      if (!hasEditor && opcode >= zel::kRequestEditorRect && opcode <= zel::kRequestEditor21)
        check(answer == 0, format("request %d answers %d from a plug-in without an editor", opcode, answer));
      if (opcode == zel::kRequestGetProgram)
        check(answer == before.program, format("request 3 answers %d; the program is %d", answer, before.program));
      if (opcode == zel::kRequestSetProgram) {
        // Selecting the current program may load it again, as a switch to it does; the
        // instances it is compared with load it too, and it is the state from here on.
        check(instance->program() == before.program,
              format("request 2 with the current program %d switched to %d", before.program, instance->program()));
        reference->setProgram(before.program);
        control->setProgram(before.program);
        before = takeSnapshot(*instance);
        continue;
      }
      const std::string changed = snapshotDifference(before, takeSnapshot(*instance));
      check(changed.empty(),
            format("request %d with %s changed ", opcode, withBuffer ? "a buffer" : "a null pointer") + changed);
    }
  }

  // The sweep leaves the sound alone: the instance sounds as one that never heard it, if two
  // such instances agree with each other.
  context.step("process beside instances that had no requests");
  const Entry entry = usableEntries(*instance).back();
  GuardedAudio in(instance->numInputs(), 512, true);
  GuardedAudio swept(instance->numOutputs(), 512, false);
  GuardedAudio fresh(instance->numOutputs(), 512, false);
  GuardedAudio controlled(instance->numOutputs(), 512, false);
  for (int block = 0; block < 16; ++block) {
    writeSignal(in, block % 2 ? Signal::kNoise : Signal::kImpulses, static_cast<int64_t>(block) * 512, context.seed());
    swept.fill(0.0f);
    fresh.fill(0.0f);
    controlled.fill(0.0f);
    runEntry(*instance, entry, in, swept);
    runEntry(*reference, entry, in, fresh);
    runEntry(*control, entry, in, controlled);
    if (!sameSamples(fresh, controlled)) {
      context.note(kInstancesDisagree);
      break;
    }
    for (int c = 0; c < swept.channels(); ++c)
      for (int i = 0; i < 512; ++i)
        check(swept.channel(c)[i] == fresh.channel(c)[i] ||
                  (std::isnan(swept.channel(c)[i]) && std::isnan(fresh.channel(c)[i])),
              format("after the request sweep output %d frame %d is %s; a fresh instance gives %s", c, block * 512 + i,
                     describeValue(swept.channel(c)[i]).c_str(), describeValue(fresh.channel(c)[i]).c_str()));
  }
  return format(
      "%d requests (opcodes -1 to 40 and %zu large ones, with a null pointer and with a buffer) "
      "answered; nothing changed, the sound included",
      sent, opcodes.size() - 42);
}

std::string testPrograms(Context& context) {
  auto instance = context.instance();
  const int32_t count = instance->programCount();
  const int nameLength = context.effect().programNameLength;
  if (count == 0) {
    check(instance->program() == 0, format("with no programs request 3 answers %d", instance->program()));
    return "no programs";
  }
  context.step("request 3 (get program)");
  const int32_t initial = instance->program();
  check(initial >= 0 && initial < count, format("the current program is %d of 0..%d", initial, count - 1));

  const int32_t visited = std::min(count, context.level() >= 5 ? 1024 : 128);
  for (int32_t p = 0; p < visited; ++p) {
    context.step(format("request 2 (set program %d)", p));
    instance->setProgram(p);
    check(instance->program() == p, format("after request 2 with %d the program is %d", p, instance->program()));
  }

  context.step("program switches at and beyond the bounds");
  instance->setProgram(count - 1);
  check(instance->program() == count - 1, format("the last program, %d, cannot be selected", count - 1));
  for (int32_t outside :
       {count, count + 1, -1, -2, 1000000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    context.step(format("request 2 with %d", outside));
    instance->setProgram(outside);
    check(instance->program() == count - 1, format("request 2 with %d switched to program %d; there are %d programs",
                                                   outside, instance->program(), count));
  }

  // Names are read into a buffer of the length the plug-in documents, guards after it.
  const size_t buffer = static_cast<size_t>(nameLength) + 1;
  for (int32_t p = 0; p < visited; ++p) {
    instance->setProgram(p);
    context.step(format("request 5 (name of program %d)", p));
    const TextAnswer name = requestText(*instance, zel::kRequestGetProgramName, 0, buffer);
    check(name.fault.empty(), format("the name of program %d ", p) + name.fault);
    instance->dispatch(zel::kRequestGetProgramName, 0, 0, nullptr);
  }

  // Round trips: names up to the documented length come back as they were, longer ones cut.
  // Letters, digits, a blank and two bytes above 0x7F ('é' and the euro sign in the Western code page).
  static const char kLetters[] = "Zel program \xE9\x80 0123456789";
  std::string full;
  for (int i = 0; i < nameLength; ++i) full += kLetters[static_cast<size_t>(i) % (sizeof kLetters - 1)];
  const std::string tooLong = full + " and then some more letters";
  const std::vector<std::pair<std::string, std::string>> trips = {
      {full, full},
      {full.substr(0, static_cast<size_t>(nameLength / 2)), full.substr(0, static_cast<size_t>(nameLength / 2))},
      {"", ""},
      {tooLong, full}};
  const int32_t named = std::min(count, context.rounds(2));
  for (int32_t p = 0; p < named; ++p) {
    instance->setProgram(p);
    for (const auto& [sent, expected] : trips) {
      context.step(format("request 4 (set the name of program %d, %zu characters)", p, sent.size()));
      // The name is followed by bytes that are not a name, as a host's buffer may be.
      std::vector<char> text(sent.begin(), sent.end());
      text.push_back('\0');
      text.insert(text.end(), 64, static_cast<char>(kUntouchedByte));
      instance->dispatch(zel::kRequestSetProgramName, 0, 0, text.data());
      const TextAnswer back = requestText(*instance, zel::kRequestGetProgramName, 0, buffer);
      check(back.fault.empty(), format("after request 4 the name of program %d ", p) + back.fault);
      if (isKnown(context.effect()) || sent.size() <= static_cast<size_t>(nameLength)) {
        check(back.text == expected, format("program %d, named ", p) + quoted(sent) + ", reads back as " +
                                         quoted(back.text) +
                                         (sent.size() > expected.size() ? ", not " + quoted(expected) : ""));
      } else {
        check(sent.compare(0, back.text.size(), back.text) == 0,
              format("program %d, named ", p) + quoted(sent) + ", reads back as " + quoted(back.text));
      }
    }
  }
  if (count >= 2) {
    context.step("names stay with their programs");
    instance->setProgram(0);
    instance->setProgramName("first");
    instance->setProgram(1);
    instance->setProgramName("second");
    instance->setProgram(0);
    check(instance->programName() == "first",
          "program 0's name changed with program 1's: " + quoted(instance->programName()));
  }
  return format(
      "%d programs: switches beyond 0..%d ignored; names terminated within a %zu-byte buffer, names "
      "of up to %d characters round-trip, longer ones are cut",
      count, count - 1, buffer, nameLength);
}

std::string testParameters(Context& context) {
  auto instance = context.instance();
  const int32_t count = instance->parameterCount();

  // Texts: bounded and terminated for every index, and for indices outside the set.
  std::vector<int32_t> indices;
  for (int32_t i = 0; i < count; ++i) indices.push_back(i);
  for (int32_t outside : outsideIndices(count)) indices.push_back(outside);
  const auto checkTexts = [&](int32_t index, const std::string& when) {
    for (int32_t opcode : kTextRequests) {
      const TextAnswer answer = requestText(*instance, opcode, index, textBuffer(context.effect(), opcode));
      check(answer.fault.empty(),
            format("the %s of parameter %d%s ", textKind(opcode), index, when.c_str()) + answer.fault);
      instance->dispatch(opcode, index, 0, nullptr);
    }
  };
  for (int32_t index : indices) {
    context.step(format("texts of parameter %d", index));
    checkTexts(index, "");
  }

  // Values: every parameter at the ends, midpoints, random values and values outside 0..1.
  std::vector<float> values = {0.0f, 1.0f, 0.25f, 0.5f, 0.75f, -0.0f, 1e-45f};
  for (int i = 0; i < context.rounds(2); ++i) values.push_back(context.uniform());
  const size_t inside = values.size();
  const float infinity = std::numeric_limits<float>::infinity();
  for (float outside : {-1.0f, 2.0f, -1e30f, 1e30f, infinity, -infinity, std::numeric_limits<float>::quiet_NaN()})
    values.push_back(outside);
  int drifting = 0;
  for (int32_t index = 0; index < count; ++index) {
    const float original = instance->getParameter(index);
    for (size_t v = 0; v < values.size(); ++v) {
      const float value = values[v];
      const std::string shown = describeValue(value);
      context.step(format("setParameter(%d, %s)", index, shown.c_str()));
      instance->setParameter(index, value);
      const float first = instance->getParameter(index);
      const float again = instance->getParameter(index);
      check(sameBits(first, again), format("after setParameter(%d, %s) getParameter reads %s, then %s", index,
                                           shown.c_str(), describeValue(first).c_str(), describeValue(again).c_str()));
      if (v < inside)
        check(std::isfinite(first), format("after setParameter(%d, %s) getParameter reads %s", index, shown.c_str(),
                                           describeValue(first).c_str()));
      const std::string when = " at " + shown;
      checkTexts(index, when);
      const std::string display = requestText(*instance, zel::kRequestParameterDisplay, index, 512).text;
      const std::string displayAgain = requestText(*instance, zel::kRequestParameterDisplay, index, 512).text;
      check(display == displayAgain, format("the display of parameter %d at %s reads ", index, shown.c_str()) +
                                         quoted(display) + ", then " + quoted(displayAgain));
      // A host that saves a value and sets it back expects it to stay put.
      if (v < inside && std::isfinite(first)) {
        instance->setParameter(index, first);
        const float restored = instance->getParameter(index);
        if (std::fabs(restored - first) > 1e-6f * std::max(1.0f, std::fabs(first)) && drifting++ < 3)
          context.note(format("parameter %d moves when its own value is set back: %s reads %s", index,
                              describeValue(first).c_str(), describeValue(restored).c_str()));
      }
    }
    instance->setParameter(index, original);
  }
  if (drifting > 3) context.note(format("%d more values move when set back", drifting - 3));

  // Indices outside the set change nothing inside it.
  std::vector<float> kept;
  for (int32_t i = 0; i < count; ++i) kept.push_back(instance->getParameter(i));
  for (int32_t outside : outsideIndices(count)) {
    for (float value : {0.5f, 1e30f, -1.0f}) {
      context.step(format("setParameter(%d, %s)", outside, describeValue(value).c_str()));
      instance->setParameter(outside, value);
      instance->getParameter(outside);
      for (int32_t i = 0; i < count; ++i)
        check(sameBits(instance->getParameter(i), kept[static_cast<size_t>(i)]),
              format("setParameter(%d, %s), outside the set, changed parameter %d from %s to %s", outside,
                     describeValue(value).c_str(), i, describeValue(kept[static_cast<size_t>(i)]).c_str(),
                     describeValue(instance->getParameter(i)).c_str()));
    }
  }

  const std::vector<zel::host::Automation> automations = instance->takeAutomations();
  check(automations.empty(),
        format("the plug-in reported %zu automation%s (host opcode 0) for changes the host made itself, the "
               "first for parameter %d",
               automations.size(), automations.size() == 1 ? "" : "s",
               automations.empty() ? 0 : automations.front().index));
  return format(
      "%d parameters: names, labels and display texts terminated within %zu, %zu and %zu bytes, also "
      "outside the set; set/get stable at %zu values each; indices outside the set change nothing",
      count, textBuffer(context.effect(), zel::kRequestParameterName),
      textBuffer(context.effect(), zel::kRequestParameterLabel),
      textBuffer(context.effect(), zel::kRequestParameterDisplay), values.size());
}

}  // namespace zelhost::validate
