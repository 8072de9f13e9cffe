// peer_compare: each of our effects against the peer plug-ins that do the same job, in one
// process on the same buffers. Each side runs a stretch of the test signal in host-sized
// blocks; the two alternate round by round (A B, then B A), so that a change of clock or load
// falls on both, and the figures are the medians over the rounds: nanoseconds per frame of each,
// and the ratio ours / peer of each round. Instructions per frame come from callgrind (this
// program runs itself under valgrind), the figure that does not drift with the machine.
//
//   peer_compare [--plugins DIR] [--baseline DIR] [--rounds N] [--seconds S] [--block FRAMES]
//                [--no-instructions]
//   peer_compare --check     every side loads and sounds; exit status 1 when one does not
//
// --baseline DIR adds our plug-ins from another build (an earlier commit's, say) as a third side
// of every round, so that a change is measured against what it changed in the same run.
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/peer_plugins.h"
#include "host/test_signal.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;
using zel::bench::Processor;
using zel::bench::Setting;

constexpr float kSampleRate = 44100.0f;

struct Options {
  std::string plugins;   // our plug-in folder
  std::string baseline;  // another build's plug-in folder, or empty
  int rounds = 101;
  double seconds = 1.0;
  int block = 512;
  bool instructions = true;
  bool check = false;
  std::string callgrindChild;  // the folder for the dumps when running under callgrind
};

// One side of a comparison: what it is, the settings in words, and how to open it.
struct Side {
  std::string name;
  std::string settings;
  std::function<std::unique_ptr<Processor>(const Options&)> open;
};

struct Comparison {
  Side ours;
  Side peer;
};

std::string ourPlugin(const Options& options, const char* name) {
  return (fs::path(options.plugins) / (std::string(name) + ".so")).string();
}

Side zel(const char* title, const char* plugin, std::optional<int> program, const std::vector<Setting>& settings,
         const char* words) {
  return {title, words, [=](const Options& options) {
            return zel::bench::openZel(ourPlugin(options, plugin), program, settings, kSampleRate, options.block);
          }};
}

Side ladspa(const char* title, const char* library, const char* label, const std::vector<Setting>& settings,
            int instances, const char* words) {
  return {title, words,
          [=](const Options&) { return zel::bench::openLadspa(library, label, settings, kSampleRate, instances); }};
}

Side lv2(const char* title, const char* uri, const std::vector<Setting>& settings, const char* words) {
  return {title, words,
          [=](const Options& options) { return zel::bench::openLv2(uri, settings, kSampleRate, options.block); }};
}

// The comparisons, as data. Our effects run through the replacing entry; a mono peer runs as
// two instances, one per channel, where ours is stereo. Cutoff 0.2737 is Filtrix's 1000 Hz at
// 44.1 kHz (2 sin(pi f / sr) = 1.9 x value^2); Resonance 0.3 a damping of 0.49 per stage.
std::vector<Comparison> comparisons() {
  const Side panswirl =
      zel("Panswirl", "panswirl", 0, {}, "program 0: 400 ms sweep (1.25 Hz), 4 % range; mono in, both outputs");
  const Side ringwarp = zel("Ringwarp", "ringwarp", 4, {},
                            "program 4: 3800 Hz carrier raised by up to 5625 Hz by a 10 Hz sine LFO, mono carrier");
  const Side pulsegate =
      zel("Pulsegate", "pulsegate", 0, {}, "program 0: 80 BPM sine gate (2.7 Hz), full intensity, gated signal only");
  const std::vector<Setting> filtrixFilter = {{"Cutoff", 0.2737f}, {"Resnance", 0.3f}};
  std::vector<Setting> filtrix12 = filtrixFilter;
  filtrix12.push_back({"Slope", 0.0f});
  std::vector<Setting> filtrixSwept = filtrixFilter;
  filtrixSwept.push_back({"LFOSpeed", 0.15f});
  filtrixSwept.push_back({"LFODepth", 0.9f});
  return {
      {panswirl,
       ladspa("TAP Vibrato x1", "tap_vibrato.so", "tap_vibrato",
              {{"Frequency [Hz]", 1.25f}, {"Depth [%]", 5.0f}, {"Dry Level [dB]", -90.0f}, {"Wet Level [dB]", 0.0f}}, 1,
              "1.25 Hz, depth 5 %, dry -90 dB, wet 0 dB; one mono instance")},
      {ringwarp,
       ladspa("swh Ringmod LFO x2", "ringmod_1188.so", "ringmod_1i1o1l",
              {{"Modulation depth (0=none, 1=AM, 2=RM)", 2.0f}, {"Frequency (Hz)", 3800.0f}, {"Sine level", 1.0f}}, 2,
              "ring modulation (depth 2) by a 3800 Hz sine, not swept; one instance per channel")},
      {ringwarp, lv2("Calf Ring Modulator", "http://calf.sourceforge.net/plugins/RingModulator",
                     {{"mod_mode", 0.0f},
                      {"mod_freq", 3800.0f},
                      {"mod_amount", 1.0f},
                      {"lfo1_mode", 0.0f},
                      {"lfo1_freq", 10.0f},
                      {"lfo1_mod_freq_lo", 3800.0f},
                      {"lfo1_mod_freq_hi", 9425.0f},
                      {"lfo1_mod_freq_active", 1.0f}},
                     "sine carrier 3800 Hz, amount 1, LFO 1 (10 Hz sine) sweeping it 3800 .. 9425 Hz")},
      {pulsegate, ladspa("TAP Tremolo x2", "tap_tremolo.so", "tap_tremolo",
                         {{"Frequency [Hz]", 2.7f}, {"Depth [%]", 100.0f}, {"Gain [dB]", 0.0f}}, 2,
                         "2.7 Hz, depth 100 %, gain 0 dB; one instance per channel")},
      {pulsegate, lv2("Calf Pulsator", "http://calf.sourceforge.net/plugins/Pulsator",
                      {{"mode", 0.0f}, {"amount", 1.0f}, {"timing", 2.0f}, {"hz", 2.7f}, {"offset_r", 0.0f}},
                      "sine, 2.7 Hz, amount 1, both channels in phase")},
      {zel("Filtrix 24 dB low pass", "filtrix", 0, filtrixFilter, "Init, Cutoff 0.2737 (1000 Hz), Resonance 0.3"),
       lv2("Calf Filter 24 dB LP", "http://calf.sourceforge.net/plugins/Filter",
           {{"mode", 1.0f}, {"freq", 1000.0f}, {"res", 2.0f}}, "24 dB/oct low pass, 1000 Hz, resonance 2")},
      {zel("Filtrix 12 dB low pass", "filtrix", 0, filtrix12,
           "Init, Slope 12 dB, Cutoff 0.2737 (1000 Hz), Resonance 0.3"),
       ladspa("swh SVF x2", "svf_1214.so", "svf",
              {{"Filter type (0=none, 1=LP, 2=HP, 3=BP, 4=BR, 5=AP)", 1.0f},
               {"Filter freq", 1000.0f},
               {"Filter Q", 0.5f},
               {"Filter resonance", 0.0f}},
              2, "state-variable low pass, 1000 Hz, Q 0.5; one instance per channel")},
      {zel("Filtrix 24 dB LP, LFO", "filtrix", 0, filtrixSwept,
           "Init, Cutoff 0.2737, Resonance 0.3, sine LFO on the cutoff (LFOSpeed 0.15, LFODepth 0.9)"),
       ladspa("caps AutoFilter x2", "caps.so", "AutoFilter",
              {{"mode", 0.0f},
               {"filter", 1.0f},
               {"f (Hz)", 1000.0f},
               {"Q", 0.3f},
               {"depth", 1.0f},
               {"lfo/env", 0.0f},
               {"rate", 0.25f}},
              2,
              "low pass (mode 0), the steeper filter (filter 1), 1000 Hz, Q 0.3, depth 1, LFO only (lfo/env 0),\n    "
              "rate 0.25; one instance per channel")},
  };
}

Side copyFloor() {
  return {"memcpy floor", "each input channel copied to its output",
          [](const Options&) { return zel::bench::openCopy(2); }};
}

// The test signal, one buffer per channel, and the output block a host reuses.
class Signal {
 public:
  Signal(double seconds, int block) : block_(block) {
    const zel::host::AudioData audio = zel::host::makeTestSignal(seconds, static_cast<int>(kSampleRate));
    frames_ = static_cast<int>(audio.frames());
    channels_.assign(2, std::vector<float>(static_cast<size_t>(frames_)));
    for (int i = 0; i < frames_; ++i)
      for (int c = 0; c < 2; ++c) channels_[c][i] = audio.samples[static_cast<size_t>(i) * 2 + c];
    outputs_.assign(8, std::vector<float>(static_cast<size_t>(block)));
  }
  int frames() const { return frames_; }
  const std::vector<float>& input(int channel) const { return channels_[channel % 2]; }
  const std::vector<float>& output(int channel) const { return outputs_[channel]; }

  // Runs the whole signal through the processor block by block. Input k is channel k modulo 2.
  void run(Processor& processor) {
    float* in[8];
    float* out[8];
    const int inputs = std::min(processor.inputs(), 8), outputs = std::min(processor.outputs(), 8);
    for (int c = 0; c < outputs; ++c) out[c] = outputs_[c].data();
    for (int start = 0; start < frames_; start += block_) {
      const int count = std::min(block_, frames_ - start);
      for (int c = 0; c < inputs; ++c) in[c] = channels_[c % 2].data() + start;
      processor.run(in, out, count);
    }
  }

 private:
  int block_;
  int frames_ = 0;
  std::vector<std::vector<float>> channels_;
  std::vector<std::vector<float>> outputs_;
};

double secondsOf(Signal& signal, Processor& processor) {
  const auto start = std::chrono::steady_clock::now();
  signal.run(processor);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The rounds of one row: each side's seconds per run, and their ratio in each round.
struct Rounds {
  std::vector<double> ours, peer, before;  // seconds per run
  std::vector<double> oursOverPeer, beforeOverPeer, oursOverBefore;
};

double quantile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(std::lround(share * static_cast<double>(values.size() - 1)))];
}

// One round of a row: its sides one right after the other, in an order that turns with the round
// so that none always runs first.
void runRound(Signal& signal, Processor& ours, Processor& peer, Processor* before, int round, Rounds& rounds) {
  Processor* sides[3] = {&ours, &peer, before};
  const int count = before ? 3 : 2;
  double seconds[3] = {0.0, 0.0, 0.0};
  const int first = (round % count + count) % count;
  for (int k = 0; k < count; ++k) {
    const int side = (first + k) % count;
    seconds[side] = secondsOf(signal, *sides[side]);
  }
  rounds.ours.push_back(seconds[0]);
  rounds.peer.push_back(seconds[1]);
  rounds.oursOverPeer.push_back(seconds[0] / seconds[1]);
  if (!before) return;
  rounds.before.push_back(seconds[2]);
  rounds.beforeOverPeer.push_back(seconds[2] / seconds[1]);
  rounds.oursOverBefore.push_back(seconds[0] / seconds[2]);
}

// ---- callgrind

std::string dumpName(size_t row, char side) { return "row" + std::to_string(row) + side; }

// Under callgrind: each side runs the signal once to settle, then once counted, and the count is
// dumped under the side's name.
int countInstructions(const Options& options) {
  Signal signal(options.seconds, options.block);
  const std::vector<Comparison> rows = comparisons();
  auto count = [&](std::unique_ptr<Processor> processor, const std::string& name) {
    signal.run(*processor);
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    signal.run(*processor);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    CALLGRIND_STOP_INSTRUMENTATION;
  };
  Options baseline = options;
  baseline.plugins = options.baseline;
  for (size_t row = 0; row < rows.size(); ++row) {
    count(rows[row].ours.open(options), dumpName(row, 'a'));
    count(rows[row].peer.open(options), dumpName(row, 'b'));
    if (!options.baseline.empty()) count(rows[row].ours.open(baseline), dumpName(row, 'c'));
  }
  count(copyFloor().open(options), "floor");
  return 0;
}

// Runs this program under callgrind and returns the instructions per frame by dump name;
// empty when valgrind is not there (the reason is printed).
std::map<std::string, double> instructionsPerFrame(const Options& options, int frames) {
  std::map<std::string, double> result;
  const fs::path folder = fs::temp_directory_path() / ("peer_compare_callgrind." + std::to_string(getpid()));
  fs::create_directories(folder);
  std::vector<std::string> command = {"valgrind",
                                      "--tool=callgrind",
                                      "--instr-atstart=no",
                                      "--collect-atstart=no",
                                      "--callgrind-out-file=" + (folder / "callgrind.out").string(),
                                      zel::platform::executablePath(),
                                      "--plugins",
                                      options.plugins,
                                      "--seconds",
                                      std::to_string(options.seconds),
                                      "--block",
                                      std::to_string(options.block),
                                      "--callgrind-child",
                                      folder.string()};
  if (!options.baseline.empty()) command.insert(command.end(), {"--baseline", options.baseline});
  const zel::platform::ProcessResult run = zel::platform::runProcess(command, 1800);
  if (!run.started || run.exitCode != 0) {
    std::printf("(no instruction counts: valgrind %s)\n", run.started ? "failed" : "is not installed");
    if (run.started) std::printf("%s\n", run.output.c_str());
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream file(entry.path());
    std::string line, name;
    double instructions = -1;
    while (std::getline(file, line)) {
      const std::string trigger = "desc: Trigger: Client Request: ";
      if (line.rfind(trigger, 0) == 0) name = line.substr(trigger.size());
      // "totals" is what the dump covers: the counted run.
      if (line.rfind("totals: ", 0) == 0) instructions = std::stod(line.substr(8));
    }
    if (!name.empty() && instructions >= 0) result[name] = instructions / frames;
  }
  fs::remove_all(folder);
  return result;
}

// ---- the check

// Every side loads, runs the signal and gives finite output that is neither silence nor the input
// unchanged: a side that does not sound as stated would be timed doing other work.
int checkSides(const Options& options) {
  Signal signal(options.seconds, options.block);
  std::vector<Side> sides;
  for (const Comparison& row : comparisons()) {
    sides.push_back(row.ours);
    sides.push_back(row.peer);
  }
  int failures = 0;
  std::vector<std::string> checked;
  for (const Side& side : sides) {
    const std::string key = side.name + "|" + side.settings;
    if (std::find(checked.begin(), checked.end(), key) != checked.end()) continue;
    checked.push_back(key);
    std::string fault;
    try {
      auto processor = side.open(options);
      if (processor->inputs() < 1 || processor->outputs() < 1) throw std::runtime_error("no audio ports");
      signal.run(*processor);
      signal.run(*processor);
      // The last block's output against the input it came from.
      const int last = (signal.frames() - 1) / options.block * options.block;
      const int count = signal.frames() - last;
      double energy = 0.0, difference = 0.0;
      for (int c = 0; c < processor->outputs(); ++c)
        for (int i = 0; i < count; ++i) {
          const float y = signal.output(c)[i];
          if (!std::isfinite(y)) throw std::runtime_error("output not finite");
          energy += static_cast<double>(y) * y;
          const double d = y - signal.input(c)[last + i];
          difference += d * d;
        }
      if (energy < 1e-8 * count)
        fault = "output is silence";
      else if (difference < 1e-10 * count)
        fault = "output is the input unchanged";
    } catch (const std::exception& error) {
      fault = error.what();
    }
    std::printf("%-24s %s\n", side.name.c_str(), fault.empty() ? "ok" : ("FAIL: " + fault).c_str());
    if (!fault.empty()) ++failures;
  }
  return failures ? 1 : 0;
}

// ---- the table

int compareAll(const Options& options) {
  Signal signal(options.seconds, options.block);
  const std::vector<Comparison> rows = comparisons();
  std::map<std::string, double> counts;
  if (options.instructions) counts = instructionsPerFrame(options, signal.frames());
  auto instr = [&](const std::string& name) -> std::string {
    auto found = counts.find(name);
    if (found == counts.end()) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", found->second);
    return text;
  };
  auto instrRatio = [&](size_t row, char side, char other) -> std::string {
    auto a = counts.find(dumpName(row, side)), b = counts.find(dumpName(row, other));
    if (a == counts.end() || b == counts.end()) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a->second / b->second);
    return text;
  };

  std::printf(
      "in process: %.0f Hz, blocks of %d frames, %.1f s of the test signal per run, %d rounds, each running\n"
      "ours and the peer one right after the other; ns per frame (median), ratio ours / peer (median of the\n"
      "rounds' ratios, and their middle half), instructions per frame (callgrind); below 1 we are faster\n\n",
      kSampleRate, options.block, options.seconds, options.rounds);
  // Every side is open from the start and the rows take turns round by round, so that each
  // row's rounds spread over the whole run: a stretch of time in which the machine is busy with
  // something else falls on every row alike, and within a round on both sides alike.
  Options baseline = options;
  baseline.plugins = options.baseline;
  std::vector<std::unique_ptr<Processor>> ours, peers, befores;
  for (const Comparison& row : rows) {
    ours.push_back(row.ours.open(options));
    peers.push_back(row.peer.open(options));
    if (!options.baseline.empty()) befores.push_back(row.ours.open(baseline));
  }
  auto floor = copyFloor().open(options);
  // Two rounds to settle (tables built, caches and branch history warm), then the counted ones.
  std::vector<Rounds> results(rows.size());
  std::vector<double> floorTimes;
  for (int round = -2; round < options.rounds; ++round) {
    Rounds settling;
    for (size_t row = 0; row < rows.size(); ++row)
      runRound(signal, *ours[row], *peers[row], befores.empty() ? nullptr : befores[row].get(), round,
               round < 0 ? settling : results[row]);
    const double copy = secondsOf(signal, *floor);
    if (round >= 0) floorTimes.push_back(copy);
  }

  std::printf("%-24s %-22s %8s %8s %6s %11s %9s %9s %6s\n", "ours", "peer", "ours ns", "peer ns", "ratio",
              "ratio q1-q3", "ours ins", "peer ins", "ratio");
  const double perFrame = 1e9 / signal.frames();
  for (size_t row = 0; row < rows.size(); ++row) {
    const Rounds& r = results[row];
    std::printf("%-24s %-22s %8.2f %8.2f %6.2f %5.2f-%-5.2f %9s %9s %6s\n", rows[row].ours.name.c_str(),
                rows[row].peer.name.c_str(), median(r.ours) * perFrame, median(r.peer) * perFrame,
                median(r.oursOverPeer), quantile(r.oursOverPeer, 0.25), quantile(r.oursOverPeer, 0.75),
                instr(dumpName(row, 'a')).c_str(), instr(dumpName(row, 'b')).c_str(),
                instrRatio(row, 'a', 'b').c_str());
  }
  std::printf("%-24s %-22s %8.2f %8s %6s %11s %9s\n", "memcpy floor", "(2 channels)", median(floorTimes) * perFrame, "",
              "", "", instr("floor").c_str());
  if (!options.baseline.empty()) {
    std::printf(
        "\nagainst the plug-ins of %s (before), in the same rounds: ns per frame and ratios\n"
        "(medians), instructions per frame\n\n",
        options.baseline.c_str());
    std::printf("%-24s %-22s %9s %8s %8s %11s %9s %11s %10s %8s %6s\n", "ours", "peer", "before ns", "ours ns",
                "peer ns", "before/peer", "ours/peer", "ours/before", "before ins", "ours ins", "ratio");
    for (size_t row = 0; row < rows.size(); ++row) {
      const Rounds& r = results[row];
      std::printf("%-24s %-22s %9.2f %8.2f %8.2f %11.2f %9.2f %11.2f %10s %8s %6s\n", rows[row].ours.name.c_str(),
                  rows[row].peer.name.c_str(), median(r.before) * perFrame, median(r.ours) * perFrame,
                  median(r.peer) * perFrame, median(r.beforeOverPeer), median(r.oursOverPeer), median(r.oursOverBefore),
                  instr(dumpName(row, 'c')).c_str(), instr(dumpName(row, 'a')).c_str(),
                  instrRatio(row, 'a', 'c').c_str());
    }
  }
  std::printf("\nsettings:\n");
  std::vector<std::string> described;
  for (const Comparison& row : rows)
    for (const Side* side : {&row.ours, &row.peer}) {
      const std::string line = side->name + ": " + side->settings;
      if (std::find(described.begin(), described.end(), line) != described.end()) continue;
      described.push_back(line);
      std::printf("  %s\n", line.c_str());
    }
  return 0;
}

Options parse(int argc, char** argv) {
  Options options;
  options.plugins = (fs::path(zel::platform::executablePath()).parent_path().parent_path() / "plugins").string();
  for (int i = 1; i < argc; ++i) {
    const std::string item = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(item + " needs a value");
      return argv[++i];
    };
    if (item == "--plugins")
      options.plugins = value();
    else if (item == "--baseline")
      options.baseline = value();
    else if (item == "--rounds")
      options.rounds = std::max(1, std::stoi(value()));
    else if (item == "--seconds")
      options.seconds = std::stod(value());
    else if (item == "--block")
      options.block = std::max(1, std::stoi(value()));
    else if (item == "--no-instructions")
      options.instructions = false;
    else if (item == "--check")
      options.check = true;
    else if (item == "--callgrind-child")
      options.callgrindChild = value();
    else
      throw std::runtime_error("unknown option '" + item + "'");
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    if (!options.callgrindChild.empty()) return countInstructions(options);
    if (options.check) return checkSides(options);
    return compareAll(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "peer_compare: %s\n", error.what());
    return 1;
  }
}
