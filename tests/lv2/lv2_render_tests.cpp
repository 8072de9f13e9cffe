// lilv's lv2file renders the built-in test signal through each bundle bit for bit as zelhost
// renders it through the Zel library: the defaults; the ports set to what they show for host
// values, against zelhost with those host values (the renders of before the ports were in
// units); the ports set in units against zelhost --set "NAME=VALUE UNIT"; and presets applied by
// lilv against --program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/lv2/lv2_test_support.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

using HostValues = std::vector<std::pair<int32_t, float>>;

struct RenderCase {
  std::string effect;
  std::string what;
  HostValues hostValues;             // the ports set to what they show for these, zelhost --set INDEX=VALUE
  std::vector<std::string> lv2file;  // more: -p SYMBOL:VALUE, -P PRESET
  std::vector<std::string> zelhost;  // more: --set "NAME=VALUE UNIT", --program N, --adding
  int rate = 44100;
  int block = 512;
};

const std::vector<RenderCase>& cases() {
  static const std::vector<RenderCase> kCases = {
      {"filtrix", "defaults", {}, {}, {}},
      // A port value is a float, in the port's unit: most host values have one of their own, some
      // (Overdrive 0.1, 32.2556771 dB) lie between two and reach the nearer.
      {"filtrix", "a band pass, resonant and driven", {{0, 0.3f}, {1, 0.7f}, {2, 0.2f}, {20, 0.25f}}, {}, {}},
      {"filtrix",
       "a ping-pong delay in note values of its own tempo",
       {{5, 0.5f}, {10, 0.5f}, {17, 0.6f}, {23, 1.0f}},
       {},
       {}},
      {"filtrix", "a preset", {}, {"-P", "Init"}, {"--program", "9"}},
      {"filtrix", "settings at 48000 Hz", {{0, 0.5f}, {16, 0.4f}}, {}, {}, 48000},
      {"filtrix",
       "a band pass at 1 kHz in units",
       {},
       {"-p", "cutoff:1000", "-p", "resnance:50", "-p", "type:1", "-p", "overdrve:12.5"},
       {"--set", "Cutoff=1000 Hz", "--set", "Resonance=50 %", "--set", "Filter type=Band pass", "--set",
        "Overdrive=12.5 dB"}},
      {"filtrix",
       "a cutoff and a crush in units at 48000 Hz",
       {},
       {"-p", "cutoff:1000", "-p", "sample_rt:8000", "-p", "output:-6"},
       {"--set", "Cutoff=1000 Hz", "--set", "Sample rate=8000 Hz", "--set", "Output=-6 dB"},
       48000},
      {"filtrix",
       "a delay of 250 ms at 120 BPM, bypassed",
       {},
       {"-p", "delay_mix:40", "-p", "dly_time:250", "-p", "tempo:120", "-p", "enabled:0"},
       // zelhost sets in order, and the delay snaps to the tempo when it is set after it.
       {"--set", "Delay mix=40 %", "--set", "Tempo=120 BPM", "--set", "Delay time=250 ms", "--set", "Active=off"}},
      {"ringwarp", "defaults", {}, {}, {}},
      {"ringwarp",
       "a stereo carrier in the high range, the LFO a rising saw",
       {{0, 0.8f}, {3, 0.5f}, {9, 1.0f}, {10, 1.0f}},
       {},
       {}},
      {"ringwarp", "a preset", {}, {"-P", "very fast LFO sine"}, {"--program", "3"}},
      {"ringwarp",
       "the carrier, the LFO and its depth in Hz",
       {},
       {"-p", "dco_freq:12000", "-p", "lfo_freq:5", "-p", "fm_dco:2000", "-p", "effect:60"},
       {"--set", "DCO frequency=12000 Hz", "--set", "LFO frequency=5 Hz", "--set", "LFO depth=2000 Hz", "--set",
        "Mix=60 %"}},
      {"pulsegate", "defaults", {}, {}, {}},
      {"pulsegate", "eighths in stereo at 123.456 BPM", {{6, 0.75f}, {7, 1.0f}, {8, 123456.0f}}, {}, {}},
      {"pulsegate", "a preset", {}, {"-P", "160 BPM sine"}, {"--program", "2"}},
      {"pulsegate", "a preset in blocks of 100 frames", {}, {"-P", "80 BPM square"}, {"--program", "3"}, 44100, 100},
      {"pulsegate",
       "sixteenths at 132.5 BPM in units",
       {},
       {"-p", "digit:132.5", "-p", "resolution:4", "-p", "intensity:150"},
       {"--set", "Tempo=132.5 BPM", "--set", "Resolution=1/16 note", "--set", "Intensity=150 %"}},
      {"panswirl", "defaults", {}, {}, {}},
      {"panswirl", "a fast, deep vibrato", {{0, 0.05f}, {1, 0.6f}}, {}, {}},
      {"panswirl", "a preset", {}, {"-P", "PANSWIRL"}, {"--program", "11"}},
      // Panswirl's balance acts in its adding entry, which the bridge runs.
      {"panswirl",
       "the balance to the left, in units",
       {},
       {"-p", "pan:20", "-p", "range:30", "-p", "sweep_time:250"},
       {"--set", "Pan=20 %", "--set", "Depth=30 cents", "--set", "Sweep time=250 ms", "--adding"}},
  };
  return kCases;
}

void PrintTo(const RenderCase& test, std::ostream* out) { *out << test.effect << ", " << test.what; }

class Render : public ::testing::TestWithParam<RenderCase> {};

TEST_P(Render, Lv2fileGivesWhatZelhostGives) {
  const RenderCase& test = GetParam();
  const fs::path folder = zel::test::scratchDirectory();
  const std::string signal = (folder / "in.wav").string();
  const std::string lv2Output = (folder / "lv2file.wav").string();
  const std::string zelOutput = (folder / "zelhost.wav").string();
  ASSERT_EQ(zel::test::runZelhost({"signal", signal, "--seconds", "3", "--rate", std::to_string(test.rate)}).exitCode,
            0);

  std::vector<std::string> lv2file = {
      "lv2file", "-i", signal, "-o", lv2Output, "-b", std::to_string(test.block), "--ignore-clipping"};
  // Panswirl has one input: the file's left channel goes to it, as zelhost gives it.
  if (test.effect == "panswirl") lv2file.insert(lv2file.end(), {"-c", "1:in"});
  for (const auto& port : zel::lv2test::portValuesOf(test.effect, test.hostValues, test.rate))
    lv2file.insert(lv2file.end(), {"-p", port.symbol + ":" + zel::test::exactText(port.value)});
  lv2file.insert(lv2file.end(), test.lv2file.begin(), test.lv2file.end());
  lv2file.push_back(zel::lv2test::effect(test.effect).uri);
  const auto lv2Run = zel::lv2test::runWithLv2Path(lv2file, zel::lv2test::bundleFolder());
  ASSERT_EQ(lv2Run.exitCode, 0) << lv2Run.output;

  std::vector<std::string> render = {"render",  zel::test::pluginPath(test.effect), signal, zelOutput,
                                     "--block", std::to_string(test.block)};
  for (const auto& [index, value] : test.hostValues)
    render.insert(render.end(), {"--set", std::to_string(index) + "=" + zel::test::exactText(value)});
  render.insert(render.end(), test.zelhost.begin(), test.zelhost.end());
  const auto zelRun = zel::test::runZelhost(render);
  ASSERT_EQ(zelRun.exitCode, 0) << zelRun.output;

  const auto expected = zel::test::readAudio(zelOutput);
  const auto actual = zel::test::readAudio(lv2Output);
  EXPECT_EQ(actual.channels, expected.channels);
  EXPECT_EQ(actual.sampleRate, expected.sampleRate);
  EXPECT_TRUE(zel::lv2test::sameSamples(expected.samples, actual.samples));
}

INSTANTIATE_TEST_SUITE_P(Bundles, Render, ::testing::ValuesIn(cases()), [](const auto& info) {
  std::string name = info.param.effect + "_" + info.param.what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
