// zelhost editor as a user runs it, on the toolkit probe's editor: the snapshot is the panel at
// the editor's size, a gesture reports the plug-in's automations and the parameters it changed,
// settings reach the effect before the editor opens, and wrong use is one line with a non-zero
// status and no file left behind. Natively the window is headless and the pointer scripted; under
// Wine zelhost.exe opens a real window and moves the real mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/test_support.h"
#include "tests/toolkit/panel_model.h"

namespace {

namespace fs = std::filesystem;
using zel::test::runZelhost;
using namespace toolkit_probe;

std::string probe(const std::string& variant) { return zel::test::fixturePath("toolkit_probe_" + variant); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Reported {
  int32_t index;
  float value;
};

// What a run printed: the automation lines, the count line and the changed parameters.
struct Report {
  std::vector<Reported> automations;
  int countLine = -1;
  std::vector<std::string> changes;  // "parameter 3: 0 -> 1"
};

Report readReport(const std::string& output) {
  Report report;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "automation") {
      Reported automation{};
      words >> automation.index >> automation.value;
      report.automations.push_back(automation);
    } else if (first == "parameter") {
      report.changes.push_back(line);
    } else if (contains(line, " automation")) {
      report.countLine = std::atoi(line.c_str());
    }
  }
  return report;
}

TEST(ZelhostEditor, HelpNamesEveryOption) {
  const auto result = runZelhost({"editor", "--help"});
  EXPECT_EQ(result.exitCode, 0);
  for (const char* option : {"--snapshot", "--program", "--set", "--press", "--drag", "--right", "--idle", "--wait"})
    EXPECT_TRUE(contains(result.output, option)) << option;
  EXPECT_TRUE(contains(runZelhost({"--help"}).output, "editor"));
}

TEST(ZelhostEditor, SnapshotIsThePanelAtTheEditorsSizeWithTheSettingsApplied) {
  const std::string folder = zel::test::scratchDirectory();
  const std::string out = folder + "/panel.png";
  // The knob at its end (the meter follows it) and the toggle on, set before the editor opens:
  // the panel shows them and no parameter counts as changed by the editor.
  const auto result =
      runZelhost({"editor", probe("ringwarp"), "--program", "0", "--set", "0=1", "--set", "3=1", "--snapshot", out});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const Report report = readReport(result.output);
  EXPECT_TRUE(report.automations.empty()) << result.output;
  EXPECT_EQ(report.countLine, 0) << result.output;
  EXPECT_TRUE(report.changes.empty()) << result.output;
  EXPECT_TRUE(contains(result.output, "300 x 200")) << result.output;
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"panel.png"}) << "no temporary file is left";

  const zel::platform::Image shown = zel::test::readPicture(out);
  ASSERT_EQ(shown.width, kEditorWidth);
  ASSERT_EQ(shown.height, kEditorHeight);
  Pictures expected;
  expected.knobImage = kKnobImages - 1;
  expected.meterImage = kMeterImages - 1;
  expected.toggleOn = true;
  const Difference difference = compare(shown, expectedPanel(expected));
  EXPECT_EQ(difference.count, 0) << difference.describe();
}

struct GestureCase {
  const char* what;
  const char* variant;
  std::vector<std::string> gesture;
  std::vector<Reported> automations;  // all of them, or for a drag (lastOnly) the last one
  bool lastOnly;
  std::vector<std::string> changes;
  std::optional<Pictures> panel;  // the panel after the gesture, where the case shows it
};

Pictures toggledOn() {
  Pictures p;
  p.toggleOn = true;
  return p;
}

TEST(ZelhostEditor, GesturesReportTheAutomationsAndTheChangedParameters) {
  const GestureCase cases[] = {
      {"press on the toggle",
       "ringwarp",
       {"--press", "105,45"},
       {{kToggle, 1.0f}},
       false,
       {"parameter 3: 0 -> 1"},
       toggledOn()},
      // A pulse goes on and off again: two automations and no parameter left changed.
      {"press on the pulse button",
       "pulsegate",
       {"--press", "135,45"},
       {{kPulse, 1.0f}, {kPulse, 0.0f}},
       false,
       {},
       Pictures{}},
      // From straight above the knob's centre to its right: the angle ends the drag at 5/6.
      {"drag on the knob",
       "ringwarp",
       {"--drag", "30,10:90,30"},
       {{kKnob, 0.8333333f}},
       true,
       {"parameter 0: 0 -> 0.8333333"},
       std::nullopt},
      {"right drag on the knob, which the Pulsegate toolkit follows",
       "pulsegate",
       {"--drag", "30,10:30,100", "--right"},
       {{kKnob, 1.0f}},
       true,
       {"parameter 0: 0 -> 1"},
       std::nullopt},
      {"right press on the knob, which the Ringwarp toolkit ignores",
       "ringwarp",
       {"--press", "30,10", "--right"},
       {},
       false,
       {},
       Pictures{}},
  };
  for (const GestureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = zel::test::scratchDirectory() + "/after.png";
    std::vector<std::string> arguments{"editor", probe(c.variant), "--snapshot", out};
    arguments.insert(arguments.end(), c.gesture.begin(), c.gesture.end());
    const auto result = runZelhost(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Report report = readReport(result.output);
    EXPECT_EQ(report.countLine, static_cast<int>(report.automations.size())) << result.output;
    if (c.lastOnly) {
      ASSERT_FALSE(report.automations.empty()) << result.output;
      for (const Reported& automation : report.automations) EXPECT_EQ(automation.index, c.automations[0].index);
      EXPECT_FLOAT_EQ(report.automations.back().value, c.automations[0].value) << result.output;
    } else {
      ASSERT_EQ(report.automations.size(), c.automations.size()) << result.output;
      for (size_t i = 0; i < c.automations.size(); ++i) {
        EXPECT_EQ(report.automations[i].index, c.automations[i].index) << "automation " << i;
        EXPECT_FLOAT_EQ(report.automations[i].value, c.automations[i].value) << "automation " << i;
      }
    }
    EXPECT_EQ(report.changes, c.changes) << result.output;
    if (c.panel) {
      const Difference difference = compare(zel::test::readPicture(out), expectedPanel(*c.panel));
      EXPECT_EQ(difference.count, 0) << "the panel after the gesture: " << difference.describe();
    }
  }
}

struct ErrorCase {
  const char* what;
  std::vector<std::string> arguments;  // PROBE and OUT stand for the probe and the snapshot file
  int exitCode;
  const char* message;
};

TEST(ZelhostEditor, ErrorsAreOneLineWithAStatusAndNoFileLeft) {
  const ErrorCase cases[] = {
      {"plug-in without editor", {"editor", zel::test::pluginPath("panswirl"), "--snapshot", "OUT"}, 1, "no editor"},
      {"editor of no size", {"editor", zel::test::fixturePath("validate_bad_rect"), "--snapshot", "OUT"}, 1, "0 x 0"},
      {"missing plug-in", {"editor", "/nonexistent/plug.so", "--snapshot", "OUT"}, 1, "/nonexistent/plug.so"},
      {"missing PLUGIN", {"editor", "--snapshot", "OUT"}, 2, "PLUGIN is missing"},
      {"two plug-ins", {"editor", "PROBE", "PROBE"}, 2, "one PLUGIN"},
      {"unknown option", {"editor", "PROBE", "--click", "1,1"}, 2, "unknown option '--click'"},
      {"press without Y", {"editor", "PROBE", "--press", "10"}, 2, "X,Y"},
      {"press not numbers", {"editor", "PROBE", "--press", "a,b"}, 2, "whole number"},
      {"press outside", {"editor", "PROBE", "--press", "300,10", "--snapshot", "OUT"}, 2, "outside the editor"},
      {"press above", {"editor", "PROBE", "--press", "10,-1"}, 2, "outside the editor"},
      {"drag without its end", {"editor", "PROBE", "--drag", "10,10"}, 2, "X0,Y0:X1,Y1"},
      {"drag starting outside", {"editor", "PROBE", "--drag", "10,200:10,10"}, 2, "outside the editor"},
      {"drag ending far away", {"editor", "PROBE", "--drag", "10,10:10,99999"}, 2, "too far"},
      {"two gestures", {"editor", "PROBE", "--press", "1,1", "--drag", "1,1:5,5"}, 2, "cannot go together"},
      {"right alone", {"editor", "PROBE", "--right"}, 2, "--right needs"},
      {"negative idle", {"editor", "PROBE", "--idle", "-1"}, 2, "--idle"},
      {"wait without snapshot", {"editor", "PROBE", "--wait", "5"}, 2, "--wait needs --snapshot"},
      {"program out of range", {"editor", "PROBE", "--program", "1", "--snapshot", "OUT"}, 2, "out of range"},
      {"parameter out of range", {"editor", "PROBE", "--set", "9=1"}, 2, "out of range"},
      {"scale of nothing", {"editor", "PROBE", "--scale", "0", "--snapshot", "OUT"}, 2, "--scale must be more than 0"},
      {"scale not a number", {"editor", "PROBE", "--scale", "2x", "--snapshot", "OUT"}, 2, "--scale must be a number"},
      {"unwritable snapshot",
       {"editor", "PROBE", "--snapshot", "/nonexistent/folder/panel.png"},
       1,
       "/nonexistent/folder/panel.png"},
#ifdef _WIN32
      // The DLLs' editors have their own size only.
      {"scale on Windows", {"editor", "PROBE", "--scale", "2", "--snapshot", "OUT"}, 1, "own size only"},
#else
      // Natively a window without a snapshot is a live X window, where the gestures are the
      // user's, and which needs a display.
      {"gesture in a live window", {"editor", "PROBE", "--press", "1,1"}, 2, "needs --snapshot"},
      {"live window without a display", {"env", "-u", "DISPLAY", "ZELHOST", "editor", "PROBE"}, 1, "no X display"},
#endif
  };
  for (const ErrorCase& c : cases) {
    const std::string folder = zel::test::scratchDirectory();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
      arguments.push_back(argument == "PROBE"     ? probe("ringwarp")
                          : argument == "OUT"     ? folder + "/panel.png"
                          : argument == "ZELHOST" ? zel::test::zelhostPath()
                                                  : argument);
    const auto result = arguments[0] == "env" ? zel::platform::runProcess(arguments, 60) : runZelhost(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << c.what << ": " << result.output;
    EXPECT_TRUE(contains(result.output, c.message)) << c.what << ": " << result.output;
    EXPECT_TRUE(filesIn(folder).empty()) << c.what << ": a file was left behind";
  }
}

}  // namespace
