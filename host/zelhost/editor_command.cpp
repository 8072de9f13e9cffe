// zelhost editor: opens a plug-in's editor in a window of the host's, lets it paint and idle,
// makes one press or drag in it, and reports what the plug-in told the host; the window's pixels
// become a PNG file. For a snapshot the native window is a headless surface and the pointer a
// script; in zelhost.exe it is a real top-level window with real input. Without a snapshot the
// window is a real one in both builds (natively on the X display) and stays open for the user.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/zelhost/commands.h"
#include "host/zelhost/host_window.h"
#include "platform/image.h"
#include "platform/window_driver.h"

namespace zelhost {

const Command kEditorCommand = {
    "editor",
    "PLUGIN [--snapshot OUT.png] [--program N] [--set PARAM=VALUE]... [--press X,Y] [--drag X0,Y0:X1,Y1] "
    "[--right] [--idle N] [--wait SECONDS] [--scale 1|1.5|2]",
    "Open a plug-in's editor, press or drag in it, report its automations and photograph it.",
    "The plug-in is opened as for render (44100 Hz, blocks of 512, --program and --set applied),\n"
    "its editor's rectangle read and a window of that size made for it. The editor opens in it,\n"
    "is painted and gets N idle requests, each followed by 100 ms of timer time; then comes the\n"
    "gesture, then N idles again. Points are in the window's pixels from its top left corner.\n"
    "\n"
    "--scale draws the editor at 1.5 or 2 times its size, for a HiDPI screen (natively; the DLLs'\n"
    "editors have one size): the window is that much larger, the bitmaps and texts are drawn for\n"
    "it, and the points of --press and --drag are in its pixels. A live window takes the scale the\n"
    "X server's Xft.dpi asks for (96: 1, 144: 1.5, 192: 2) unless --scale says otherwise; a\n"
    "snapshot is drawn at 1 unless it does. Another factor gets the nearest of the three.\n"
    "With --snapshot the native window is a headless surface and the gesture is played with a\n"
    "scripted pointer; zelhost.exe opens a real window and plays it as real mouse input.\n"
    "\n"
    "Without --snapshot the window is a real one (natively on the X display that DISPLAY names)\n"
    "and stays open, with idle requests every 50 ms, until it is closed (close box or Escape in\n"
    "it), Enter is pressed in the terminal (a line on standard input) or the input ends (Ctrl-D,\n"
    "or a pipe's writer gone; /dev/null has no end to wait for). Natively the gestures\n"
    "in it are the user's: --press and --drag need --snapshot there.\n"
    "\n"
    "Printed: one line per automation the plug-in sent (parameter index and value), as it comes\n"
    "while the window stays open, a count line, and every parameter whose value changed since\n"
    "the editor opened.\n"
    "\n"
    "options:\n"
    "  --snapshot OUT.png  write the window's pixels as PNG (it appears only when complete)\n"
    "  --program N         select program N before the editor opens\n"
    "  --set PARAM=VALUE   set a parameter (after --program), as for render (a unit value at\n"
    "                      44100 Hz); may be repeated\n"
    "  --press X,Y         press and release the left button at X,Y\n"
    "  --drag X0,Y0:X1,Y1  press at X0,Y0, move to X1,Y1 in steps holding the button, release there\n"
    "  --right             use the right button for --press or --drag\n"
    "  --idle N            idle requests before and after the gesture, 0 to 1000, default 2\n"
    "  --wait SECONDS      with --snapshot: after the gesture keep the window open (idle every\n"
    "                      50 ms) until it is closed, Escape is pressed in it, a line comes on\n"
    "                      standard input or the input ends, or SECONDS pass;\n"
    "                      then come N idles and the snapshot. The line 'window ... open at X,Y'\n"
    "                      tells where the editor's top left corner is on the screen, for a\n"
    "                      test that moves the pointer from outside. Natively there is nobody to\n"
    "                      wait for and the run goes on at once\n"
    "  --scale FACTOR      1, 1.5 or 2: the editor at that scale (see above)\n"
    "\n"
    "Example:\n"
    "  zelhost editor build/native/plugins/ringwarp.so --drag 40,60:80,60 --snapshot knob.png\n"
    "  zelhost editor build/native/plugins/filtrix.so --scale 2 --snapshot filtrix@2x.png\n",
    runEditor};

namespace {

namespace driver = zel::platform::driver;
using zel::platform::Point;

constexpr uint32_t kTimeAfterIdle = 100;   // ms of timer time after each idle request
constexpr uint32_t kInteractiveIdle = 50;  // ms between idle requests while the window stays open
constexpr int32_t kDragStep = 6;           // editor pixels (units) between the moments of a drag
constexpr int32_t kFarthestPoint = 10000;  // how far outside the editor a drag may end

// "X,Y" as two whole numbers.
Point parsePoint(const std::string& text, const std::string& what) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) throw UsageError(what + " takes X,Y, not '" + text + "'");
  return Point{parseInteger(text.substr(0, comma), what + " " + text + ": X"),
               parseInteger(text.substr(comma + 1), what + " " + text + ": Y")};
}

struct Gesture {
  Point from{0, 0};
  std::vector<Point> path;  // the moments after the press; empty for a press where it went down
};

std::string pointText(Point point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

// The shortest text that reads back as the same float.
std::string valueText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// A drag's moments: evenly spaced from the press point to the end, the end included, in the
// editor's own pixels and put on the window's at the scale, so that a drag at a scale makes the
// moments of the same drag at 1.
std::vector<Point> dragPath(Point deviceFrom, Point deviceTo, zel::platform::DisplayScale scale) {
  using zel::platform::toDevice;
  using zel::platform::toUnits;
  const Point from{toUnits(deviceFrom.x, scale), toUnits(deviceFrom.y, scale)};
  const Point to{toUnits(deviceTo.x, scale), toUnits(deviceTo.y, scale)};
  const int32_t distance = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  const int32_t steps = std::max(1, (distance + kDragStep - 1) / kDragStep);
  std::vector<Point> path;
  for (int32_t step = 1; step <= steps; ++step)
    path.push_back(
        Point{toDevice(from.x + static_cast<int32_t>(std::lround(double(to.x - from.x) * step / steps)), scale),
              toDevice(from.y + static_cast<int32_t>(std::lround(double(to.y - from.y) * step / steps)), scale)});
  return path;
}

// Request 19, then time for the editor's timers.
void idle(zel::host::PluginInstance& instance, int32_t times) {
  for (int32_t i = 0; i < times; ++i) {
    instance.dispatch(zel::kRequestEditorIdle);
    driver::passTime(kTimeAfterIdle);
  }
}

void printAutomation(const zel::host::Automation& automation) {
  std::printf("automation %d %s\n", automation.index, valueText(automation.value).c_str());
}

// Idles until the user closes the window, a line comes on standard input or the input ends, or
// until the time limit (0: none) has passed. The automations are printed as they come and kept
// in `printed`.
void waitForClose(zel::host::PluginInstance& instance, zel::platform::Window window, double seconds,
                  std::vector<zel::host::Automation>& printed) {
  const double end = zel::platform::monotonicSeconds() + seconds;
  while (!driver::closeRequested(window) && !zel::platform::standardInputLineOrEnd() &&
         (seconds <= 0 || zel::platform::monotonicSeconds() < end)) {
    instance.dispatch(zel::kRequestEditorIdle);
    driver::passTime(kInteractiveIdle);
    for (const zel::host::Automation& automation : instance.takeAutomations()) {
      printAutomation(automation);
      printed.push_back(automation);
    }
    std::fflush(stdout);
  }
}

// The scale of the three nearest to `factor`; says so once on standard error when it is not one
// of them (`asked`: who asked for it).
zel::platform::DisplayScale scaleFor(double factor, const std::string& asked) {
  const zel::platform::DisplayScale scale = zel::platform::nearestScale(factor);
  if (factor != scale.factor())
    std::fprintf(stderr, "zelhost editor: %s scale %g, not 1, 1.5 or 2: the editor is drawn at %g\n", asked.c_str(),
                 factor, scale.factor());
  return scale;
}

// Whether this build's snapshots come from real windows (natively they are headless).
#ifdef _WIN32
constexpr bool kRealSnapshots = true;
#else
constexpr bool kRealSnapshots = false;
#endif

}  // namespace

int runEditor(Arguments& arguments) {
  std::vector<std::string> positional;
  std::optional<std::string> snapshot;
  std::optional<int32_t> program;
  std::vector<ParameterSetting> settings;
  std::optional<Point> pressAt;
  std::optional<std::pair<Point, Point>> drag;
  bool right = false;
  int32_t idles = 2;
  std::optional<double> waitSeconds;
  std::optional<double> scaleFactor;
  while (!arguments.empty()) {
    const std::string item = arguments.take();
    if (item == "--snapshot") {
      snapshot = arguments.valueOf(item);
    } else if (item == "--program") {
      program = parseInteger(arguments.valueOf(item), "--program");
    } else if (item == "--set") {
      settings.push_back(parseSetting(arguments.valueOf(item)));
    } else if (item == "--press") {
      pressAt = parsePoint(arguments.valueOf(item), "--press");
    } else if (item == "--drag") {
      const std::string text = arguments.valueOf(item);
      const size_t colon = text.find(':');
      if (colon == std::string::npos) throw UsageError("--drag takes X0,Y0:X1,Y1, not '" + text + "'");
      drag = std::make_pair(parsePoint(text.substr(0, colon), "--drag"), parsePoint(text.substr(colon + 1), "--drag"));
    } else if (item == "--right") {
      right = true;
    } else if (item == "--idle") {
      idles = parseInteger(arguments.valueOf(item), "--idle");
    } else if (item == "--wait") {
      waitSeconds = parseFiniteFloat(arguments.valueOf(item), "--wait");
    } else if (item == "--scale") {
      scaleFactor = parseFiniteFloat(arguments.valueOf(item), "--scale");
      if (*scaleFactor <= 0 || *scaleFactor > 16) throw UsageError("--scale must be more than 0 and at most 16");
    } else if (item.size() > 1 && item[0] == '-') {
      throw UsageError("unknown option '" + item + "'");
    } else {
      positional.push_back(item);
    }
  }
  if (positional.size() != 1) throw UsageError(positional.empty() ? "PLUGIN is missing" : "editor takes one PLUGIN");
  if (pressAt && drag) throw UsageError("--press and --drag cannot go together: one gesture per run");
  if (right && !pressAt && !drag) throw UsageError("--right needs --press or --drag");
  if (idles < 0 || idles > 1000) throw UsageError("--idle must be 0 to 1000");
  if (waitSeconds && !snapshot) throw UsageError("--wait needs --snapshot (without it the window stays open anyway)");
  if (waitSeconds && (*waitSeconds <= 0 || *waitSeconds > 86400))
    throw UsageError("--wait must be more than 0 and at most 86400 seconds");

  const std::string& pluginPath = positional[0];

  // The snapshot's temporary file is made up front: an unwritable place fails before the editor
  // opens, and nothing half-written remains whatever happens later.
  std::optional<zel::host::OutputFile> output;
  if (snapshot) {
    output.emplace(*snapshot);
    if (!std::ofstream(output->temporaryPath(), std::ios::binary))
      throw zel::host::HostError(*snapshot + ": cannot write the file");
  }

  auto instance = zel::host::PluginInstance::create(zel::host::PluginLibrary::open(pluginPath));
  instance->setSampleRate(44100.0f);
  instance->setBlockSize(512);
  applySettings(*instance, program, settings, 44100.0);

  if (!(instance->record().capabilityFlags & zel::kHasEditor))
    throw zel::host::HostError(pluginPath + ": the plug-in has no editor (capability bit 0 is clear)");
  ERect* rect = nullptr;
  const int32_t rectAnswer = instance->dispatch(zel::kRequestEditorRect, 0, 0, &rect);
  if (rectAnswer == 0 || rect == nullptr)
    throw zel::host::HostError(pluginPath + ": the plug-in has no editor (request 13 answers " +
                               std::to_string(rectAnswer) + (rect ? "" : " and no rectangle") + ")");
  const int32_t editorWidth = rect->right - rect->left, editorHeight = rect->bottom - rect->top;
  if (editorWidth <= 0 || editorHeight <= 0 || editorWidth > 4096 || editorHeight > 4096)
    throw zel::host::HostError(pluginPath + ": the editor's rectangle is " + std::to_string(editorWidth) + " x " +
                               std::to_string(editorHeight) + ", no size a window can have");
  // The window's size in its pixels: the editor's at the scale.
  const zel::platform::DisplayScale scale =
      scaleFactor
          ? scaleFor(*scaleFactor, "--scale asks for")
          : (snapshot ? zel::platform::kScaleOne : scaleFor(driver::desktopScaleFactor(), "the display asks for"));
  const int32_t width = zel::platform::toDevice(editorWidth, scale);
  const int32_t height = zel::platform::toDevice(editorHeight, scale);

  // The gesture must start on the editor.
  const auto onEditor = [&](Point point) {
    return point.x >= 0 && point.y >= 0 && point.x < width && point.y < height;
  };
  const auto nearEditor = [&](Point point) {
    return std::abs(point.x) <= kFarthestPoint && std::abs(point.y) <= kFarthestPoint;
  };
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  std::optional<Gesture> gesture;
  if (pressAt) {
    if (!onEditor(*pressAt))
      throw UsageError("--press " + pointText(*pressAt) + " is outside the editor (" + size + ")");
    gesture = Gesture{*pressAt, {}};
  }
  if (drag) {
    if (!onEditor(drag->first))
      throw UsageError("--drag starts at " + pointText(drag->first) + ", outside the editor (" + size + ")");
    if (!nearEditor(drag->second))
      throw UsageError("--drag ends at " + pointText(drag->second) + ", too far outside the editor");
    gesture = Gesture{drag->first, dragPath(drag->first, drag->second, scale)};
  }
  if (!kRealSnapshots && !snapshot && gesture)
    throw UsageError(std::string(pressAt ? "--press" : "--drag") +
                     " needs --snapshot here: in a live window the gestures are the user's");

  const int32_t parameters = std::max(0, instance->parameterCount());
  std::vector<float> before(parameters);
  for (int32_t i = 0; i < parameters; ++i) before[i] = instance->getParameter(i);
  instance->resume();

  // The window stays open for the user without a snapshot, and with --wait where snapshots are
  // of real windows.
  const bool staysOpen = !snapshot || (kRealSnapshots && waitSeconds);
  zel::platform::Image pixels;
  std::vector<zel::host::Automation> printed;
  {
    const std::string title = "zelhost editor - " + std::filesystem::path(pluginPath).filename().string();
    HostWindow window(width, height, title.c_str(), !snapshot);
    if (!window.get()) {
      const std::string failure = driver::desktopFailure(nullptr);
      if (!failure.empty()) throw zel::host::HostError("cannot make a window for the editor: " + failure);
      throw zel::host::HostError(kRealSnapshots || snapshot
                                     ? "cannot make a window for the editor (is there a display?)"
                                     : "cannot make a window for the editor: no X display (DISPLAY names it)");
    }
    if (!driver::setWindowScale(window.get(), scale))
      throw zel::host::HostError("this window system draws editors at their own size only, not at scale " +
                                 valueText(static_cast<float>(scale.factor())));
    if (instance->dispatch(zel::kRequestEditorOpen, 0, 0, window.get()) == 0) {
      const std::string failure = driver::desktopFailure(window.get());
      throw zel::host::HostError(pluginPath + ": the editor did not open (request 14 answers 0)" +
                                 (failure.empty() ? "" : ": " + failure));
    }
    // The editor is closed before the window goes, also when its window failed.
    const auto throwIfWindowFailed = [&] {
      const std::string failure = driver::desktopFailure(window.get());
      if (failure.empty()) return;
      instance->dispatch(zel::kRequestEditorClose);
      throw zel::host::HostError(pluginPath + ": the editor's window failed: " + failure);
    };
    throwIfWindowFailed();
    driver::paint(window.get());
    idle(*instance, idles);
    if (gesture) {
      const uint32_t button = right ? zel::platform::kButtonRight : zel::platform::kButtonLeft;
      std::vector<driver::PointerMoment> moments;
      for (Point point : gesture->path) moments.push_back(driver::PointerMoment{button, point});
      driver::press(window.get(), gesture->from, button, moments);
      idle(*instance, idles);
    }
    if (staysOpen) {
      // Where the editor is on the screen, for whoever moves the pointer over it from outside.
      const Point origin = zel::platform::clientToScreen(window.get(), Point{0, 0});
      std::printf("window '%s' open at %d,%d on the screen: close it, or press Escape in it or Enter here\n",
                  title.c_str(), origin.x, origin.y);
      std::fflush(stdout);
      waitForClose(*instance, window.get(), snapshot ? *waitSeconds : 0, printed);
      throwIfWindowFailed();
      // What the user did last reaches the panel before it is photographed.
      idle(*instance, idles);
    }
    throwIfWindowFailed();
    if (snapshot) pixels = driver::readPixels(window.get());
    instance->dispatch(zel::kRequestEditorClose);
  }
  instance->suspend();

  for (const zel::host::Automation& automation : instance->takeAutomations()) {
    printAutomation(automation);
    printed.push_back(automation);
  }
  std::printf("%zu automation%s\n", printed.size(), printed.size() == 1 ? "" : "s");
  for (int32_t i = 0; i < parameters; ++i) {
    const float after = instance->getParameter(i);
    if (after == before[i] || (std::isnan(after) && std::isnan(before[i]))) continue;
    const std::string name = zel::host::fromWesternCodePage(zel::host::trimmed(instance->parameterName(i)));
    std::printf("parameter %d%s%s: %s -> %s\n", i, name.empty() ? "" : " ", name.c_str(), valueText(before[i]).c_str(),
                valueText(after).c_str());
  }
  instance->close();

  if (snapshot) {
    if (pixels.width != width || pixels.height != height)
      throw zel::host::HostError(*snapshot + ": the window's pixels could not be read (" +
                                 std::to_string(pixels.width) + " x " + std::to_string(pixels.height) + ")");
    std::string error;
    if (!zel::platform::writePng(output->temporaryPath(), pixels, error))
      throw zel::host::HostError(*snapshot + ": " + error);
    output->commit();
    std::printf("wrote %s: %d x %d\n", snapshot->c_str(), width, height);
  }
  return 0;
}

}  // namespace zelhost
