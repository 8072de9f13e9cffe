// The four effects in a real DAW: Ardour 7 without a display (ardour7-lua, its dummy audio
// backend), which finds them through its LV2 support alone. A session with each effect on a
// track, settings on every effect (a switch among them), Filtrix's Cutoff automated, a tempo of
// 140 BPM that Pulsegate follows; an export, the session saved, loaded again in a new process
// and exported again. The two exports are the same, every setting reads back, each plug-in's
// presets are listed, and the export equals zelhost render of the same input and settings.
//
// Ardour has no audio import in Lua: the session records its backend's input (silence) on every
// track, and the test puts its own signal in the recorded files. The steps are in session.lua.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/test_signal.h"
#include "tests/lv2/lv2_test_support.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
// Ardour's period: its blocks, and zelhost's. Ringwarp's LFO and Pulsegate's gate step once per
// block, so the two hosts must cut the audio alike for the same samples.
constexpr int kPeriod = 512;
constexpr double kRecordSeconds = 3.0;
constexpr int64_t kExportFrames = 2 * kRate;
// Ardour's own ramp of a track's gain after the track is switched on is over by then; from here
// on the path from the region to the export is unity gain.
constexpr int64_t kTransparentFrom = 8192;
// Filtrix's Cutoff, in Hz, holds its first value until here, then moves to its last at the end.
constexpr int64_t kCutoffMovesAt = kRate / 2;
constexpr float kCutoffHeld = 2000.0f, kCutoffLast = 12000.0f;
constexpr double kSessionBpm = 140.0;
// Ardour runs a few periods on silence between switching the tracks on and the export's first
// frame (export preroll 0): the effects' lead-in, found by matching, at most this many periods.
constexpr int kMostLeadInPeriods = 16;
// A crash of Ardour itself, or a second export whose lead-in came out a period longer or shorter
// than the first's, is tried again, this many times in all.
constexpr int kAttempts = 5;
// The export format (a preset of the test's own): WAV, 32-bit float, no dither, no normalising.
const char* const kExportPreset = "6a1f0f0e-5d7c-4b8e-9a51-3c2f7e0d1a01";

// A setting of a control port, in the port's unit as Ardour sets it, and as zelhost's --set
// says the same.
struct Setting {
  std::string symbol;
  float value;
  std::string zelhost;
};

struct TrackCase {
  std::string effect;  // also the track's name, capitalised
  int inputs;
  std::vector<Setting> settings;
};

// What each track's effect is set to, in the ports' units; the switches are Filtrix's filter type
// (band pass), Ringwarp's LFO waveform (rising saw) and mode (stereo) and Pulsegate's resolution
// (eighths).
const std::vector<TrackCase>& trackCases() {
  static const std::vector<TrackCase> kCases = {
      {"filtrix",
       2,
       {{"resnance", 60.0f, "Resonance=60 %"},
        {"overdrve", 12.0f, "Overdrive=12 dB"},
        {"type", 1.0f, "Filter type=Band pass"}}},
      {"ringwarp",
       2,
       {{"dco_freq", 2300.0f, "DCO frequency=2300 Hz"},
        {"lfo_waveform", 2.0f, "LFO waveform=Rising saw"},
        {"mode", 1.0f, "Mode=Stereo"}}},
      {"pulsegate", 2, {{"resolution", 3.0f, "Resolution=1/8 note"}, {"intensity", 160.0f, "Intensity=160 %"}}},
      {"panswirl", 1, {{"sweep_time", 100.0f, "Sweep time=100 ms"}, {"range", 76.5f, "Depth=76.5 cents"}}},
  };
  return kCases;
}

std::string trackName(const std::string& effect) {
  std::string name = effect;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

uint32_t portIndex(const zel::lv2::BridgeTable& table, const std::string& symbol) {
  for (uint32_t index = 0; index < table.ports.size(); ++index)
    if (table.ports[index].symbol == symbol) return index;
  ADD_FAILURE() << table.uri << " has no port " << symbol;
  return 0;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// What session.lua printed on its "zel: " lines, by the first word.
std::multimap<std::string, std::vector<std::string>> reportOf(const std::string& output) {
  std::multimap<std::string, std::vector<std::string>> report;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("zel: ", 0) != 0) continue;
    std::istringstream words(line.substr(5));
    std::string key, word;
    words >> key;
    std::vector<std::string> rest;
    while (words >> word) rest.push_back(word);
    report.emplace(key, rest);
  }
  return report;
}

// Ardour's files in a folder of the test's own: its configuration, with the scanners of the
// other plug-in standards pointed at an empty folder and not run at start, no fades at the
// transport's start and stop, no flush-to-zero of denormals, no export preroll; the export format.
class ArdourHome {
 public:
  explicit ArdourHome(const fs::path& folder) : folder_(folder) {
    fs::create_directories(config() / "export");
    fs::create_directories(empty());
    std::ofstream(config() / "config") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
                                       << option("plugin-path-vst", empty().string())
                                       << option("plugin-path-lxvst", empty().string())
                                       << option("plugin-path-vst3", empty().string())
                                       << option("discover-plugins-on-start", "0") << option("use-transport-fades", "0")
                                       << option("denormal-model", "DenormalNone") << option("export-preroll", "0")
                                       << "  </Config>\n</Ardour>\n";
    std::ofstream(config() / "export" / "zel-test.preset")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExportPreset id=\"" << kExportPreset
        << "\" name=\"Zel test\">\n"
           "  <ExportFormat id=\"20b4ab09-6452-4cb3-bd66-b921cdbd2942\"/>\n"
           "  <ExportFilename>\n    <Folder relative=\"1\" path=\"export\"/>\n"
           "    <Field name=\"label\" enabled=\"0\"/>\n    <Field name=\"session\" enabled=\"0\"/>\n"
           "    <Field name=\"snapshot\" enabled=\"0\"/>\n    <Field name=\"timespan\" enabled=\"0\"/>\n"
           "    <Field name=\"revision\" enabled=\"0\"/>\n    <Field name=\"time\" enabled=\"0\" value=\"T_None\"/>\n"
           "    <Field name=\"date\" enabled=\"0\" value=\"D_None\"/>\n  </ExportFilename>\n</ExportPreset>\n";
  }

  // ardour7-lua running session.lua's step, with LV2_PATH our bundles and the LV2 vocabularies.
  std::vector<std::string> command(const std::string& step, const std::string& settings) const {
    const std::string home = folder_.string();
    return {"env",
            "HOME=" + home,
            "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
            "XDG_CACHE_HOME=" + (folder_ / "cache").string(),
            "XDG_DATA_HOME=" + (folder_ / "data").string(),
            "LV2_PATH=" + zel::lv2test::bundlesAndSystemLv2Path(),
            "LXVST_PATH=" + empty().string(),
            "VST_PATH=" + empty().string(),
            "VST3_PATH=" + empty().string(),
            "ardour7-lua",
            std::string(ZEL_SOURCE_DIR) + "/tests/ardour/session.lua",
            step,
            settings};
  }
  fs::path scanLog() const { return config() / "plugin_metadata" / "scan_log"; }

 private:
  static std::string option(const std::string& name, const std::string& value) {
    return "    <Option name=\"" + name + "\" value=\"" + value + "\"/>\n";
  }
  fs::path config() const { return folder_ / "config" / "ardour7"; }
  fs::path empty() const { return folder_ / "no-plugins"; }
  fs::path folder_;
};

// Everything the tests check, made once: the three steps, their reports, the exports, and the
// lead-in of each export.
struct SessionRun {
  std::string error;  // empty when every step ran
  fs::path folder;
  std::multimap<std::string, std::vector<std::string>> built, reloaded;
  zel::host::AudioData input;  // the signal in the recorded files, stereo
  zel::host::AudioData first, second;
  int64_t firstLeadIn = -1, secondLeadIn = -1;
  std::string scanLog;
  std::vector<std::string> attempts;  // a line for each step tried again, and why
};

// zelhost render of a track's input after `leadIn` frames of silence, with the track's
// settings, the held Cutoff and a tempo where the effect has them, in their units.
zel::host::AudioData renderOf(const SessionRun& run, const TrackCase& track, int64_t leadIn, double bpm = kSessionBpm) {
  const fs::path folder = run.folder / "renders";
  fs::create_directories(folder);
  zel::host::AudioData input;
  input.sampleRate = run.input.sampleRate;
  input.channels = track.inputs;
  input.samples.assign(static_cast<size_t>(leadIn * track.inputs), 0.0f);
  for (int64_t frame = 0; frame < run.input.frames(); ++frame)
    for (int channel = 0; channel < track.inputs; ++channel)
      input.samples.push_back(run.input.samples[static_cast<size_t>(frame * 2 + channel)]);
  const std::string in = (folder / (track.effect + "-in.wav")).string();
  const std::string out = (folder / (track.effect + "-out.wav")).string();
  zel::host::writeAudioFile(in, input);

  std::vector<std::string> render = {
      "render", zel::test::pluginPath(track.effect), in, out, "--block", std::to_string(kPeriod)};
  for (const Setting& setting : track.settings) render.insert(render.end(), {"--set", setting.zelhost});
  if (track.effect == "filtrix") render.insert(render.end(), {"--set", "Cutoff=" + number(kCutoffHeld) + " Hz"});
  if (track.effect == "pulsegate") render.insert(render.end(), {"--set", "Tempo=" + number(bpm) + " BPM"});
  const auto result = zel::test::runZelhost(render);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return zel::test::readAudio(out);
}

// The first frame from `from` on where a track's two channels in the export differ from the
// render (shifted by the lead-in), or -1 where they are the same numbers up to `to`. Equal as
// numbers: Ardour adds each track into the bus's cleared buffer, and 0 + -0 is +0.
int64_t firstDifference(const zel::host::AudioData& exported, size_t track, const zel::host::AudioData& render,
                        int64_t leadIn, int64_t from, int64_t to) {
  for (int64_t frame = from; frame < to; ++frame)
    for (int channel = 0; channel < 2; ++channel) {
      const float a = exported.samples[static_cast<size_t>(frame * exported.channels + 2 * track + channel)];
      const float b = render.samples[static_cast<size_t>((leadIn + frame) * render.channels + channel)];
      if (a != b) return frame;
    }
  return -1;
}

// The lead-in, in whole periods, after which Ringwarp's carrier in the export is the render's:
// the carrier runs freely, so one period more or less shows.
int64_t leadInOf(const SessionRun& run, const zel::host::AudioData& exported) {
  const auto ringwarp = std::find_if(trackCases().begin(), trackCases().end(),
                                     [](const TrackCase& track) { return track.effect == "ringwarp"; });
  const size_t track = static_cast<size_t>(ringwarp - trackCases().begin());
  for (int periods = 0; periods <= kMostLeadInPeriods; ++periods) {
    const int64_t leadIn = int64_t{periods} * kPeriod;
    const auto render = renderOf(run, *ringwarp, leadIn);
    if (firstDifference(exported, track, render, leadIn, kTransparentFrom, kExportFrames) < 0) return leadIn;
  }
  return -1;
}

std::string settingsFile(const SessionRun& run) {
  std::ostringstream lua;
  lua << "return {\n  rate = " << kRate << ", period = " << kPeriod << ", name = \"zel\", folder = \""
      << (run.folder / "zel").string() << "\",\n  exportPreset = \"" << kExportPreset << "\", exportFolder = \""
      << (run.folder / "export").string() << "\", exportStart = 0, exportEnd = " << kExportFrames
      << ",\n  recordSeconds = " << kRecordSeconds << ", bpm = " << kSessionBpm << ",\n  effects = {\n";
  for (const TrackCase& track : trackCases()) {
    const auto table = zel::lv2test::bundleTable(zel::lv2test::bundlePath(track.effect));
    lua << "    { track = \"" << trackName(track.effect) << "\", uri = \"" << table.uri
        << "\", inputs = " << track.inputs << ",\n      settings = {";
    for (const Setting& setting : track.settings)
      lua << " { port = " << portIndex(table, setting.symbol) << ", value = " << number(setting.value) << " },";
    lua << " },\n";
    if (track.effect == "filtrix")
      lua << "      automation = { port = " << portIndex(table, "cutoff") << ", points = { { 0, " << number(kCutoffHeld)
          << " }, { " << kCutoffMovesAt << ", " << number(kCutoffHeld) << " }, { " << kExportFrames << ", "
          << number(kCutoffLast) << " } } },\n";
    lua << "    },\n";
  }
  lua << "  },\n}\n";
  const fs::path path = run.folder / "settings.lua";
  std::ofstream(path) << lua.str();
  return path.string();
}

// Puts the signal into the files the record step made: each track's take, channel by channel
// (names end in %L and %R, a mono take's in neither), as long as the take.
std::string replaceTakes(SessionRun& run) {
  std::vector<fs::path> takes;
  for (const auto& entry : fs::recursive_directory_iterator(run.folder / "zel" / "interchange"))
    if (entry.path().extension() == ".wav") takes.push_back(entry.path());
  if (takes.size() != 7) return "the record step left " + std::to_string(takes.size()) + " takes, not 7";
  const int64_t frames = zel::test::readAudio(takes.front().string()).frames();
  if (frames < kExportFrames) return "the takes are " + std::to_string(frames) + " frames long, too short";
  const zel::host::AudioData signal = zel::host::makeTestSignal(static_cast<double>(frames) / kRate + 1.0, kRate);
  run.input.sampleRate = kRate;
  run.input.channels = 2;
  run.input.samples.assign(signal.samples.begin(), signal.samples.begin() + frames * 2);
  for (const fs::path& take : takes) {
    const std::string name = take.stem().string();
    const int channel = name.size() > 2 && name.substr(name.size() - 2) == "%R" ? 1 : 0;
    zel::host::AudioData mono;
    mono.sampleRate = kRate;
    mono.channels = 1;
    for (int64_t frame = 0; frame < frames; ++frame)
      mono.samples.push_back(run.input.samples[static_cast<size_t>(frame * 2 + channel)]);
    zel::host::writeAudioFile(take.string(), mono);
  }
  return "";
}

// Runs a step until Ardour ends it without crashing, from a copy of the session as it was before
// the step and without the step's export at every attempt; returns the step's output, or an
// empty text with `run.error` set.
std::string runStep(SessionRun& run, const ArdourHome& home, const std::string& step, const std::string& settings,
                    const std::string& exportName = "",
                    const std::function<std::string(const std::string&)>& retryFor = {}) {
  const fs::path session = run.folder / "zel", before = run.folder / ("zel-before-" + step);
  if (fs::exists(session)) fs::copy(session, before, fs::copy_options::recursive);
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (attempt > 1) {
      fs::remove_all(session);
      if (!exportName.empty()) fs::remove_all(run.folder / "export" / exportName);
      if (fs::exists(before)) fs::copy(before, session, fs::copy_options::recursive);
    }
    const auto result = zel::platform::runProcess(home.command(step, settings), 120);
    if (!result.started || result.timedOut) {
      run.error = step + ": ardour7-lua " + (result.started ? "did not end within 120 s" : "did not start") + "\n" +
                  result.output;
      return "";
    }
    if (result.crashed) {
      run.attempts.push_back(step + " attempt " + std::to_string(attempt) + ": Ardour crashed (signal " +
                             std::to_string(result.exitCode) + ")");
      continue;
    }
    if (result.exitCode != 0) {
      run.error = step + ": ardour7-lua failed (exit " + std::to_string(result.exitCode) + ")\n" + result.output;
      return "";
    }
    const std::string why = retryFor ? retryFor(result.output) : "";
    if (why.empty()) return result.output;
    run.attempts.push_back(step + " attempt " + std::to_string(attempt) + ": " + why);
  }
  run.error = step + ": no attempt of " + std::to_string(kAttempts) + " came through:";
  for (const std::string& line : run.attempts) run.error += "\n  " + line;
  return "";
}

zel::host::AudioData exportOf(const SessionRun& run, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(run.folder / "export" / name))
    if (entry.path().extension() == ".wav") return zel::host::readAudioFile(entry.path().string());
  return {};
}

const SessionRun& sessionRun() {
  static const SessionRun run = [] {
    SessionRun made;
    made.folder = zel::test::scratchDirectory();
    const ArdourHome home(made.folder / "home");
    const std::string settings = settingsFile(made);
    if (runStep(made, home, "record", settings).empty()) return made;
    made.error = replaceTakes(made);
    if (!made.error.empty()) return made;

    const std::string built = runStep(made, home, "build", settings, "first");
    if (built.empty()) return made;
    made.built = reportOf(built);
    made.first = exportOf(made, "first");
    made.firstLeadIn = leadInOf(made, made.first);
    if (made.firstLeadIn < 0) {
      made.error = "the first export matches no render with a lead-in of up to " + std::to_string(kMostLeadInPeriods) +
                   " periods";
      return made;
    }
    const std::string reloaded = runStep(made, home, "reload", settings, "second", [&](const std::string&) {
      made.second = exportOf(made, "second");
      made.secondLeadIn = leadInOf(made, made.second);
      if (made.secondLeadIn == made.firstLeadIn || made.secondLeadIn < 0) return std::string();
      return "Ardour ran " + std::to_string(made.secondLeadIn / kPeriod) + " periods before the second export, " +
             std::to_string(made.firstLeadIn / kPeriod) + " before the first";
    });
    if (reloaded.empty()) return made;
    made.reloaded = reportOf(reloaded);
    made.scanLog = zel::test::readFile(home.scanLog().string());
    return made;
  }();
  return run;
}

class ArdourSession : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sessionRun().error.empty()) << sessionRun().error; }
  const SessionRun& run() const { return sessionRun(); }
};

// Ardour found each effect as an LV2 plug-in of our bundles; its scanners of the other standards
// ran on nothing (their paths are an empty folder), so none of them saw our libraries.
TEST_F(ArdourSession, FindsTheEffectsThroughLv2AloneAndNoOtherScannerSeesOurLibraries) {
  for (const TrackCase& track : trackCases()) {
    const std::string uri = zel::lv2test::effect(track.effect).uri;
    bool found = false;
    for (const auto& [key, words] : run().built)
      if (key == "plugin" && words.size() == 2 && words[0] == trackName(track.effect)) found = words[1] == uri;
    EXPECT_TRUE(found) << trackName(track.effect) << " does not hold " << uri;
  }
  ASSERT_FALSE(run().scanLog.empty()) << "Ardour wrote no scan log";
  std::istringstream log(run().scanLog);
  std::string line;
  while (std::getline(log, line)) {
    if (line.find("<PluginScanLogEntry") == std::string::npos) continue;
    EXPECT_TRUE(line.find("type=\"LV2\"") != std::string::npos || line.find("type=\"LADSPA\"") != std::string::npos)
        << "a scan of another standard: " << line;
    if (line.find("type=\"LV2\"") == std::string::npos) {
      EXPECT_EQ(line.find(zel::lv2test::bundleFolder()), std::string::npos) << line;
    }
  }
}

// Every setting and the automation read back after the session was saved and loaded again as
// the first process set them; the tempo too.
TEST_F(ArdourSession, EverySettingReadsBackInTheReloadedSession) {
  for (const TrackCase& track : trackCases()) {
    const auto table = zel::lv2test::bundleTable(zel::lv2test::bundlePath(track.effect));
    for (const Setting& setting : track.settings) {
      const std::string port = std::to_string(portIndex(table, setting.symbol));
      for (const auto* report : {&run().built, &run().reloaded}) {
        int seen = 0;
        for (const auto& [key, words] : *report) {
          if (key != "value" || words.size() != 3 || words[0] != trackName(track.effect) || words[1] != port) continue;
          ++seen;
          EXPECT_EQ(std::stof(words[2]), setting.value)
              << trackName(track.effect) << " " << setting.symbol << (report == &run().built ? " as set" : " reloaded");
        }
        EXPECT_EQ(seen, 1) << trackName(track.effect) << " " << setting.symbol;
      }
    }
  }
  const auto automationOf = [](const std::multimap<std::string, std::vector<std::string>>& report) {
    std::vector<std::vector<std::string>> points;
    const auto range = report.equal_range("automation");
    for (auto it = range.first; it != range.second; ++it) points.push_back(it->second);
    return points;
  };
  const std::vector<std::vector<std::string>> expected = {
      {"Filtrix", "0", number(kCutoffHeld)},
      {"Filtrix", std::to_string(kCutoffMovesAt), number(kCutoffHeld)},
      {"Filtrix", std::to_string(kExportFrames), number(kCutoffLast)}};
  EXPECT_EQ(automationOf(run().built), expected);
  EXPECT_EQ(automationOf(run().reloaded), expected);
  const auto state = run().reloaded.find("automation-state");
  ASSERT_NE(state, run().reloaded.end());
  EXPECT_EQ(state->second, (std::vector<std::string>{"Filtrix", std::to_string(4)})) << "not played (Play is 4)";
  const auto bpm = run().reloaded.find("bpm");
  ASSERT_NE(bpm, run().reloaded.end());
  EXPECT_EQ(std::stod(bpm->second.at(0)), kSessionBpm);
}

// Ardour lists a preset for every distinct program of each effect (programs that are alike are
// one preset), each under a label of its own, in the reloaded session too.
TEST_F(ArdourSession, ListsEachDistinctProgramAsAPresetOfItsOwnLabel) {
  const std::map<std::string, size_t> kDistinctPrograms = {
      {"filtrix", 1}, {"ringwarp", 5}, {"pulsegate", 5}, {"panswirl", 1}};
  for (const TrackCase& track : trackCases()) {
    for (const auto* report : {&run().built, &run().reloaded}) {
      std::vector<std::string> labels;
      const auto range = report->equal_range("preset");
      for (auto it = range.first; it != range.second; ++it) {
        if (it->second.empty() || it->second[0] != trackName(track.effect)) continue;
        std::string label;
        for (size_t word = 1; word < it->second.size(); ++word) label += (word > 1 ? " " : "") + it->second[word];
        labels.push_back(label);
      }
      EXPECT_EQ(labels.size(), kDistinctPrograms.at(track.effect)) << trackName(track.effect);
      std::sort(labels.begin(), labels.end());
      EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end())
          << trackName(track.effect) << ": two presets share a label";
    }
  }
}

// Both exports hold every track on its own two channels of the master bus, sample for sample
// the same.
TEST_F(ArdourSession, TheExportOfTheReloadedSessionIsTheFirstOne) {
  EXPECT_EQ(run().first.channels, static_cast<int>(2 * trackCases().size()));
  EXPECT_EQ(run().first.frames(), kExportFrames);
  EXPECT_EQ(run().second.channels, run().first.channels);
  EXPECT_TRUE(zel::lv2test::sameSamples(run().first.samples, run().second.samples));
}

// From the end of Ardour's gain ramp on, each track of the export is zelhost's render of the
// same input and settings, to the last bit, with the effect's lead-in on silence before it;
// Filtrix's up to where its Cutoff starts to move, and from there on it no longer is. Pulsegate
// gates at the session's tempo, not at its own.
TEST_F(ArdourSession, EachTrackIsZelhostRenderOfTheSameInputAndSettings) {
  std::cout << "lead-in: " << run().firstLeadIn << " frames (" << run().firstLeadIn / kPeriod << " periods of "
            << kPeriod << ")\n";
  for (const std::string& line : run().attempts) std::cout << "tried again: " << line << "\n";
  for (size_t index = 0; index < trackCases().size(); ++index) {
    const TrackCase& track = trackCases()[index];
    const auto render = renderOf(run(), track, run().firstLeadIn);
    const int64_t end = track.effect == "filtrix" ? kCutoffMovesAt : kExportFrames;
    EXPECT_EQ(firstDifference(run().first, index, render, run().firstLeadIn, kTransparentFrom, end), -1)
        << trackName(track.effect) << " differs from zelhost's render at this export frame";
    if (track.effect == "filtrix") {
      EXPECT_GE(firstDifference(run().first, index, render, run().firstLeadIn, kCutoffMovesAt, kExportFrames), 0)
          << "the automated Cutoff did not change the sound";
    }
  }
  const auto pulsegate = std::find_if(trackCases().begin(), trackCases().end(),
                                      [](const TrackCase& track) { return track.effect == "pulsegate"; });
  const auto own = renderOf(run(), *pulsegate, run().firstLeadIn, 80.0);
  EXPECT_GE(firstDifference(run().first, static_cast<size_t>(pulsegate - trackCases().begin()), own, run().firstLeadIn,
                            kTransparentFrom, kExportFrames),
            0)
      << "Pulsegate at 80 BPM sounds as at the session's 140";
}

}  // namespace
