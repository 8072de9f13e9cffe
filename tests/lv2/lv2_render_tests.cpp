// lilv's lv2file renders the built-in test signal through each bundle bit for bit as zelhost
// renders it through the Zel library: the defaults, settings of control ports against the same
// parameters, and presets applied by lilv against --program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/lv2/lv2_test_support.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct RenderCase {
  std::string effect;
  std::string what;
  std::vector<std::string> lv2file;  // -p SYMBOL:VALUE, -P PRESET
  std::vector<std::string> zelhost;  // --set INDEX=VALUE in index order, --program N
  int rate = 44100;
  int block = 512;
};

const std::vector<RenderCase>& cases() {
  static const std::vector<RenderCase> kCases = {
      {"filtrix", "defaults", {}, {}},
      {"filtrix",
       "a band pass, resonant and driven",
       {"-p", "cutoff:0.3", "-p", "resnance:0.7", "-p", "overdrve:0.1", "-p", "type:0.25"},
       {"--set", "0=0.3", "--set", "1=0.7", "--set", "2=0.1", "--set", "20=0.25"}},
      {"filtrix",
       "a ping-pong delay in note values of its own tempo",
       {"-p", "delay_mix:0.5", "-p", "tempo:0.5", "-p", "dly_time:0.6", "-p", "dly_cross:1"},
       {"--set", "5=0.5", "--set", "10=0.5", "--set", "17=0.6", "--set", "23=1"}},
      {"filtrix", "a preset", {"-P", "Init"}, {"--program", "9"}},
      {"filtrix",
       "settings at 48000 Hz",
       {"-p", "cutoff:0.5", "-p", "sample_rt:0.4"},
       {"--set", "0=0.5", "--set", "16=0.4"},
       48000},
      {"ringwarp", "defaults", {}, {}},
      {"ringwarp",
       "a stereo carrier in the high range, the LFO a rising saw",
       {"-p", "dco_freq:0.8", "-p", "lfo_freq_2:0.5", "-p", "mode:1", "-p", "dco_range:1"},
       {"--set", "0=0.8", "--set", "3=0.5", "--set", "9=1", "--set", "10=1"}},
      {"ringwarp", "a preset", {"-P", "very fast LFO sine"}, {"--program", "3"}},
      {"pulsegate", "defaults", {}, {}},
      {"pulsegate",
       "eighths in stereo at 123.456 BPM",
       {"-p", "resolution:0.75", "-p", "stereo:1", "-p", "digit:123456"},
       {"--set", "6=0.75", "--set", "7=1", "--set", "8=123456"}},
      {"pulsegate", "a preset", {"-P", "160 BPM sine"}, {"--program", "2"}},
      {"pulsegate", "a preset in blocks of 100 frames", {"-P", "80 BPM square"}, {"--program", "3"}, 44100, 100},
      {"panswirl", "defaults", {}, {}},
      {"panswirl",
       "a fast, deep vibrato",
       {"-p", "sweep_time:0.05", "-p", "range:0.6"},
       {"--set", "0=0.05", "--set", "1=0.6"}},
      {"panswirl", "a preset", {"-P", "PANSWIRL"}, {"--program", "11"}},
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
  lv2file.insert(lv2file.end(), test.lv2file.begin(), test.lv2file.end());
  lv2file.push_back(zel::lv2test::effect(test.effect).uri);
  const auto lv2Run = zel::lv2test::runWithLv2Path(lv2file, zel::lv2test::bundleFolder());
  ASSERT_EQ(lv2Run.exitCode, 0) << lv2Run.output;

  std::vector<std::string> render = {"render",  zel::test::pluginPath(test.effect), signal, zelOutput,
                                     "--block", std::to_string(test.block)};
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
