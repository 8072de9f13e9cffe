// zelhost analyze: measures what an effect does to steady sines (host/analysis/) and writes the
// figure as a PNG picture and, when asked, as CSV. The settings are made as for render; a sweep
// measures once per value of one parameter and draws the runs together.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "host/analysis/measurements.h"
#include "host/audio_file.h"
#include "host/zelhost/commands.h"
#include "platform/image.h"

namespace zelhost {

const Command kAnalyzeCommand = {
    "analyze",
    "PLUGIN --mode response|gain|harmonics --plot OUT.png [--csv OUT.csv] [--program N] [--set PARAM=VALUE]... "
    "[--sweep PARAM=V1,V2,...] [--rate HZ] [--level DBFS] [--frequency HZ] [--duration SECONDS]",
    "Measure what an effect does to steady sines and plot it: response, gain over time, harmonics.",
    "Every measurement feeds steady sines (the same into every input) to fresh instances, set up as\n"
    "for render (--program, then --set), and draws each output channel; outputs that give the same\n"
    "curve are drawn once. The settings are in the picture's title.\n"
    "\n"
    "modes:\n"
    "  response   magnitude (dB) and phase of each output for sines 24 per octave from 20 Hz to\n"
    "             20 kHz, each measured once the output settles; settings whose output never\n"
    "             settles (it varies with time) are averaged over a stated window, and the\n"
    "             picture says so. Default level -30 dBFS.\n"
    "  gain       the gain (output RMS over input RMS, one cycle at a time) and pitch (cents from\n"
    "             the input, between zero crossings) of each output over time, for a sine from\n"
    "             its first sample on: a gate's shape, a vibrato's pitch. --frequency 0 feeds a\n"
    "             constant instead and shows the output's frequency in hertz: a ring modulator's\n"
    "             carrier. Default 1000 Hz at -12 dBFS for 2 seconds.\n"
    "  harmonics  the spectrum (dBFS) of each output for a sine of a whole number of cycles in a\n"
    "             window of a second or more, and its harmonics relative to the fundamental, with\n"
    "             the total harmonic distortion. Default 1000 Hz at -6 dBFS.\n"
    "\n"
    "options:\n"
    "  --mode MODE           response, gain or harmonics\n"
    "  --plot OUT.png        the picture\n"
    "  --csv OUT.csv         the same numbers as a table: a column for x, one per curve\n"
    "  --program N           select program N first\n"
    "  --set PARAM=VALUE     set a parameter (after --program), as for render; may be repeated\n"
    "  --sweep PARAM=V1,...  measure once for each value (up to 8) of PARAM, set last; a unit after\n"
    "                        the last value goes for all (\"Resonance=0,50,90 %\")\n"
    "  --rate HZ             the sample rate, 1000 to 768000, default 44100\n"
    "  --level DBFS          the sine's peak level, -120 to 20 dBFS\n"
    "  --frequency HZ        gain and harmonics: the sine's frequency, below half the rate\n"
    "  --duration SECONDS    gain: how long, up to 600 seconds\n"
    "\n"
    "The files appear only when complete. Example:\n"
    "  zelhost analyze build/native/plugins/filtrix.so --mode response --set \"Slope=12 dB\"\n"
    "      --set \"Cutoff=1000 Hz\" --sweep \"Resonance=0,50,80 %\" --plot lowpass.png --csv lowpass.csv\n",
    runAnalyze};

namespace {

enum class Mode { kResponse, kGain, kHarmonics };

struct Sweep {
  std::string key;
  std::vector<std::string> values;  // as --set takes them: "0.5", "50 %"
};

constexpr size_t kMostSweepValues = 8;

// PARAM=V1,V2,... with an optional unit after the last value, which then goes for every value:
// "Resonance=0,50,90 %".
Sweep parseSweep(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
    throw UsageError("--sweep takes PARAM=V1,V2,..., not '" + text + "'");
  Sweep sweep{text.substr(0, equals), {}};
  std::stringstream values(text.substr(equals + 1));
  for (std::string value; std::getline(values, value, ',');) {
    value = zel::host::trimmed(value);
    if (value.empty()) throw UsageError("--sweep " + text + ": a value is missing");
    sweep.values.push_back(value);
  }
  if (sweep.values.empty() || sweep.values.size() > kMostSweepValues)
    throw UsageError("--sweep takes 1 to 8 values, not " + std::to_string(sweep.values.size()));
  std::string& last = sweep.values.back();
  char* end = nullptr;
  std::strtod(last.c_str(), &end);
  const std::string unit = end != last.c_str() ? zel::host::trimmed(end) : "";
  if (!unit.empty())
    for (size_t i = 0; i + 1 < sweep.values.size(); ++i) {
      char* valueEnd = nullptr;
      std::strtod(sweep.values[i].c_str(), &valueEnd);
      if (valueEnd != sweep.values[i].c_str() && zel::host::trimmed(valueEnd).empty()) sweep.values[i] += " " + unit;
    }
  return sweep;
}

// The settings line of the title: the program, each parameter the command line set, the rate.
std::string describeSettings(zel::host::PluginInstance& instance, const std::vector<ParameterSetting>& settings,
                             double rate) {
  std::string text = "program " + std::to_string(instance.program()) + " '" +
                     zel::host::fromWesternCodePage(instance.programName()) + "'";
  std::vector<int32_t> described;
  for (const ParameterSetting& setting : settings) {
    const int32_t index = findSettingParameter(instance, setting.key, "--set");
    if (std::find(described.begin(), described.end(), index) != described.end()) continue;
    described.push_back(index);
    text += (described.size() == 1 ? "; " : ", ") + describeParameter(instance, index, rate);
  }
  char rateText[32];
  std::snprintf(rateText, sizeof rateText, "; %g Hz", rate);
  return text + rateText;
}

// A result file whose temporary is made up front, so that an unwritable place fails before the
// measurement starts; nothing half-written remains whatever happens later.
std::unique_ptr<zel::host::OutputFile> prepareOutput(const std::string& path) {
  auto file = std::make_unique<zel::host::OutputFile>(path);
  if (!std::ofstream(file->temporaryPath(), std::ios::binary))
    throw zel::host::HostError(path + ": cannot write the file");
  return file;
}

}  // namespace

int runAnalyze(Arguments& arguments) {
  std::vector<std::string> positional;
  std::optional<Mode> mode;
  std::optional<std::string> plotPath, csvPath;
  std::optional<int32_t> program;
  std::vector<ParameterSetting> settings;
  std::optional<Sweep> sweep;
  int32_t rate = 44100;
  std::optional<float> level, frequency, duration;
  while (!arguments.empty()) {
    const std::string item = arguments.take();
    if (item == "--mode") {
      const std::string name = arguments.valueOf(item);
      if (name == "response")
        mode = Mode::kResponse;
      else if (name == "gain")
        mode = Mode::kGain;
      else if (name == "harmonics")
        mode = Mode::kHarmonics;
      else
        throw UsageError("unknown mode '" + name + "': response, gain or harmonics");
    } else if (item == "--plot") {
      plotPath = arguments.valueOf(item);
    } else if (item == "--csv") {
      csvPath = arguments.valueOf(item);
    } else if (item == "--program") {
      program = parseInteger(arguments.valueOf(item), "--program");
    } else if (item == "--set") {
      settings.push_back(parseSetting(arguments.valueOf(item)));
    } else if (item == "--sweep") {
      sweep = parseSweep(arguments.valueOf(item));
    } else if (item == "--rate") {
      rate = parseInteger(arguments.valueOf(item), "--rate");
    } else if (item == "--level") {
      level = parseFiniteFloat(arguments.valueOf(item), "--level");
    } else if (item == "--frequency") {
      frequency = parseFiniteFloat(arguments.valueOf(item), "--frequency");
    } else if (item == "--duration") {
      duration = parseFiniteFloat(arguments.valueOf(item), "--duration");
    } else if (item.size() > 1 && item[0] == '-') {
      throw UsageError("unknown option '" + item + "'");
    } else {
      positional.push_back(item);
    }
  }
  if (positional.size() != 1) throw UsageError(positional.empty() ? "PLUGIN is missing" : "analyze takes one PLUGIN");
  if (!mode) throw UsageError("--mode is missing: response, gain or harmonics");
  if (!plotPath) throw UsageError("--plot OUT.png is missing");
  // One file for both would be committed twice, the table over the picture.
  const auto where = [](const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path(path) : resolved;
  };
  if (csvPath && where(*csvPath) == where(*plotPath))
    throw UsageError("--csv and --plot name the same file, '" + *csvPath + "'");
  if (rate < 1000 || rate > 768000) throw UsageError("--rate must be 1000 to 768000 Hz, not " + std::to_string(rate));
  if (level && (*level < -120 || *level > 20)) throw UsageError("--level must be -120 to 20 dBFS");
  if (frequency && *mode == Mode::kResponse) throw UsageError("--frequency is for the gain and harmonics modes");
  if (duration && *mode != Mode::kGain) throw UsageError("--duration is for the gain mode");
  const double lowestFrequency = *mode == Mode::kGain ? 0.0 : 1.0;
  if (frequency && (*frequency < lowestFrequency || *frequency >= rate / 2.0))
    throw UsageError("--frequency must be " + std::string(*mode == Mode::kGain ? "0" : "1") + " Hz or more and below " +
                     "half the sample rate (" + std::to_string(rate / 2) + " Hz)");
  if (duration && (*duration <= 0 || *duration > 600))
    throw UsageError("--duration must be more than 0 and at most 600 seconds");
  const std::string& pluginPath = positional[0];

  const std::unique_ptr<zel::host::OutputFile> plotFile = prepareOutput(*plotPath);
  const std::unique_ptr<zel::host::OutputFile> csvFile = csvPath ? prepareOutput(*csvPath) : nullptr;

  const auto library = zel::host::PluginLibrary::open(pluginPath);
  const auto setUp = [&](zel::host::PluginInstance& instance) {
    instance.setSampleRate(static_cast<float>(rate));
    instance.setBlockSize(512);
    applySettings(instance, program, settings, rate);
  };
  // An instance that is never processed, for what the plug-in declares and shows.
  const auto probe = zel::host::PluginInstance::create(library);
  setUp(*probe);
  if (probe->numOutputs() <= 0) throw zel::host::HostError(pluginPath + ": the plug-in has no outputs");
  if (probe->numInputs() <= 0)
    throw zel::host::HostError(pluginPath + ": the plug-in has no inputs to measure through");
  const std::string settingsText = describeSettings(*probe, settings, rate);

  zel::analysis::Subject subject;
  subject.sampleRate = rate;
  subject.outputs = probe->numOutputs();
  // Each value of a sweep is set last, as --set would set it after the others.
  const auto setSwept = [&](zel::host::PluginInstance& instance, size_t run) {
    SettingApplier(instance, rate).apply({sweep->key, sweep->values[run]}, "--sweep");
  };
  if (sweep) {
    const int32_t sweepIndex = findSettingParameter(*probe, sweep->key, "--sweep");
    for (size_t run = 0; run < sweep->values.size(); ++run) {
      setSwept(*probe, run);
      subject.runNames.push_back(describeParameter(*probe, sweepIndex, rate));
    }
  } else {
    subject.runNames.push_back("");
  }
  probe->close();
  subject.makeInstance = [&](size_t run) {
    auto instance = zel::host::PluginInstance::create(library);
    setUp(*instance);
    if (sweep) setSwept(*instance, run);
    return instance;
  };
  ProgressBar progress("measuring", zel::platform::stderrIsTerminal(), 1000);
  subject.progress = [&](double done) { progress.show(static_cast<int64_t>(done * 1000)); };

  const std::string name = std::filesystem::path(pluginPath).filename().string();
  zel::plot::Figure figure;
  if (*mode == Mode::kResponse) {
    figure = zel::analysis::measureResponse(subject, std::pow(10.0, level.value_or(-30) / 20.0));
    figure.title = name + ": frequency response";
  } else if (*mode == Mode::kGain) {
    figure = zel::analysis::measureGain(subject, frequency.value_or(1000), std::pow(10.0, level.value_or(-12) / 20.0),
                                        duration.value_or(2));
    figure.title = name + ": gain and pitch of a steady sine over time";
  } else {
    figure =
        zel::analysis::measureHarmonics(subject, frequency.value_or(1000), std::pow(10.0, level.value_or(-6) / 20.0));
    figure.title = name + ": spectrum of a steady sine";
  }
  progress.finish();
  figure.notes.insert(figure.notes.begin(), settingsText);

  const zel::platform::Image picture = zel::plot::drawFigure(figure);
  std::string error;
  if (!zel::platform::writePng(plotFile->temporaryPath(), picture, error))
    throw zel::host::HostError(*plotPath + ": " + error);
  if (csvFile) zel::plot::writeCsv(figure, csvFile->temporaryPath());
  plotFile->commit();
  if (csvFile) csvFile->commit();

  // How it was measured, and what the measurement found (the picture's notes after the settings).
  for (size_t i = 1; i < figure.notes.size(); ++i) std::printf("%s\n", figure.notes[i].c_str());
  std::printf("wrote %s: %d x %d\n", plotPath->c_str(), picture.width, picture.height);
  if (csvPath) std::printf("wrote %s: %zu rows\n", csvPath->c_str(), figure.x.size());
  return 0;
}

}  // namespace zelhost
