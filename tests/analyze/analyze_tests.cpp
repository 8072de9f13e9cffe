// zelhost analyze as a user runs it: the numbers of its CSV tables against what the effects
// must do (a plain gain exactly; Filtrix's filter and Pulsegate's gate as their settings and
// displays say), the picture it draws, and one-line errors that leave no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zel::test::runZelhost;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A CSV table of numbers under a header row; empty fields read as NaN.
struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<double>> rows;

  size_t column(const std::string& name) const {
    const auto found = std::find(header.begin(), header.end(), name);
    EXPECT_NE(found, header.end()) << "no column '" << name << "'";
    return found == header.end() ? 0 : static_cast<size_t>(found - header.begin());
  }
  std::vector<double> values(const std::string& name) const {
    const size_t index = column(name);
    std::vector<double> result;
    for (const auto& row : rows) result.push_back(row[index]);
    return result;
  }
};

Table readTable(const std::string& path) {
  Table table;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) {
    ADD_FAILURE() << path << " is empty or missing";
    return table;
  }
  std::stringstream names(line);
  for (std::string name; std::getline(names, name, ',');) table.header.push_back(name);
  while (std::getline(in, line)) {
    std::vector<double> row;
    std::stringstream fields(line + ",");
    for (std::string field; std::getline(fields, field, ',');)
      row.push_back(field.empty() ? NAN : std::strtod(field.c_str(), nullptr));
    EXPECT_EQ(row.size(), table.header.size()) << line;
    table.rows.push_back(row);
  }
  return table;
}

// A folder for the run, and the analysis in it: the picture and the table.
struct Analysis {
  explicit Analysis(const std::string& plugin, std::vector<std::string> options)
      : folder(zel::test::scratchDirectory()),
        plot((fs::path(folder) / "plot.png").string()),
        csv((fs::path(folder) / "table.csv").string()) {
    std::vector<std::string> arguments{"analyze", plugin, "--plot", plot, "--csv", csv};
    arguments.insert(arguments.end(), options.begin(), options.end());
    result = runZelhost(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    if (result.exitCode == 0) table = readTable(csv);
  }
  std::string folder, plot, csv;
  zel::platform::ProcessResult result;
  Table table;
};

std::string gainFixture() { return zel::test::fixturePath("analyze_gain"); }

// The frequency at which a falling magnitude curve first passes `level`, between the points
// around it on the logarithmic frequency axis.
double frequencyWhereFallsTo(const std::vector<double>& hertz, const std::vector<double>& decibels, double level) {
  for (size_t i = 1; i < hertz.size(); ++i)
    if (decibels[i - 1] >= level && decibels[i] < level) {
      const double t = (level - decibels[i - 1]) / (decibels[i] - decibels[i - 1]);
      return std::exp(std::log(hertz[i - 1]) + t * (std::log(hertz[i]) - std::log(hertz[i - 1])));
    }
  return NAN;
}

// A curve's value at a frequency, between the points around it (logarithmic axis).
double valueAt(const std::vector<double>& hertz, const std::vector<double>& values, double frequency) {
  const size_t after = static_cast<size_t>(std::upper_bound(hertz.begin(), hertz.end(), frequency) - hertz.begin());
  if (after == 0 || after >= hertz.size()) return NAN;
  const double t =
      (std::log(frequency) - std::log(hertz[after - 1])) / (std::log(hertz[after]) - std::log(hertz[after - 1]));
  return values[after - 1] + t * (values[after] - values[after - 1]);
}

// Filtrix's cutoff parameter for a frequency: the filter's coefficient 2 sin(pi f / rate) is
// 1.9 v^2.
float filtrixCutoffFor(double hertz) {
  return static_cast<float>(std::sqrt(2.0 * std::sin(std::numbers::pi * hertz / 44100.0) / 1.9));
}

double displayedNumber(const std::string& plugin, int32_t index, float value) {
  auto instance = zel::test::openInstance(plugin);
  instance->setSampleRate(44100.0f);
  instance->setParameter(index, value);
  return std::strtod(instance->parameterDisplay(index).c_str(), nullptr);
}

TEST(Analyze, ResponseOfAPlainGainIsFlatAtTheGainWithZeroPhase) {
  // The fixture's gain is 2 x Gain.
  const Analysis run(gainFixture(), {"--mode", "response", "--set", "Gain=0.35"});
  const double expected = 20.0 * std::log10(0.7);
  const std::vector<double> magnitude = run.table.values("magnitude (dB): outputs 1 and 2");
  const std::vector<double> phase = run.table.values("phase (degrees): outputs 1 and 2");
  const std::vector<double> hertz = run.table.values("frequency (Hz)");
  ASSERT_GE(hertz.size(), 230u);
  EXPECT_NEAR(hertz.front(), 20.0, 0.01);
  EXPECT_GT(hertz.back(), 19000.0);
  for (size_t i = 0; i < magnitude.size(); ++i) {
    EXPECT_NEAR(magnitude[i], expected, 0.01) << hertz[i] << " Hz";
    EXPECT_NEAR(phase[i], 0.0, 0.001) << hertz[i] << " Hz";
  }
  EXPECT_FALSE(contains(run.result.output, "does not settle")) << run.result.output;
}

TEST(Analyze, ThePictureOfAFlatResponseHasOneLevelLineInEachPanel) {
  const Analysis run(gainFixture(), {"--mode", "response", "--set", "Gain=0.35"});
  zel::platform::Image picture;
  std::string error;
  ASSERT_TRUE(zel::platform::readPng(run.plot, picture, error)) << error;
  EXPECT_EQ(picture.width, 960);
  // Rows where the curve's blue runs across most of the picture: one short band per panel
  // (the magnitude's line at -3.1 dB and the phase's at 0), each at most 3 pixels high.
  std::vector<int> longRows;
  for (int32_t y = 0; y < picture.height; ++y) {
    int blue = 0;
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint32_t pixel = picture.at(x, y);
      if (int(zel::platform::pixelBlue(pixel)) - int(zel::platform::pixelRed(pixel)) > 60) ++blue;
    }
    if (blue > picture.width * 3 / 4) longRows.push_back(y);
  }
  std::vector<std::vector<int>> bands;
  for (int y : longRows) {
    if (bands.empty() || y != bands.back().back() + 1) bands.emplace_back();
    bands.back().push_back(y);
  }
  ASSERT_EQ(bands.size(), 2u) << "rows with a long blue line: " << longRows.size();
  for (const auto& band : bands) EXPECT_LE(band.size(), 3u) << "a band from row " << band.front();
}

TEST(Analyze, FiltrixLowPassIsThreeDecibelsDownAtTheCutoffItsDisplayShows) {
  // With the first stage's damping at sqrt 2 (Resnance 1 - sqrt(sqrt 2 / (2 - fc))) the 12 dB low
  // pass is a Butterworth filter, 3 dB down at its cutoff. Tolerance: 1.5 % of the frequency;
  // what is left of the difference comes from the digital filter's warping near its cutoff.
  const std::string filtrix = zel::test::pluginPath("filtrix");
  const float cutoff = filtrixCutoffFor(1000.0);
  const double coefficient = 1.9 * double(cutoff) * cutoff;
  const float resonance = static_cast<float>(1.0 - std::sqrt(std::sqrt(2.0) / (2.0 - coefficient)));
  const double displayed = displayedNumber(filtrix, 0, cutoff);
  ASSERT_NEAR(displayed, 1000.0, 1.0);
  const Analysis run(filtrix, {"--mode", "response", "--set", "Slope=0", "--set", "Type=0", "--set",
                               "Cutoff=" + std::to_string(cutoff), "--set", "Resnance=" + std::to_string(resonance)});
  const std::vector<double> hertz = run.table.values("frequency (Hz)");
  const std::vector<double> magnitude = run.table.values("magnitude (dB): outputs 1 and 2");
  ASSERT_FALSE(magnitude.empty());
  // The pass band: the centred panning leaves 0.75 on each side.
  EXPECT_NEAR(magnitude.front(), 20 * std::log10(0.75), 0.02);
  const double corner = frequencyWhereFallsTo(hertz, magnitude, magnitude.front() - 3.0);
  EXPECT_NEAR(corner, displayed, 0.015 * displayed);
}

TEST(Analyze, FiltrixSlopesFallTwelveAndTwentyFourDecibelsAnOctaveWellAboveTheCutoff) {
  // Between 8 and 16 times a 250 Hz cutoff. Tolerance 1 dB an octave: the input smoothing's
  // zero at half the sample rate adds half a decibel there.
  const float cutoff = filtrixCutoffFor(250.0);
  const Analysis run(zel::test::pluginPath("filtrix"), {"--mode", "response", "--set", "Type=0", "--set",
                                                        "Cutoff=" + std::to_string(cutoff), "--sweep", "Slope=0,1"});
  const std::vector<double> hertz = run.table.values("frequency (Hz)");
  const struct {
    const char* column;
    double decibelsPerOctave;
  } slopes[] = {{"magnitude (dB): Slope 12 dB", 12.0}, {"magnitude (dB): Slope 24 dB", 24.0}};
  for (const auto& slope : slopes) {
    const std::vector<double> magnitude = run.table.values(slope.column);
    if (magnitude.empty()) continue;
    const double fall = valueAt(hertz, magnitude, 2000.0) - valueAt(hertz, magnitude, 4000.0);
    EXPECT_NEAR(fall, slope.decibelsPerOctave, 1.0) << slope.column;
  }
}

// A sweep's curves are named by the setting's whole name and its value in its unit, whether the
// sweep gives units or host values: "Resonance 50 %", not "Resnance 50.00000 %".
TEST(Analyze, ACurveIsNamedByItsSettingsWholeNameAndUnit) {
  const std::string filtrix = zel::test::pluginPath("filtrix");
  const Analysis inUnits(
      filtrix, {"--mode", "response", "--set", "Cutoff=1000 Hz", "--sweep", "Resonance=0,50 %", "--rate", "8000"});
  const Analysis hostValues(
      filtrix, {"--mode", "response", "--set", "Cutoff=0.6", "--sweep", "Resnance=0,0.5", "--rate", "8000"});
  for (const char* column : {"magnitude (dB): Resonance 0 %", "magnitude (dB): Resonance 50 %"}) {
    EXPECT_FALSE(inUnits.table.values(column).empty()) << column;
    EXPECT_FALSE(hostValues.table.values(column).empty()) << column;
  }
}

// Panswirl's depth in cents is what it does: the pitch of a steady sine swings that far either
// way (half the swing from its lowest to its highest), whatever the sweep time.
TEST(Analyze, PanswirlsDepthInCentsIsThePitchSwingOfItsVibrato) {
  for (const char* sweep : {"400 ms", "1000 ms"}) {
    const Analysis run(zel::test::pluginPath("panswirl"),
                       {"--mode", "gain", "--frequency", "441", "--duration", "2.5", "--set", "Depth=50 cents", "--set",
                        std::string("Sweep time=") + sweep});
    double lowest = 0.0, highest = 0.0;
    for (double cents : run.table.values("pitch (cents): outputs 1 and 2"))
      if (std::isfinite(cents)) {
        lowest = std::min(lowest, cents);
        highest = std::max(highest, cents);
      }
    EXPECT_NEAR((highest - lowest) / 2.0, 50.0, 1.5) << sweep;
  }
}

TEST(Analyze, PulsegatesSquareGateOpensAndClosesAtThePeriodOfItsTempo) {
  // Factory program 3, "80 BPM square": at 1/1 note the gate's cycle lasts an eighth note of
  // the tempo, open for its first half. Edges within 2 ms (the gain's window is 1 ms).
  const std::string pulsegate = zel::test::pluginPath("pulsegate");
  double bpm;
  {
    auto instance = zel::test::openInstance(pulsegate);
    instance->setProgram(3);
    bpm = instance->getParameter(8) / 1000.0;
  }
  const double period = 60.0 / bpm / 2;
  const Analysis run(pulsegate, {"--mode", "gain", "--program", "3", "--duration", "2"});
  const std::vector<double> seconds = run.table.values("time (s)");
  const std::vector<double> gain = run.table.values("gain (output / input RMS): outputs 1 and 2");
  ASSERT_FALSE(gain.empty());
  const double open = *std::max_element(gain.begin(), gain.end());
  EXPECT_NEAR(open, 0.85 * 2.0, 0.01) << "input level 0.85 times the full intensity's peak gain of 2";
  std::vector<double> rises, falls;
  for (size_t i = 1; i < gain.size(); ++i) {
    if (gain[i - 1] < open / 2 && gain[i] >= open / 2) rises.push_back(seconds[i]);
    if (gain[i - 1] >= open / 2 && gain[i] < open / 2) falls.push_back(seconds[i]);
  }
  ASSERT_GE(rises.size(), 4u);
  ASSERT_GE(falls.size(), 4u);
  for (size_t i = 1; i < rises.size(); ++i) EXPECT_NEAR(rises[i] - rises[i - 1], period, 0.002) << "opening " << i;
  for (double rise : rises) {
    const auto fall = std::upper_bound(falls.begin(), falls.end(), rise);
    if (fall != falls.end()) {
      EXPECT_NEAR(*fall - rise, period / 2, 0.002) << "closing after " << rise << " s";
    }
  }
}

TEST(Analyze, HarmonicsOfAPlainGainStayBelowMinus120Decibels) {
  const Analysis run(gainFixture(), {"--mode", "harmonics", "--set", "Gain=0.35", "--level", "-6"});
  const std::vector<double> hertz = run.table.values("frequency (Hz)");
  const std::vector<double> level = run.table.values("level (dBFS): outputs 1 and 2");
  ASSERT_GT(level.size(), 1000u);
  const size_t fundamental = static_cast<size_t>(std::max_element(level.begin(), level.end()) - level.begin());
  EXPECT_NEAR(hertz[fundamental], 1000.0, 0.5);
  EXPECT_NEAR(level[fundamental], -6.0 + 20 * std::log10(0.7), 0.01);
  for (size_t h = 2; h * fundamental < level.size(); ++h)
    EXPECT_LT(level[h * fundamental], -120.0) << "harmonic " << h << " at " << hertz[h * fundamental] << " Hz";
  EXPECT_TRUE(contains(run.result.output, "THD")) << run.result.output;
}

TEST(Analyze, SettingsWhoseOutputVariesWithTimeAreMeasuredOverAStatedWindow) {
  // Pulsegate's gate keeps changing the gain; at a low rate the run is short.
  const Analysis run(zel::test::pluginPath("pulsegate"), {"--mode", "response", "--rate", "8000"});
  EXPECT_TRUE(contains(run.result.output, "does not settle")) << run.result.output;
  EXPECT_TRUE(contains(run.result.output, "averaged over 1 s from 0.5 s")) << run.result.output;
  const std::vector<double> hertz = run.table.values("frequency (Hz)");
  ASSERT_FALSE(hertz.empty());
  EXPECT_LE(hertz.back(), 0.45 * 8000);
}

TEST(Analyze, BadInputIsOneLineWithAnExitStatusAndNoFile) {
  const std::string folder = zel::test::scratchDirectory();
  const std::string plot = (fs::path(folder) / "plot.png").string();
  const std::string csv = (fs::path(folder) / "table.csv").string();
  const std::string gain = gainFixture();
  const struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    const char* says;
  } cases[] = {
      {"a plug-in without outputs", {zel::test::fixturePath("analyze_no_outputs"), "--mode", "gain"}, 1, "no outputs"},
      {"a library that is not there", {(fs::path(folder) / "missing.so").string(), "--mode", "gain"}, 1, "missing.so"},
      {"a rate of 0", {gain, "--mode", "response", "--rate", "0"}, 2, "--rate"},
      {"an unknown mode", {gain, "--mode", "spectrum"}, 2, "unknown mode 'spectrum'"},
      {"no mode", {gain}, 2, "--mode"},
      {"a frequency for the response", {gain, "--mode", "response", "--frequency", "100"}, 2, "--frequency"},
      {"a frequency at half the rate", {gain, "--mode", "harmonics", "--frequency", "22050"}, 2, "--frequency"},
      {"a duration for the harmonics", {gain, "--mode", "harmonics", "--duration", "1"}, 2, "--duration"},
      {"a sweep without values", {gain, "--mode", "gain", "--sweep", "Gain="}, 2, "--sweep"},
      {"a sweep of an unknown parameter", {gain, "--mode", "gain", "--sweep", "Loudness=1,2"}, 2, "Loudness"},
      {"an unknown parameter", {gain, "--mode", "gain", "--set", "Loudness=1"}, 2, "Loudness"},
      {"the table into the picture's file", {gain, "--mode", "gain", "--csv", plot}, 2, "the same file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"analyze", "--plot", plot, "--csv", csv};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = runZelhost(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << c.what << ": " << result.output;
    EXPECT_TRUE(contains(result.output, c.says)) << c.what << ": " << result.output;
    EXPECT_TRUE(fs::is_empty(folder)) << c.what << ": a file was left behind";
  }
}

}  // namespace
