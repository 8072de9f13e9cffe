// The battery's audio tests: block sizes and signals, sample rates, the two entries against each
// other, instances against each other, random automation, a second thread, and timing.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "host/zelhost/validate.h"
#include "platform/system.h"

namespace zelhost::validate {

namespace {

using zel::host::PluginInstance;

constexpr int kBlockSizes[] = {1, 2, 3, 7, 64, 511, 512, 4096};
constexpr float kSampleRates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};

// The checks every processed block passes: nothing written outside the frames, finite samples,
// and a peak within the effect's limit. Answers an empty text or the finding.
std::string blockFault(const KnownEffect& effect, const GuardedAudio& in, const GuardedAudio& out, float& peak) {
  std::string damaged = in.damagedGuard("input");
  if (damaged.empty()) damaged = out.damagedGuard("output");
  if (!damaged.empty()) return damaged;
  const BlockCheck checked = checkBlock(out);
  if (checked.badChannel >= 0)
    return format("output %d is %s at frame %d", checked.badChannel, describeValue(checked.badValue).c_str(),
                  checked.badFrame);
  peak = std::max(peak, checked.peak);
  if (checked.peak > effect.peakLimit)
    return format("the peak %.6g exceeds %.6g, the limit for %s (%s)", static_cast<double>(checked.peak),
                  static_cast<double>(effect.peakLimit), effect.name, effect.peakReason);
  return {};
}

std::string peakText(const KnownEffect& effect, float peak) {
  return format("peak %.4g within %.6g", static_cast<double>(peak), static_cast<double>(effect.peakLimit));
}

// One block in, one block out, both guarded; the output starts at 0 for either entry.
class BlockRunner {
 public:
  BlockRunner(Context& context, PluginInstance& instance, int frames)
      : context_(context),
        instance_(instance),
        effect_(context.effect()),
        in_(instance.numInputs(), frames, true),
        out_(instance.numOutputs(), frames, false) {}

  // Processes the next frames of `signal`; returns the finding, or an empty text.
  std::string run(Entry entry, Signal signal) {
    writeSignal(in_, signal, position_, context_.seed());
    out_.fill(0.0f);
    runEntry(instance_, entry, in_, out_);
    position_ += in_.frames();
    return blockFault(effect_, in_, out_, peak_);
  }

  GuardedAudio& input() { return in_; }
  GuardedAudio& output() { return out_; }
  float peak() const { return peak_; }

 private:
  Context& context_;
  PluginInstance& instance_;
  const KnownEffect& effect_;
  GuardedAudio in_;
  GuardedAudio out_;
  int64_t position_ = 0;
  float peak_ = 0.0f;
};

// A block with no frames: nothing may be written.
std::string emptyBlockFault(PluginInstance& instance, Entry entry) {
  GuardedAudio in(instance.numInputs(), 0, true);
  GuardedAudio out(instance.numOutputs(), 0, false);
  runEntry(instance, entry, in, out);
  std::string damaged = in.damagedGuard("input");
  if (damaged.empty()) damaged = out.damagedGuard("output");
  return damaged;
}

// One case of the audio test on a fresh instance, with NaN or the usual value around the inputs.
struct CaseResult {
  std::string fault;
  bool nonFinite = false;
  float peak = 0.0f;
  int blocks = 0;
};

CaseResult runCase(Context& context, Entry entry, int blockSize, Signal signal, int totalFrames, bool nanGuards) {
  CaseResult result;
  auto instance = context.instance(blockSize);
  BlockRunner runner(context, *instance, blockSize);
  if (nanGuards) runner.input().setGuards(GuardedAudio::nanGuard());
  const std::string where =
      format("%s, blocks of %s of %s", entryName(entry), framesText(blockSize).c_str(), signalName(signal));
  context.step(where);
  for (int done = 0; done < totalFrames; done += blockSize) {
    std::string fault = runner.run(entry, signal);
    ++result.blocks;
    if (fault.empty() && result.blocks == 1) fault = emptyBlockFault(*instance, entry);
    if (!fault.empty()) {
      result.nonFinite = checkBlock(runner.output()).badChannel >= 0;
      result.fault = where + format(", block %d: ", result.blocks) + fault;
      return result;
    }
  }
  result.fault = emptyBlockFault(*instance, entry);
  if (!result.fault.empty()) result.fault = where + ", a block of 0 frames: " + result.fault;
  result.peak = runner.peak();
  return result;
}

// The first sample where two outputs differ by more than the tolerance, as a finding.
std::string firstDifference(const GuardedAudio& got, const GuardedAudio& expected, const GuardedAudio* held,
                            int64_t offset) {
  for (int c = 0; c < got.channels(); ++c) {
    for (int i = 0; i < got.frames(); ++i) {
      const float a = got.channel(c)[i];
      const float base = held ? held->channel(c)[i] : 0.0f;
      const float b = expected.channel(c)[i] + base;
      if (a == b || (std::isnan(a) && std::isnan(b))) continue;
      const float tolerance = 1e-6f * (std::fabs(a) + std::fabs(b) + std::fabs(base)) + 1e-30f;
      if (!(std::fabs(a - b) <= tolerance))
        return format("output %d frame %lld is %s, not %s", c, static_cast<long long>(offset) + i,
                      describeValue(a).c_str(), describeValue(b).c_str());
    }
  }
  return {};
}

std::string exactDifference(const GuardedAudio& got, const GuardedAudio& expected, int64_t offset) {
  for (int c = 0; c < got.channels(); ++c)
    for (int i = 0; i < got.frames(); ++i) {
      const float a = got.channel(c)[i], b = expected.channel(c)[i];
      if (a != b && !(std::isnan(a) && std::isnan(b)))
        return format("output %d frame %lld is %s, not %s", c, static_cast<long long>(offset) + i,
                      describeValue(a).c_str(), describeValue(b).c_str());
    }
  return {};
}

// The settings of one instance: a program and a value for every parameter.
struct Settings {
  int32_t program = -1;
  std::vector<float> values;
};

Settings randomSettings(Context& context, PluginInstance& instance) {
  Settings settings;
  if (instance.programCount() > 0)
    settings.program = static_cast<int32_t>(context.below(static_cast<uint32_t>(instance.programCount())));
  for (int32_t i = 0; i < instance.parameterCount(); ++i) settings.values.push_back(context.parameterValue());
  return settings;
}

void apply(PluginInstance& instance, const Settings& settings) {
  if (settings.program >= 0) instance.setProgram(settings.program);
  for (size_t i = 0; i < settings.values.size(); ++i)
    instance.setParameter(static_cast<int32_t>(i), settings.values[i]);
}

Signal randomSignal(Context& context) { return kAllSignals[context.below(4)]; }
int randomBlockSize(Context& context) { return kBlockSizes[context.below(std::size(kBlockSizes))]; }

}  // namespace

std::string testAudio(Context& context) {
  const KnownEffect& effect = context.effect();
  const int totalFrames = 1024 << (context.level() - 1);
  float peak = 0.0f;
  int blocks = 0;
  std::vector<Entry> entries;
  {
    auto probe = context.bareInstance();
    entries = usableEntries(*probe);
  }
  for (Entry entry : entries) {
    for (int blockSize : kBlockSizes) {
      for (Signal signal : kAllSignals) {
        const CaseResult result =
            runCase(context, entry, blockSize, signal, std::max(totalFrames, 2 * blockSize), true);
        if (!result.fault.empty()) {
          // NaN in the guard samples around the input shows in the output of a plug-in that reads
          // outside its frames: the same case with zeros there tells.
          if (result.nonFinite &&
              runCase(context, entry, blockSize, signal, std::max(totalFrames, 2 * blockSize), false).fault.empty())
            fail(result.fault +
                 "; with zeros instead of NaN around the input frames it is finite, so it reads "
                 "outside its input frames");
          fail(result.fault);
        }
        peak = std::max(peak, result.peak);
        blocks += result.blocks;
      }
    }
  }
  return format(
      "%d blocks through %s, sizes 1 to 4096 and 0, silence, impulses, noise and DC: finite, %s, "
      "guards intact",
      blocks, entries.size() == 2 ? "both entries" : "process", peakText(effect, peak).c_str());
}

std::string testSampleRates(Context& context) {
  const KnownEffect& effect = context.effect();
  float peak = 0.0f;
  const int blocksPerSecond = 1 << (context.level() - 1);
  for (float rate : kSampleRates) {
    auto instance = context.instance(512, rate);
    for (Entry entry : usableEntries(*instance)) {
      BlockRunner runner(context, *instance, 512);
      const int blocks = static_cast<int>(rate / 512.0f) * blocksPerSecond / 4 + 4;
      for (int block = 0; block < blocks; ++block) {
        const Signal signal = kAllSignals[(block * 4 / blocks + 2) % 4];
        context.step(format("%g Hz, %s, block %d of %s", static_cast<double>(rate), entryName(entry), block + 1,
                            signalName(signal)));
        const std::string fault = runner.run(entry, signal);
        check(fault.empty(), format("at %g Hz, %s, block %d (%s): ", static_cast<double>(rate), entryName(entry),
                                    block + 1, signalName(signal)) +
                                 fault);
      }
      peak = std::max(peak, runner.peak());
    }
  }
  // One instance through every rate while running: suspend, new rate, resume.
  auto instance = context.instance(512);
  const Entry entry = usableEntries(*instance).back();
  BlockRunner runner(context, *instance, 512);
  for (int pass = 0; pass < 2; ++pass) {
    for (float rate : kSampleRates) {
      context.step(format("change to %g Hz while running", static_cast<double>(rate)));
      instance->suspend();
      instance->setSampleRate(rate);
      instance->resume();
      for (int block = 0; block < 8; ++block) {
        const std::string fault = runner.run(entry, block % 2 ? Signal::kNoise : Signal::kImpulses);
        check(fault.empty(), format("after a change to %g Hz: ", static_cast<double>(rate)) + fault);
      }
    }
  }
  peak = std::max(peak, runner.peak());
  return format("22050, 44100, 48000, 96000 and 192000 Hz, from the start and changed while running: finite, %s",
                peakText(effect, peak).c_str());
}

std::string testReplacing(Context& context) {
  auto first = context.bareInstance();
  const bool replacing = first->record().capabilityFlags & zel::kCanProcessReplacing;
  const int32_t programs = std::min(first->programCount(), context.level() >= 5 ? 128 : 16);
  first.reset();
  const int blockPattern[] = {512, 64, 7, 4096, 1, 511};

  // A adds into zeros, B replaces a held signal, C adds into a held signal. Answers where the
  // replacing entry differs and where process does not add.
  struct Differences {
    std::string replacing;
    std::string adding;
    bool instancesDisagree = false;
  };
  const auto compareEntries = [&](const std::function<void(PluginInstance&)>& setUp, const std::string& where,
                                  bool withReplacing) {
    Differences found;
    auto adding = context.instance();
    auto control = context.instance();
    auto replaced = context.instance();
    auto added = context.instance();
    for (PluginInstance* instance : {adding.get(), control.get(), replaced.get(), added.get()}) setUp(*instance);
    int64_t position = 0;
    for (int round = 0; round < 3; ++round) {
      for (int frames : blockPattern) {
        GuardedAudio in(adding->numInputs(), frames, true);
        GuardedAudio zeroed(adding->numOutputs(), frames, false);
        GuardedAudio controlled(adding->numOutputs(), frames, false);
        GuardedAudio overwritten(adding->numOutputs(), frames, false);
        GuardedAudio held(adding->numOutputs(), frames, false);
        GuardedAudio heldCopy(adding->numOutputs(), frames, false);
        writeSignal(in, (position / 512) % 2 ? Signal::kNoise : Signal::kImpulses, position, context.seed());
        overwritten.fill(0.75f);
        for (int c = 0; c < held.channels(); ++c)
          for (int i = 0; i < frames; ++i)
            held.channel(c)[i] = heldCopy.channel(c)[i] =
                0.5f * std::sin(0.01f * static_cast<float>(position + i) + static_cast<float>(c));
        context.step(where + ", a block of " + framesText(frames));
        adding->process(in.pointers(), zeroed.pointers(), frames);
        control->process(in.pointers(), controlled.pointers(), frames);
        if (!sameSamples(zeroed, controlled)) {
          found.instancesDisagree = true;
          return found;
        }
        if (withReplacing) replaced->processReplacing(in.pointers(), overwritten.pointers(), frames);
        added->process(in.pointers(), held.pointers(), frames);
        if (withReplacing && found.replacing.empty()) {
          const std::string differs = firstDifference(overwritten, zeroed, nullptr, position);
          if (!differs.empty())
            found.replacing = where + ": processReplacing and process into zeroed buffers differ: " + differs;
        }
        const std::string notAdded = firstDifference(held, zeroed, &heldCopy, position);
        if (!notAdded.empty()) {
          found.adding = where + ": process does not add to what the buffers held: " + notAdded;
          return found;
        }
        position += frames;
      }
    }
    return found;
  };

  // In every program as the plug-in starts, the two entries agree.
  int checked = 0;
  for (int32_t program = 0; program < std::max(programs, 1); ++program) {
    const std::string where = programs > 0 ? format("program %d", program) : std::string("the default settings");
    const Differences found = compareEntries(
        [&](PluginInstance& instance) {
          if (programs > 0) instance.setProgram(program);
        },
        where, replacing);
    if (found.instancesDisagree) throw Skipped(kInstancesDisagree);
    check(found.adding.empty(), found.adding);
    check(found.replacing.empty(), found.replacing);
    ++checked;
  }
  // Away from the programs the entries may differ by design: that is told, not failed; process
  // must still add.
  auto probe = context.bareInstance();
  const Settings settings = randomSettings(context, *probe);
  probe.reset();
  const Differences found =
      compareEntries([&](PluginInstance& instance) { apply(instance, settings); }, "random settings", replacing);
  if (found.instancesDisagree) context.note(std::string("random settings: ") + kInstancesDisagree);
  check(found.adding.empty(), found.adding);
  if (!found.replacing.empty()) context.note(found.replacing);
  return replacing ? format(
                         "in %d program%s processReplacing equals process into zeroed buffers; process adds "
                         "to what the buffers held, also with random settings",
                         checked, checked == 1 ? "" : "s")
                   : format(
                         "in %d program%s and with random settings process adds to what the buffers held (no "
                         "processReplacing)",
                         checked, checked == 1 ? "" : "s");
}

std::string testInstances(Context& context) {
  const int blocks = 16 * context.level();
  std::vector<int> sizes;
  std::vector<Signal> signals;
  for (int b = 0; b < blocks; ++b) {
    sizes.push_back(randomBlockSize(context));
    signals.push_back(randomSignal(context));
  }

  // Two instances with the same settings and input, processed in turn.
  auto a = context.instance();
  auto b = context.instance();
  const Settings settings = randomSettings(context, *a);
  apply(*a, settings);
  apply(*b, settings);
  const Entry entry = usableEntries(*a).back();
  int64_t position = 0;
  for (int block = 0; block < blocks; ++block) {
    const int frames = sizes[static_cast<size_t>(block)];
    GuardedAudio in(a->numInputs(), frames, true);
    GuardedAudio outA(a->numOutputs(), frames, false);
    GuardedAudio outB(a->numOutputs(), frames, false);
    writeSignal(in, signals[static_cast<size_t>(block)], position, context.seed());
    context.step(format("two instances, block %d", block + 1));
    runEntry(*a, entry, in, outA);
    runEntry(*b, entry, in, outB);
    const std::string differs = exactDifference(outB, outA, position);
    check(differs.empty(),
          format("two instances with the same settings and input differ in block %d: ", block + 1) + differs);
    position += frames;
  }
  a.reset();
  b.reset();

  // An instance alone, and then beside two others that are busy with other settings and signals.
  const auto run = [&](PluginInstance& instance, std::vector<std::vector<float>>& recorded, int block, int64_t at) {
    const int frames = sizes[static_cast<size_t>(block)];
    GuardedAudio in(instance.numInputs(), frames, true);
    GuardedAudio out(instance.numOutputs(), frames, false);
    writeSignal(in, signals[static_cast<size_t>(block)], at, context.seed());
    runEntry(instance, entry, in, out);
    std::vector<float> samples;
    for (int c = 0; c < out.channels(); ++c) samples.insert(samples.end(), out.channel(c), out.channel(c) + frames);
    recorded.push_back(std::move(samples));
  };
  std::vector<std::vector<float>> alone, beside, scratch;
  {
    context.step("one instance alone");
    auto solo = context.instance();
    apply(*solo, settings);
    position = 0;
    for (int block = 0; block < blocks; ++block) {
      run(*solo, alone, block, position);
      position += sizes[static_cast<size_t>(block)];
    }
  }
  auto before = context.instance();
  auto watched = context.instance();
  auto after = context.instance();
  apply(*watched, settings);
  apply(*before, randomSettings(context, *before));
  apply(*after, randomSettings(context, *after));
  position = 0;
  for (int block = 0; block < blocks; ++block) {
    context.step(format("three instances side by side, block %d", block + 1));
    before->setParameter(
        static_cast<int32_t>(context.below(static_cast<uint32_t>(std::max(1, before->parameterCount())))),
        context.parameterValue());
    run(*before, scratch, (block + 1) % blocks, position * 3 + 17);
    run(*watched, beside, block, position);
    run(*after, scratch, (block + 2) % blocks, position * 5 + 29);
    position += sizes[static_cast<size_t>(block)];
    const std::vector<float>& x = alone[static_cast<size_t>(block)];
    const std::vector<float>& y = beside[static_cast<size_t>(block)];
    for (size_t i = 0; i < x.size(); ++i)
      check(x[i] == y[i] || (std::isnan(x[i]) && std::isnan(y[i])),
            format("beside two other instances block %d sample %zu is %s; alone it is %s", block + 1, i,
                   describeValue(y[i]).c_str(), describeValue(x[i]).c_str()));
  }
  // The neighbours' settings leave this one's values alone.
  auto fresh = context.instance();
  apply(*fresh, settings);
  apply(*before, randomSettings(context, *before));
  apply(*after, randomSettings(context, *after));
  for (int32_t i = 0; i < fresh->parameterCount(); ++i) {
    const float expected = fresh->getParameter(i), found = watched->getParameter(i);
    check(expected == found || (std::isnan(expected) && std::isnan(found)),
          format("another instance's settings changed parameter %d of this one from %s to %s", i,
                 describeValue(expected).c_str(), describeValue(found).c_str()));
  }
  return format(
      "two instances with the same settings give identical output over %d blocks; one beside two busy "
      "others sounds as it does alone",
      blocks);
}

std::string testAutomation(Context& context) {
  const KnownEffect& effect = context.effect();
  const int rounds = context.rounds(3);
  constexpr int kBlocks = 48;
  float peak = 0.0f;
  for (int round = 1; round <= rounds; ++round) {
    auto instance = context.instance();
    const std::vector<Entry> entries = usableEntries(*instance);
    const int32_t parameters = instance->parameterCount();
    int64_t position = 0;
    std::string changes;
    for (int block = 1; block <= kBlocks; ++block) {
      changes.clear();
      if (instance->programCount() > 0 && context.below(16) == 0) {
        const int32_t program = static_cast<int32_t>(context.below(static_cast<uint32_t>(instance->programCount())));
        instance->setProgram(program);
        changes += format(" program %d", program);
      }
      const uint32_t count = parameters > 0 ? context.below(5) : 0;
      for (uint32_t k = 0; k < count; ++k) {
        const int32_t index = static_cast<int32_t>(context.below(static_cast<uint32_t>(parameters)));
        const float value = context.parameterValue();
        instance->setParameter(index, value);
        changes += format(" p%d=%s", index, describeValue(value).c_str());
      }
      const int frames = randomBlockSize(context);
      const Signal signal = randomSignal(context);
      const Entry entry = entries[context.below(static_cast<uint32_t>(entries.size()))];
      GuardedAudio in(instance->numInputs(), frames, true);
      GuardedAudio out(instance->numOutputs(), frames, false);
      writeSignal(in, signal, position, context.seed());
      position += frames;
      context.step(format("round %d, block %d: %s, %s of %s after%s", round, block, entryName(entry),
                          framesText(frames).c_str(), signalName(signal),
                          changes.empty() ? " no change" : changes.c_str()));
      runEntry(*instance, entry, in, out);
      const std::string fault = blockFault(effect, in, out, peak);
      check(fault.empty(),
            format("round %d, block %d (%s, %s of %s, after%s): ", round, block, entryName(entry),
                   framesText(frames).c_str(), signalName(signal), changes.empty() ? " no change" : changes.c_str()) +
                fault + format(" (--seed %u)", context.seed()));
    }
  }
  return format("%d rounds of %d blocks with random settings, programs, sizes, signals and entries: finite, %s", rounds,
                kBlocks, peakText(effect, peak).c_str());
}

std::string testThreads(Context& context) {
  auto instance = context.instance(256);
  const Entry entry = usableEntries(*instance).back();
  const int32_t parameters = instance->parameterCount();
  const int32_t programs = instance->programCount();
  std::atomic<bool> done{false};
  std::atomic<long> changes{0};
  const uint32_t seed = context.seed();

  context.step("a second thread changes parameters and programs while blocks are processed");
  std::thread other([&] {
    std::mt19937 random(seed + 1);
    char text[512];
    while (!done.load()) {
      const uint32_t what = random() % 16;
      const int32_t index = parameters > 0 ? static_cast<int32_t>(random() % static_cast<uint32_t>(parameters)) : 0;
      if (what < 10 && parameters > 0) {
        const uint32_t pick = random() % 8;
        const float value = pick == 0 ? 0.0f : pick == 1 ? 1.0f : static_cast<float>(random() >> 8) / 16777216.0f;
        instance->setParameter(index, value);
      } else if (what < 12 && programs > 0) {
        instance->setProgram(static_cast<int32_t>(random() % static_cast<uint32_t>(programs)));
      } else if (what < 14) {
        instance->getParameter(index);
      } else {
        instance->dispatch(zel::kRequestParameterDisplay, index, 0, text);
      }
      changes.fetch_add(1);
    }
  });

  // The blocks overlap the other thread's work: they start once it runs and go on until it has
  // made enough changes (within a bound, for a system that starves it).
  while (changes.load() == 0) std::this_thread::yield();
  const int leastBlocks = context.rounds(150);
  const long leastChanges = 20L * leastBlocks;
  BlockRunner runner(context, *instance, 256);
  std::string fault;
  int failedBlock = 0;
  int blocks = 0;
  while (fault.empty() && (blocks < leastBlocks || changes.load() < leastChanges) && blocks < 100 * leastBlocks) {
    const int block = ++blocks;
    // The effect's level limit holds however its settings change, inside a block too.
    fault = runner.run(entry, block % 3 ? Signal::kNoise : Signal::kImpulses);
    failedBlock = block;
  }
  done = true;
  other.join();
  check(fault.empty(), format("block %d, while the other thread made changes: ", failedBlock) + fault);
  return format(
      "%d blocks of 256 frames while a second thread made %ld parameter, program and text requests: "
      "finite, %s",
      blocks, changes.load(), peakText(context.effect(), runner.peak()).c_str());
}

std::string testTiming(Context& context) {
  auto instance = context.instance(512);
  const Entry entry = usableEntries(*instance).back();
  BlockRunner runner(context, *instance, 512);
  for (int block = 0; block < 20; ++block) runner.run(entry, Signal::kNoise);
  const int blocks = context.rounds(250);
  std::vector<double> seconds;
  context.step(format("time %d blocks of 512 frames", blocks));
  for (int block = 0; block < blocks; ++block) {
    writeSignal(runner.input(), Signal::kNoise, static_cast<int64_t>(block) * 512, context.seed());
    const double start = zel::platform::monotonicSeconds();
    runEntry(*instance, entry, runner.input(), runner.output());
    seconds.push_back(zel::platform::monotonicSeconds() - start);
    const BlockCheck checked = checkBlock(runner.output());
    check(checked.badChannel < 0,
          format("block %d: output %d is %s", block + 1, checked.badChannel, describeValue(checked.badValue).c_str()));
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  const double worst = seconds.back();
  const double budget = 512.0 / 44100.0;
  return format(
      "%s, 512 frames at 44100 Hz: median %.1f us, worst %.1f us over %d blocks (%.0f times real time; "
      "information only)",
      entryName(entry), median * 1e6, worst * 1e6, blocks, median > 0 ? budget / median : 0.0);
}

}  // namespace zelhost::validate
