// The Windows DLLs and the native libraries give the same audio: every demo render of every
// effect is rendered by zelhost with the .so and by zelhost.exe (under Wine) with the .dll, and
// the two outputs are compared sample by sample. The two hosts also write the same files, with
// headers that sox reads without a warning.
//
// Tolerance: 1e-5 absolute. Both builds compute in SSE single and double precision with no
// contraction, so the signal chains agree bit for bit; what may differ is the last bit of a
// library function (cos, pow, log10, sin) between glibc and the Windows runtime in the tables and
// coefficients the effects compute, which moves a result by far less than this.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/test_signal.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr float kTolerance = 1e-5f;

struct Scenario {
  std::string effect;
  std::string file;
  std::vector<std::string> options;
};

std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The render lines of every <effect>/demo.txt: "render | FILE | WHAT IT SHOWS | options".
std::vector<Scenario> demoScenarios() {
  std::vector<Scenario> scenarios;
  for (const auto& entry : fs::directory_iterator(ZEL_SOURCE_DIR)) {
    const fs::path list = entry.path() / "demo.txt";
    if (!entry.is_directory() || !fs::exists(list)) continue;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::stringstream split(line);
      std::string field;
      while (std::getline(split, field, '|')) fields.push_back(trim(field));
      if (fields.size() < 4 || fields[0] != "render") continue;
      Scenario scenario{entry.path().filename().string(), fields[1], {}};
      std::stringstream words(fields[3]);
      for (std::string word; words >> word;) scenario.options.push_back(word);
      scenarios.push_back(scenario);
    }
  }
  std::sort(scenarios.begin(), scenarios.end(), [](const Scenario& a, const Scenario& b) { return a.file < b.file; });
  return scenarios;
}

class CrossBuild : public ::testing::TestWithParam<Scenario> {
 protected:
  static void SetUpTestSuite() {
    folder = new fs::path(fs::path(zel::test::zelhostPath()).parent_path().parent_path() / "tests" / "scratch" /
                          "crossbuild");
    fs::create_directories(*folder);
    input = (*folder / "signal.wav").string();
    zel::host::writeAudioFile(input, zel::host::makeTestSignal(4.0, 44100));
  }
  static fs::path* folder;
  static std::string input;
};

fs::path* CrossBuild::folder = nullptr;
std::string CrossBuild::input;

TEST_P(CrossBuild, NativeAndWindowsRendersAgree) {
  const Scenario& scenario = GetParam();
  const zel::test::Win32Products windowsBuild = zel::test::win32Products(scenario.effect);
  ASSERT_EQ(windowsBuild.missing, "");
  const fs::path dll = windowsBuild.library;
  const fs::path exe = windowsBuild.zelhost;
  const std::string nativeOut = (*folder / ("native-" + scenario.file)).string();
  const std::string windowsOut = (*folder / ("win32-" + scenario.file)).string();

  std::vector<std::string> native{zel::test::zelhostPath(), "render", zel::test::pluginPath(scenario.effect), input,
                                  nativeOut};
  std::vector<std::string> windows{
      std::string(ZEL_SOURCE_DIR) + "/scripts/wine-run", exe.string(), "render", dll.string(), input, windowsOut};
  native.insert(native.end(), scenario.options.begin(), scenario.options.end());
  windows.insert(windows.end(), scenario.options.begin(), scenario.options.end());
  const auto nativeRun = zel::platform::runProcess(native, 300);
  ASSERT_EQ(nativeRun.exitCode, 0) << nativeRun.output;
  const auto windowsRun = zel::platform::runProcess(windows, 300);
  ASSERT_EQ(windowsRun.exitCode, 0) << windowsRun.output;

  const zel::host::AudioData a = zel::test::readAudio(nativeOut);
  const zel::host::AudioData b = zel::test::readAudio(windowsOut);
  ASSERT_EQ(a.channels, b.channels);
  ASSERT_EQ(a.frames(), b.frames());
  float largest = 0.0f;
  size_t where = 0;
  for (size_t i = 0; i < a.samples.size(); ++i) {
    ASSERT_TRUE(std::isfinite(a.samples[i]) && std::isfinite(b.samples[i])) << "sample " << i;
    const float difference = std::fabs(a.samples[i] - b.samples[i]);
    if (difference > largest) {
      largest = difference;
      where = i;
    }
  }
  EXPECT_LE(largest, kTolerance) << scenario.file << ": largest difference at frame " << where / a.channels
                                 << " channel " << where % a.channels;
  std::printf("%s: largest difference between the builds %g\n", scenario.file.c_str(), largest);
}

INSTANTIATE_TEST_SUITE_P(Demo, CrossBuild, ::testing::ValuesIn(demoScenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           std::string name = info.param.file.substr(0, info.param.file.rfind('.'));
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(CrossBuildFiles, BothHostsWriteTheSameFileInEveryFormatAndSoxTakesIt) {
  const zel::test::Win32Products windowsBuild = zel::test::win32Products("panswirl");
  ASSERT_EQ(windowsBuild.missing, "");
  const fs::path folder = fs::path(zel::test::scratchDirectory());
  const std::string input = (folder / "in.wav").string();
  zel::host::writeAudioFile(input, zel::host::makeTestSignal(0.5, 44100));
  for (const char* format : {"16", "24", "float"}) {
    // Panswirl with Range 0 is a plain copy in both builds, so the files are equal to the byte.
    const std::vector<std::string> options = {"--program", "3", "--set", "Range=0", "--format", format};
    const std::string nativeOut = (folder / ("native-" + std::string(format) + ".wav")).string();
    const std::string windowsOut = (folder / ("win32-" + std::string(format) + ".wav")).string();
    std::vector<std::string> native{zel::test::zelhostPath(), "render", zel::test::pluginPath("panswirl"), input,
                                    nativeOut};
    std::vector<std::string> windows{std::string(ZEL_SOURCE_DIR) + "/scripts/wine-run",
                                     windowsBuild.zelhost,
                                     "render",
                                     windowsBuild.library,
                                     input,
                                     windowsOut};
    native.insert(native.end(), options.begin(), options.end());
    windows.insert(windows.end(), options.begin(), options.end());
    const auto nativeRun = zel::platform::runProcess(native, 300);
    ASSERT_EQ(nativeRun.exitCode, 0) << nativeRun.output;
    const auto windowsRun = zel::platform::runProcess(windows, 300);
    ASSERT_EQ(windowsRun.exitCode, 0) << windowsRun.output;
    EXPECT_EQ(zel::test::readFile(nativeOut), zel::test::readFile(windowsOut))
        << format << ": the two hosts' files differ";
    for (const std::string& file : {nativeOut, windowsOut}) {
      const auto soxi = zel::platform::runProcess({"soxi", file}, 60);
      ASSERT_TRUE(soxi.started) << "soxi (Debian's sox) is not installed";
      EXPECT_EQ(soxi.exitCode, 0) << file << ": " << soxi.output;
      EXPECT_EQ(soxi.output.find("WARN"), std::string::npos) << file << ": " << soxi.output;
    }
  }
}

}  // namespace
