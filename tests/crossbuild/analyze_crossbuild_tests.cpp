// zelhost analyze in both builds gives the same numbers: one analysis of each mode by zelhost on
// the .so and by zelhost.exe (under Wine) on the .dll, their CSV tables compared number by number
// and their pictures pixel by pixel.
//
// Tolerances. Numbers: 1e-3 of their size (at least 1e-3 absolute: dB, degrees, cents, gains),
// except levels where both builds read below -150 dB, which are float rounding noise whose
// exact value may differ with the last bit of a library function; gaps in the same places. The
// audio of the two builds agrees bit for bit or nearly (crossbuild_tests), and the analyses
// compute in double precision, so today the tables agree to every printed digit. Pictures: both
// builds draw with the same renderer, so the pictures are the same pixel for pixel except in the
// title, which names the library (filtrix.so, filtrix.dll).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/image.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr double kNoiseLevel = -150.0;
// The rows of the title line: its baseline is at 24, its descenders end above row 30.
constexpr int32_t kTitleRows = 30;

struct Analysis {
  std::string name;
  std::string effect;
  std::vector<std::string> options;
};

std::vector<std::vector<std::string>> readRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream split(line + ",");
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

bool agree(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  const double x = std::strtod(a.c_str(), nullptr), y = std::strtod(b.c_str(), nullptr);
  if (x < kNoiseLevel && y < kNoiseLevel) return true;
  return std::fabs(x - y) <= 1e-3 * std::max(1.0, std::fabs(x));
}

class AnalyzeCrossBuild : public ::testing::TestWithParam<Analysis> {};

TEST_P(AnalyzeCrossBuild, NativeAndWindowsAnalysesAgree) {
  const Analysis& analysis = GetParam();
  const zel::test::Win32Products windowsBuild = zel::test::win32Products(analysis.effect);
  ASSERT_EQ(windowsBuild.missing, "");
  const fs::path dll = windowsBuild.library;
  const fs::path exe = windowsBuild.zelhost;
  const fs::path folder = zel::test::scratchDirectory();
  struct Build {
    std::vector<std::string> command;
    std::string plot, csv;
  } builds[2] = {{{zel::test::zelhostPath(), "analyze", zel::test::pluginPath(analysis.effect)}, "", ""},
                 {{std::string(ZEL_SOURCE_DIR) + "/scripts/wine-run", exe.string(), "analyze", dll.string()}, "", ""}};
  for (int i = 0; i < 2; ++i) {
    Build& build = builds[i];
    build.plot = (folder / (std::to_string(i) + ".png")).string();
    build.csv = (folder / (std::to_string(i) + ".csv")).string();
    build.command.insert(build.command.end(), {"--plot", build.plot, "--csv", build.csv});
    build.command.insert(build.command.end(), analysis.options.begin(), analysis.options.end());
    const auto run = zel::platform::runProcess(build.command, 300);
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }

  const auto native = readRows(builds[0].csv), windows = readRows(builds[1].csv);
  ASSERT_EQ(native.size(), windows.size());
  ASSERT_FALSE(native.empty());
  EXPECT_EQ(native[0], windows[0]) << "the column names";
  int differing = 0;
  for (size_t row = 1; row < native.size(); ++row) {
    ASSERT_EQ(native[row].size(), windows[row].size()) << "row " << row;
    for (size_t column = 0; column < native[row].size(); ++column)
      if (!agree(native[row][column], windows[row][column]) && ++differing <= 5)
        ADD_FAILURE() << "row " << row << ", " << native[0][column] << ": " << native[row][column] << " natively, "
                      << windows[row][column] << " in zelhost.exe";
  }

  zel::platform::Image a, b;
  std::string error;
  ASSERT_TRUE(zel::platform::readPng(builds[0].plot, a, error)) << error;
  ASSERT_TRUE(zel::platform::readPng(builds[1].plot, b, error)) << error;
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  int32_t different = 0;
  for (int32_t y = kTitleRows; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y) && ++different <= 5)
        ADD_FAILURE() << "the pictures differ at (" << x << ", " << y << ")";
  EXPECT_EQ(different, 0) << "pixels below the title that differ";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AnalyzeCrossBuild,
    ::testing::Values(
        Analysis{
            "filtrix_response", "filtrix", {"--mode", "response", "--set", "Cutoff=0.3", "--sweep", "Resnance=0,0.8"}},
        Analysis{"pulsegate_gain", "pulsegate", {"--mode", "gain", "--program", "4", "--duration", "1"}},
        Analysis{"panswirl_gain", "panswirl", {"--mode", "gain", "--frequency", "441", "--set", "Range=0.6"}},
        Analysis{"ringwarp_harmonics", "ringwarp", {"--mode", "harmonics", "--frequency", "500"}}),
    [](const ::testing::TestParamInfo<Analysis>& info) { return info.param.name; });

}  // namespace
