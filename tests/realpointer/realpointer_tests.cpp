// Editors under a real pointer: zelhost opens a plug-in's editor in a real window on the X display
// the tests run on (Xvfb), and xdotool moves and presses the X pointer over it as a user's hand
// would. Each case then checks that the parameters moved, that the host received an automation
// (host opcode 0) for each of them, and that the real window looks like the headless window of
// the native build after the same gesture made with the scripted pointer. Two suites run the
// cases: RealPointer on zelhost.exe under Wine, NativeWindow on the native zelhost's X window,
// and NativeWindowAtTwo a drag in each editor on the native window at scale 2.
//
// The cases are the table of tests/support/pointer_cases.cpp, placed from the panels' layout
// headers. One case at a time (the pointer is shared), under xvfb-run:
// ctest -L realpointer (Wine, after both builds exist) and ctest -L pointer (native).
//
// The pictures: equal pixel for pixel; under Wine outside the text areas each case names, where
// the real window system's font rendering decides and the headless one's differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/image.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/child_process.h"
#include "tests/support/pointer_cases.h"
#include "tests/support/test_support.h"
#include "tests/support/window_capture.h"

namespace {

namespace fs = std::filesystem;
using zel::platform::Image;
using Case = zel::test::PointerCase;
using Area = zel::test::PointerCase::Area;
using Expected = zel::test::PointerCase::Expected;
using zel::test::gestureCommands;

// How long each step may take before the case fails (Wine's first start in a prefix is slow).
constexpr double kWindowSeconds = 90;   // from starting zelhost to its window on the screen
constexpr double kEndSeconds = 60;      // from its line or Escape to zelhost's end
constexpr double kToolSeconds = 60;     // one xdotool run
constexpr double kShownSeconds = 10;    // from the gesture's end to its last move reaching the host and the screen
constexpr int kWaitLimitSeconds = 300;  // zelhost.exe's own limit: it never outlives a lost test

// The Windows build the cases run: build/win32 beside the sources, or where ZEL_WIN32_BUILD says.
fs::path win32Build() {
  const char* chosen = std::getenv("ZEL_WIN32_BUILD");
  return chosen && *chosen ? fs::path(chosen) : fs::path(ZEL_WIN32_BUILD_DIR);
}

// A plug-in of one build by library name: a product in plugins/ or a test plug-in in
// tests/fixtures/.
fs::path findLibrary(const fs::path& build, const std::string& library, const std::string& suffix) {
  fs::path product = build / "plugins" / (library + suffix);
  if (fs::exists(product)) return product;
  return build / "tests" / "fixtures" / (library + suffix);
}

using zel::test::readFile;

using zel::test::ChildProcess;

// Runs xdotool with the arguments; its output, or a test failure that says what went wrong.
std::optional<std::string> xdotool(const std::vector<std::string>& arguments, std::string& failure) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const zel::platform::ProcessResult run = zel::platform::runProcess(argv, kToolSeconds);
  std::string line;
  for (const std::string& argument : argv) line += argument + " ";
  if (!run.started || run.timedOut || run.crashed || run.exitCode != 0) {
    failure = line + (run.timedOut ? "took too long" : "failed: " + run.output);
    return std::nullopt;
  }
  return run.output;
}

struct Report {
  std::vector<std::pair<int32_t, float>> automations;
  std::vector<std::pair<int32_t, float>> changes;  // parameter and its value after the run
  bool windowOpen = false;
  int originX = 0, originY = 0;
};

// The lines zelhost editor prints: "automation I V", "parameter I NAME: A -> B" and, from
// zelhost.exe with --wait, "window '...' open at X,Y on the screen".
Report readReport(const std::string& output) {
  Report report;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    int32_t index = 0;
    float value = 0;
    if (std::sscanf(line.c_str(), "automation %d %f", &index, &value) == 2)
      report.automations.emplace_back(index, value);
    const size_t arrow = line.rfind(" -> ");
    if (line.rfind("parameter ", 0) == 0 && arrow != std::string::npos &&
        std::sscanf(line.c_str(), "parameter %d", &index) == 1)
      report.changes.emplace_back(index, std::strtof(line.c_str() + arrow + 4, nullptr));
    const size_t at = line.find(" open at ");
    if (line.rfind("window '", 0) == 0 && at != std::string::npos &&
        std::sscanf(line.c_str() + at, " open at %d,%d", &report.originX, &report.originY) == 2)
      report.windowOpen = true;
  }
  return report;
}

// Every expected parameter changed to its value, and the host's last automation of it says so.
void expectParameters(const Case& c, const Report& report, const std::string& output, const char* run) {
  for (const Expected& e : c.expected) {
    const auto change =
        std::find_if(report.changes.begin(), report.changes.end(), [&](const auto& p) { return p.first == e.index; });
    if (change == report.changes.end()) {
      ADD_FAILURE() << run << ": parameter " << e.index << " did not change\n" << output;
      continue;
    }
    EXPECT_NEAR(change->second, e.value, e.tolerance) << run << ": parameter " << e.index << "\n" << output;
    const auto automation = std::find_if(report.automations.rbegin(), report.automations.rend(),
                                         [&](const auto& p) { return p.first == e.index; });
    if (automation == report.automations.rend()) {
      ADD_FAILURE() << run << ": the host received no automation of parameter " << e.index << "\n" << output;
      continue;
    }
    EXPECT_NEAR(automation->second, e.value, e.tolerance)
        << run << ": the last automation of parameter " << e.index << "\n"
        << output;
  }
}

// The case's gesture made on the native library's headless window with the scripted pointer; the
// picture goes to headless.png in the folder.
void runHeadless(const Case& c, const fs::path& so, const fs::path& folder) {
  std::vector<std::string> native{zel::test::zelhostPath(), "editor", so.string(), "--snapshot",
                                  (folder / "headless.png").string()};
  const std::vector<std::string> gesture = zel::test::zelhostGestureOptions(c);
  native.insert(native.end(), gesture.begin(), gesture.end());
  const auto nativeRun = zel::platform::runProcess(native, 120);
  ASSERT_EQ(nativeRun.exitCode, 0) << "zelhost editor on the native library: " << nativeRun.output;
  expectParameters(c, readReport(nativeRun.output), nativeRun.output, "headless");
}

// A zelhost waiting with its editor's window open: where the window is, in xdotool's terms.
struct OpenWindow {
  std::string id;   // the X window
  int offsetX = 0;  // from the X window's corner to the editor's
  int offsetY = 0;
};

// Waits until the running zelhost says where its window is, and finds the X window of the title.
void findOpenWindow(ChildProcess& zelhost, const fs::path& log, const std::string& title, OpenWindow& found) {
  Report opened;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWindowSeconds);
  while (!(opened = readReport(readFile(log))).windowOpen) {
    ASSERT_TRUE(zelhost.running()) << "zelhost ended before its window opened: " << readFile(log);
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "zelhost's window did not open: " << readFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::string failure;
  const auto window = xdotool({"search", "--sync", "--limit", "1", "--name", "^" + title + "$"}, failure);
  ASSERT_TRUE(window) << "cannot find the window '" << title << "': " << failure;
  std::istringstream(*window) >> found.id;
  const auto geometry = xdotool({"getwindowgeometry", "--shell", found.id}, failure);
  ASSERT_TRUE(geometry) << failure;
  int windowX = 0, windowY = 0;
  std::istringstream items(*geometry);
  for (std::string item; items >> item;) {
    std::sscanf(item.c_str(), "X=%d", &windowX);
    std::sscanf(item.c_str(), "Y=%d", &windowY);
  }
  // The X window may hold a frame too: the editor starts where zelhost said.
  found.offsetX = opened.originX - windowX;
  found.offsetY = opened.originY - windowY;
}

// Waits until the running zelhost has printed, for every parameter the case moves, an automation
// at its value (it prints them as they come): the gesture's last events have reached the editor.
// At the deadline the case goes on, and its checks tell what did not come.
void waitForAutomations(const Case& c, ChildProcess& zelhost, const fs::path& log) {
  const auto arrived = [&] {
    const Report report = readReport(readFile(log.string()));
    return std::all_of(c.expected.begin(), c.expected.end(), [&](const Expected& e) {
      const auto last = std::find_if(report.automations.rbegin(), report.automations.rend(),
                                     [&](const auto& p) { return p.first == e.index; });
      return last != report.automations.rend() && std::fabs(last->second - e.value) <= e.tolerance;
    });
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(kShownSeconds);
  while (!arrived() && zelhost.running() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Waits for the started zelhost's window and makes the case's gesture in it with xdotool.
void gestureInOpenWindow(const Case& c, ChildProcess& zelhost, const fs::path& log, const std::string& title,
                         OpenWindow& window) {
  ASSERT_TRUE(zelhost.started()) << "cannot run zelhost";
  ASSERT_NO_FATAL_FAILURE(findOpenWindow(zelhost, log, title, window));
  std::string failure;
  ASSERT_TRUE(xdotool(gestureCommands(c, window.id, window.offsetX, window.offsetY), failure)) << failure;
}

// Equal pixel for pixel outside the areas.
void expectSamePicture(const fs::path& headlessFile, const fs::path& realFile, const std::vector<Area>& excluded,
                       const fs::path& folder) {
  const Image headless = zel::test::readPicture(headlessFile.string());
  const Image real = zel::test::readPicture(realFile.string());
  ASSERT_EQ(real.width, headless.width);
  ASSERT_EQ(real.height, headless.height);
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < real.height; ++y)
    for (int x = 0; x < real.width; ++x) {
      if (std::any_of(excluded.begin(), excluded.end(), [&](const Area& a) { return a.contains(x, y); })) continue;
      if (real.at(x, y) == headless.at(x, y)) continue;
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  EXPECT_EQ(differing, 0) << "the real window differs from the headless one in " << differing
                          << " pixels (outside the excluded areas), the first at (" << firstX << ", " << firstY
                          << "); both are in " << folder;
}

void expectXdotool() {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run the real-pointer tests under xvfb-run";
  std::string failure;
  ASSERT_TRUE(xdotool({"version"}, failure)) << "xdotool is missing (scripts/setup.sh installs it): " << failure;
}

fs::path nativeLibrary(const Case& c) {
  const fs::path nativeBuild = fs::path(zel::test::zelhostPath()).parent_path().parent_path();
  return findLibrary(nativeBuild, c.library, ".so");
}

class RealPointer : public ::testing::TestWithParam<Case> {};

TEST_P(RealPointer, GestureMovesTheParameterAndThePanelMatchesTheHeadlessOne) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.name);
  ASSERT_NO_FATAL_FAILURE(expectXdotool());
  const fs::path build = win32Build();
  const fs::path exe = build / "bin" / "zelhost.exe";
  const fs::path dll = findLibrary(build, c.library, ".dll");
  const fs::path so = nativeLibrary(c);
  ASSERT_TRUE(fs::exists(exe) && fs::exists(dll))
      << "the win32 build is missing " << exe << " or " << dll << ": build it first (make build)";
  ASSERT_TRUE(fs::exists(so)) << "the native build is missing " << so;
  const fs::path folder = zel::test::scratchDirectory();
  ASSERT_NO_FATAL_FAILURE(runHeadless(c, so, folder));

  // zelhost.exe waits with its window open; the gesture comes from outside.
  const std::string title = "zelhost editor - " + dll.filename().string();
  std::vector<std::string> windows{std::string(ZEL_SOURCE_DIR) + "/scripts/wine-run",
                                   exe.string(),
                                   "editor",
                                   dll.string(),
                                   "--snapshot",
                                   (folder / "real.png").string(),
                                   "--wait",
                                   std::to_string(kWaitLimitSeconds)};
  windows.insert(windows.end(), c.options.begin(), c.options.end());
  const fs::path log = folder / "zelhost-exe.txt";
  ChildProcess zelhost(windows, log.string());
  OpenWindow window;
  ASSERT_NO_FATAL_FAILURE(gestureInOpenWindow(c, zelhost, log, title, window));
  waitForAutomations(c, zelhost, log);
  // A line on its standard input ends the wait. (Escape in the window would too, but Wine drops
  // a key now and then when its window has not become the active one.)
  zelhost.sendLine();
  ASSERT_TRUE(zelhost.waitForEnd(kEndSeconds)) << "zelhost.exe did not end after its line: " << readFile(log);
  const std::string output = readFile(log);
  ASSERT_EQ(zelhost.exitCode(), 0) << output;
  expectParameters(c, readReport(output), output, "real window");
  // Wine draws the text with its own font: the text areas may differ.
  expectSamePicture(folder / "headless.png", folder / "real.png", c.textAreas, folder);
}

INSTANTIATE_TEST_SUITE_P(Editors, RealPointer, ::testing::ValuesIn(zel::test::pointerCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The same cases on the native build's live window: zelhost editor without a snapshot opens the
// editor in a real X window (the x11 backend), xdotool makes the gesture, the screenshot comes
// from the X server (ImageMagick's import of the window), and Escape in the window ends the run.
// The x11 backend draws text with the headless backend's own FreeType code: no area is excluded.
void gestureInNativeWindow(const Case& c) {
  SCOPED_TRACE(c.name);
  ASSERT_NO_FATAL_FAILURE(expectXdotool());
  const fs::path so = nativeLibrary(c);
  ASSERT_TRUE(fs::exists(so)) << "the native build is missing " << so;
  const fs::path folder = zel::test::scratchDirectory();
  ASSERT_NO_FATAL_FAILURE(runHeadless(c, so, folder));

  const std::string title = "zelhost editor - " + so.filename().string();
  std::vector<std::string> live{zel::test::zelhostPath(), "editor", so.string()};
  live.insert(live.end(), c.options.begin(), c.options.end());
  const fs::path log = folder / "zelhost.txt";
  ChildProcess zelhost(live, log.string());
  OpenWindow window;
  ASSERT_NO_FATAL_FAILURE(gestureInOpenWindow(c, zelhost, log, title, window));
  // Idles and the panel's timer bring the last of the gesture to the screen.
  const Image headless = zel::test::readPicture((folder / "headless.png").string());
  const fs::path shot = folder / "real.png";
  std::string failure;
  zel::test::photographUntil(
      window.id, shot.string(), kShownSeconds,
      [&](const Image& picture) { return zel::test::pictureDifferences(picture, headless).empty(); }, failure);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_TRUE(xdotool({"key", "--window", window.id, "Escape"}, failure)) << failure;
  ASSERT_TRUE(zelhost.waitForEnd(kEndSeconds)) << "zelhost did not end on Escape: " << readFile(log);
  const std::string output = readFile(log);
  ASSERT_EQ(zelhost.exitCode(), 0) << output;
  expectParameters(c, readReport(output), output, "real X window");
  expectSamePicture(folder / "headless.png", shot, {}, folder);
}

class NativeWindow : public ::testing::TestWithParam<Case> {};

TEST_P(NativeWindow, GestureMovesTheParameterAndTheScreenShowsTheHeadlessPanel) { gestureInNativeWindow(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Editors, NativeWindow, ::testing::ValuesIn(zel::test::pointerCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A drag in each editor on the live window at scale 2 (zelhost editor --scale 2): the window
// twice the size, the gesture's points where the window system puts them, the parameter moved
// as at 1, and the screen showing the headless window at 2.
std::vector<Case> dragsAtTwo() {
  std::vector<Case> cases;
  for (const char* name : {"filtrix_dial_drag", "ringwarp_dco_knob_drag", "pulsegate_mix_drag"}) {
    Case c = zel::test::scaledCase(zel::test::pointerCase(name), zel::platform::kScaleTwo);
    c.name += "_at_2";
    c.options.insert(c.options.end(), {"--scale", "2"});
    cases.push_back(c);
  }
  return cases;
}

class NativeWindowAtTwo : public ::testing::TestWithParam<Case> {};

TEST_P(NativeWindowAtTwo, GestureMovesTheParameterAndTheScreenShowsTheHeadlessPanel) {
  gestureInNativeWindow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Editors, NativeWindowAtTwo, ::testing::ValuesIn(dragsAtTwo()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
