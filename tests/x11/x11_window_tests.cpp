// The x11 backend under a real X server, driven the way a host drives an editor (the host library
// and the window-system driver's desktop windows): open and close cycles of our three editors
// leave no X resources behind, counted by the server for this process's connection; an exposed
// panel is painted again and a change from the host reaches the panel through its timer, both
// read back from the screen and compared with the headless snapshot; capture is the server's
// pointer grab, and the physical mouse is the server's; a window or picture the server refuses
// reaches the editor and the host; merged moves keep their place around a release; zelhost
// editor's live window ends on a line and at the end of its input, and with one line and status
// 1 when another program destroys it, and takes the scale the server's Xft.dpi asks for.
// Needs an X display with the X-Resource extension (Xvfb has it): ctest -L display under xvfb-run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "framework/aeffect.h"
#include "platform/image.h"
#include "platform/window_driver.h"
#include "pulsegate/pulsegate_layout.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"
#include "tests/support/x_server.h"

// Last: Xlib's macros would rewrite the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace driver = zel::platform::driver;
using zel::platform::Image;
using zel::platform::Point;
using zel::test::describe;
using zel::test::pictureDifferences;
using zel::test::XResources;

// The host's idle request, then time for the timers of the panel.
void idle(zel::host::PluginInstance& instance, int times = 2) {
  for (int i = 0; i < times; ++i) {
    instance.dispatch(zel::kRequestEditorIdle);
    driver::passTime(60);
  }
}

// The headless snapshot of the editor with the zelhost editor options.
Image headlessSnapshot(const std::string& plugin, std::vector<std::string> options) {
  const std::string file = zel::test::scratchDirectory() + "/headless.png";
  std::vector<std::string> arguments{"editor", zel::test::pluginPath(plugin), "--snapshot", file};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto run = zel::test::runZelhost(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return zel::test::readPicture(file);
}

class X11Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run the display tests under xvfb-run";
    ASSERT_NE(observer.display(), nullptr) << "cannot open the display " << std::getenv("DISPLAY");
    ASSERT_TRUE(observer.countsResources()) << "the server has no X-Resource extension";
  }

  // Opens the editor of the instance in a new desktop window of its size.
  zel::platform::Window openEditor(zel::host::PluginInstance& instance, const char* title) {
    ERect* rect = nullptr;
    EXPECT_EQ(instance.dispatch(zel::kRequestEditorRect, 0, 0, &rect), 1);
    if (rect == nullptr) return nullptr;
    const zel::platform::Window window = driver::createDesktopWindow(rect->right, rect->bottom, title);
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return nullptr;
    EXPECT_EQ(instance.dispatch(zel::kRequestEditorOpen, 0, 0, window), 1);
    driver::paint(window);
    return window;
  }

  void closeEditor(zel::host::PluginInstance& instance, zel::platform::Window window) {
    instance.dispatch(zel::kRequestEditorClose);
    driver::destroyHostWindow(window);
  }

  zel::test::XServerView observer;
};

TEST_F(X11Windows, OpenCloseCyclesLeaveNoXResourcesBehind) {
  constexpr int kCycles = 5;
  for (const char* plugin : {"filtrix", "ringwarp", "pulsegate"}) {
    SCOPED_TRACE(plugin);
    auto instance = zel::test::openInstance(zel::test::pluginPath(plugin));
    instance->setSampleRate(44100.0f);
    instance->setBlockSize(512);
    instance->resume();
    std::vector<XResources> open, closed;
    std::vector<std::vector<int32_t>> objects;
    unsigned long client = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      const zel::platform::Window window = openEditor(*instance, plugin);
      ASSERT_NE(window, nullptr);
      if (client == 0) client = observer.clientOf(driver::nativeHandle(window));
      ASSERT_NE(client, 0u) << "the server does not know the window system's connection";
      idle(*instance);
      // A change from the host while the editor is open, shown at the next idle.
      instance->setParameter(1, cycle % 2 == 0 ? 0.25f : 0.75f);
      idle(*instance);
      open.push_back(observer.resourcesOf(client));
      closeEditor(*instance, window);
      closed.push_back(observer.resourcesOf(client));
      objects.push_back(driver::liveObjectsOfEveryKind());
    }
    // The host window and the editor's own window are X windows while it is open, and go with it.
    EXPECT_EQ(zel::test::countOf(open.back(), "WINDOW"), 2u) << describe(open.back());
    EXPECT_EQ(zel::test::countOf(closed.back(), "WINDOW"), 0u) << describe(closed.back());
    // From the second cycle on nothing grows: neither what the server holds nor the world's objects.
    EXPECT_EQ(open[1], open.back()) << "open: " << describe(open[1]) << " then " << describe(open.back());
    EXPECT_EQ(closed[1], closed.back()) << "closed: " << describe(closed[1]) << " then " << describe(closed.back());
    EXPECT_EQ(objects[1], objects.back());
    instance->suspend();
  }
}

TEST_F(X11Windows, AnExposedPanelIsPaintedAgainAndHostChangesReachItThroughItsTimer) {
  const Image opened = headlessSnapshot("ringwarp", {"--program", "0"});
  const Image changed = headlessSnapshot("ringwarp", {"--program", "0", "--set", "0=0.9"});
  ASSERT_NE(pictureDifferences(opened, changed), "") << "the change must show on the panel";

  auto instance = zel::test::openInstance(zel::test::pluginPath("ringwarp"));
  instance->setProgram(0);
  const zel::platform::Window window = openEditor(*instance, "exposure");
  ASSERT_NE(window, nullptr);
  idle(*instance);
  EXPECT_EQ(pictureDifferences(driver::readPixels(window), opened), "") << "the panel as it opened";

  // Another window over the panel and away again: the server exposes the panel, whose X windows
  // have no background of their own, so only a paint can bring it back.
  const Point corner = zel::platform::clientToScreen(window, Point{0, 0});
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xFF0000u;
  const ::Window cover =
      XCreateWindow(observer.display(), observer.root(), corner.x, corner.y, 400, 310, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(observer.display(), cover);
  XSync(observer.display(), False);
  idle(*instance);
  XDestroyWindow(observer.display(), cover);
  XSync(observer.display(), False);
  idle(*instance);
  EXPECT_EQ(pictureDifferences(driver::readPixels(window), opened), "") << "the panel after its exposure";

  // The host's change: the idle request stores it in the widgets, the panel's timer paints it.
  instance->setParameter(0, 0.9f);
  idle(*instance);
  EXPECT_EQ(pictureDifferences(driver::readPixels(window), changed), "") << "the panel after the host's change";
  closeEditor(*instance, window);
}

TEST_F(X11Windows, CaptureIsAPointerGrabAndTheMouseIsTheServers) {
  const zel::platform::Window window = driver::createDesktopWindow(120, 90, "capture");
  ASSERT_NE(window, nullptr);
  Display* display = observer.display();
  const auto grabFromOutside = [&] {
    const int answer = XGrabPointer(display, observer.root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                    None, None, CurrentTime);
    if (answer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return answer;
  };
  EXPECT_EQ(zel::platform::setCapture(window), nullptr);
  EXPECT_EQ(zel::platform::captureWindow(), window);
  EXPECT_EQ(grabFromOutside(), AlreadyGrabbed) << "capture holds the server's pointer";
  EXPECT_TRUE(zel::platform::releaseCapture());
  EXPECT_EQ(grabFromOutside(), GrabSuccess) << "released capture lets the pointer go";

  const Point corner = zel::platform::clientToScreen(window, Point{0, 0});
  XWarpPointer(display, None, observer.root(), 0, 0, 0, 0, corner.x + 37, corner.y + 29);
  XSync(display, False);
  const Point at = zel::platform::cursorPosition();
  EXPECT_EQ(at.x, corner.x + 37);
  EXPECT_EQ(at.y, corner.y + 29);
  const Point inWindow = zel::platform::screenToClient(window, at);
  EXPECT_EQ(inWindow.x, 37);
  EXPECT_EQ(inWindow.y, 29);
  EXPECT_EQ(zel::platform::mouseButtons(), 0u);
  const auto down = zel::platform::runProcess({"xdotool", "mousedown", "3"}, 30);
  ASSERT_EQ(down.exitCode, 0) << "xdotool: " << down.output;
  EXPECT_EQ(zel::platform::mouseButtons(), zel::platform::kButtonRight) << "the button held on the server";
  zel::platform::runProcess({"xdotool", "mouseup", "3"}, 30);
  EXPECT_EQ(zel::platform::mouseButtons(), 0u);
  driver::destroyHostWindow(window);
}

// What the server refuses is no success: a window refused (here inside an input-only window,
// which can hold no window that shows anything) is not made, and the editor's open fails; a
// window whose picture the server refuses (its X window destroyed by another program) tells the
// host. The host's window says what went wrong in one line, and asks to be closed.
TEST_F(X11Windows, WhatTheServerRefusesReachesTheEditorAndTheHost) {
  Display* display = observer.display();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const ::Window inputOnly = XCreateWindow(display, observer.root(), 0, 0, 536, 280, 0, 0, InputOnly, CopyFromParent,
                                           CWOverrideRedirect, &attributes);
  XMapWindow(display, inputOnly);
  XSync(display, False);
  {
    auto filtrix = zel::test::openInstance(zel::test::pluginPath("filtrix"));
    const zel::platform::Window adopted = driver::adoptWindow(inputOnly);
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(filtrix->dispatch(zel::kRequestEditorOpen, 0, 0, adopted), 0) << "an editor without its window";
    EXPECT_EQ(driver::childWindow(adopted), nullptr);
    EXPECT_TRUE(driver::closeRequested(adopted));
    const std::string failure = driver::desktopFailure(adopted);
    EXPECT_NE(failure.find("the X server refused the window"), std::string::npos) << failure;
    EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
    filtrix->dispatch(zel::kRequestEditorClose);
    driver::destroyHostWindow(adopted);
  }
  XDestroyWindow(display, inputOnly);

  auto ringwarp = zel::test::openInstance(zel::test::pluginPath("ringwarp"));
  ringwarp->setProgram(0);
  const zel::platform::Window window = openEditor(*ringwarp, "refused picture");
  ASSERT_NE(window, nullptr);
  idle(*ringwarp);
  EXPECT_FALSE(driver::closeRequested(window));
  EXPECT_EQ(driver::desktopFailure(window), "");
  XDestroyWindow(display, driver::nativeHandle(driver::childWindow(window)));
  XSync(display, False);
  // The host's change: the panel draws it, and the server refuses to show it.
  ringwarp->setParameter(0, 0.9f);
  idle(*ringwarp);
  EXPECT_TRUE(driver::closeRequested(window));
  const std::string failure = driver::desktopFailure(window);
  EXPECT_NE(failure.find("the X server refused the window's picture"), std::string::npos) << failure;
  closeEditor(*ringwarp, window);

  // The program whose window the editor is in ends it, and the panel draws before the news of
  // the end comes: the refused picture is that program's doing, no failure.
  const ::Window hosts = XCreateWindow(display, observer.root(), 0, 0, 400, 310, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(display, hosts);
  XSync(display, False);
  const zel::platform::Window adopted = driver::adoptWindow(hosts);
  ASSERT_NE(adopted, nullptr);
  ASSERT_EQ(ringwarp->dispatch(zel::kRequestEditorOpen, 0, 0, adopted), 1);
  driver::paint(adopted);
  XDestroyWindow(display, hosts);
  XSync(display, False);
  driver::writePixels(driver::childWindow(adopted), Image(8, 8, 0xFF0000u), Point{0, 0});
  EXPECT_TRUE(driver::closeRequested(adopted));
  EXPECT_EQ(driver::desktopFailure(adopted), "");
  ringwarp->dispatch(zel::kRequestEditorClose);
  driver::destroyHostWindow(adopted);
}

// The mouse messages a window of a class of its own receives, in order.
struct MouseNote {
  uint32_t message;
  int x, y;
  uintptr_t keys;
  bool operator==(const MouseNote&) const = default;
};
std::ostream& operator<<(std::ostream& out, const MouseNote& note) {
  return out << (note.message == zel::platform::kMessageMouseMove ? "move " : "release ") << note.x << "," << note.y
             << " keys " << note.keys;
}
std::vector<MouseNote> mouseNotes;
intptr_t noteMouse(zel::platform::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == zel::platform::kMessageMouseMove || message == zel::platform::kMessageLeftButtonUp)
    mouseNotes.push_back(MouseNote{message, zel::platform::lowWord(lParam), zel::platform::highWord(lParam), wParam});
  return zel::platform::defaultWindowProcedure(window, message, wParam, lParam);
}

// Moves that follow each other are one move to where the pointer went last; a move after a
// release stays after it, so that a knob never goes where the pointer went once it was let go.
TEST_F(X11Windows, PointerEventsKeepTheirOrderAroundAReleaseWhenMovesAreMerged) {
  constexpr const char* kClass = "ZelMouseNotes";
  ASSERT_TRUE(zel::platform::registerWindowClass(
      zel::platform::WindowClass{0, noteMouse, nullptr, zel::platform::ClassCursor::none, nullptr, kClass}));
  const zel::platform::Window host = driver::createDesktopWindow(120, 90, "pointer order");
  ASSERT_NE(host, nullptr);
  const zel::platform::Window window = zel::platform::createWindow(zel::platform::WindowDescription{
      0, kClass, "", zel::platform::kStyleChild | zel::platform::kStyleVisible, 0, 0, 120, 90, host, nullptr});
  ASSERT_NE(window, nullptr);
  driver::processMessages();
  mouseNotes.clear();

  // The server hands our connection two moves with the button held, the release, and two moves
  // after it, all at once.
  Display* display = observer.display();
  const auto send = [&](int type, int x, int y, unsigned int state) {
    XEvent event{};
    event.type = type;
    XButtonEvent& pointer = event.xbutton;  // a motion event has the same fields up to the state
    pointer.window = driver::nativeHandle(window);
    pointer.root = observer.root();
    pointer.x = x;
    pointer.y = y;
    pointer.state = state;
    pointer.same_screen = True;
    if (type == ButtonRelease) pointer.button = Button1;
    XSendEvent(display, pointer.window, False, NoEventMask, &event);
  };
  send(MotionNotify, 8, 9, Button1Mask);
  send(MotionNotify, 10, 11, Button1Mask);
  send(ButtonRelease, 10, 11, Button1Mask);
  send(MotionNotify, 40, 30, 0);
  send(MotionNotify, 50, 35, 0);
  XSync(display, False);
  // A request of the window system's connection answered after the events: all of them wait in
  // its queue when the messages are made.
  zel::platform::cursorPosition();
  driver::processMessages();

  using zel::platform::kKeyLeftButton;
  using zel::platform::kMessageLeftButtonUp;
  using zel::platform::kMessageMouseMove;
  const std::vector<MouseNote> expected{
      {kMessageMouseMove, 10, 11, kKeyLeftButton}, {kMessageLeftButtonUp, 10, 11, 0}, {kMessageMouseMove, 50, 35, 0}};
  EXPECT_EQ(mouseNotes, expected);
  driver::destroyHostWindow(host);
  EXPECT_TRUE(zel::platform::unregisterWindowClass(kClass, nullptr));
}

// zelhost editor's live window on the display, once it says where it is.
bool waitForLiveWindow(zel::test::ChildProcess& zelhost) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (zelhost.running() && zelhost.output().find(" open at ") == std::string::npos &&
         std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return zelhost.output().find(" open at ") != std::string::npos;
}

// zelhost editor's live window ends with its terminal: on a line (Enter) and at the end of its
// input (Ctrl-D, or whoever wrote to it gone), so that no panel outlives the program that ran it.
TEST_F(X11Windows, TheLiveEditorEndsOnALineAndAtTheEndOfItsInput) {
  for (const bool line : {true, false}) {
    SCOPED_TRACE(line ? "a line" : "the end of the input");
    const std::string log = zel::test::scratchDirectory() + (line ? "/line.txt" : "/end.txt");
    zel::test::ChildProcess zelhost({zel::test::zelhostPath(), "editor", zel::test::pluginPath("ringwarp")}, log);
    ASSERT_TRUE(zelhost.started());
    ASSERT_TRUE(waitForLiveWindow(zelhost)) << "the window did not open: " << zelhost.output();
    // Still open a while later: it waits for its user.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(zelhost.running()) << zelhost.output();
    if (line) {
      zelhost.sendLine();
    } else {
      zelhost.closeInput();
    }
    ASSERT_TRUE(zelhost.waitForEnd(20)) << "zelhost editor still open: " << zelhost.output();
    EXPECT_EQ(zelhost.exitCode(), 0) << zelhost.output();
  }
}

// Another program destroys the live window: zelhost editor does not wait on for a window that
// is gone, but ends with one line and status 1.
TEST_F(X11Windows, TheLiveEditorWhoseWindowAnotherProgramDestroysFailsInOneLine) {
  const std::string log = zel::test::scratchDirectory() + "/destroyed.txt";
  zel::test::ChildProcess zelhost({zel::test::zelhostPath(), "editor", zel::test::pluginPath("ringwarp")}, log);
  ASSERT_TRUE(zelhost.started());
  ASSERT_TRUE(waitForLiveWindow(zelhost)) << "the window did not open: " << zelhost.output();
  const std::string opened = zelhost.output();
  Display* display = observer.display();
  ::Window rootOfIt = 0, parentOfIt = 0, *children = nullptr;
  unsigned int count = 0;
  ASSERT_NE(XQueryTree(display, observer.root(), &rootOfIt, &parentOfIt, &children, &count), 0);
  ::Window editor = 0;
  for (unsigned int i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (std::string(name) == "zelhost editor - ringwarp.so") editor = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  ASSERT_NE(editor, 0u) << "no window of zelhost editor on the display";
  XDestroyWindow(display, editor);
  XSync(display, False);
  ASSERT_TRUE(zelhost.waitForEnd(20)) << "zelhost editor still waits: " << zelhost.output();
  EXPECT_EQ(zelhost.exitCode(), 1) << zelhost.output();
  const std::string said = zelhost.output().substr(opened.size());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.rfind("zelhost editor: ", 0), 0u) << said;
  EXPECT_NE(said.find("another program destroyed"), std::string::npos) << said;
}

// The live editor takes the scale the server's resources ask for (Xft.dpi over 96, as a desktop
// sets it for a HiDPI screen): its window is that much larger. The resources are put back after.
TEST_F(X11Windows, TheLiveEditorTakesTheScaleTheServersXftDpiAsksFor) {
  Display* display = observer.display();
  const ::Window root = observer.root();
  struct Resources {
    Display* display;
    ::Window root;
    ~Resources() {
      XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
      XSync(display, False);
    }
  } restore{display, root};
  for (const auto& [dpi, scale] :
       {std::pair{"144", zel::platform::kScaleOneAndAHalf}, {"192", zel::platform::kScaleTwo}}) {
    SCOPED_TRACE(dpi);
    const std::string resources = std::string("Xft.dpi:\t") + dpi + "\n";
    XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(display, False);
    const std::string log = zel::test::scratchDirectory() + "/dpi-" + dpi + ".txt";
    zel::test::ChildProcess zelhost({zel::test::zelhostPath(), "editor", zel::test::pluginPath("pulsegate")}, log);
    ASSERT_TRUE(zelhost.started());
    ASSERT_TRUE(waitForLiveWindow(zelhost)) << "the window did not open: " << zelhost.output();
    const auto window = zel::platform::runProcess(
        {"xdotool", "search", "--sync", "--limit", "1", "--name", "^zelhost editor - pulsegate.so$"}, 30);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, std::stoul(window.output), &attributes), 0) << window.output;
    EXPECT_EQ(attributes.width, zel::platform::toDevice(pulsegate::layout::kWidth, scale));
    EXPECT_EQ(attributes.height, zel::platform::toDevice(pulsegate::layout::kHeight, scale));
    zelhost.sendLine();
    ASSERT_TRUE(zelhost.waitForEnd(20)) << "zelhost editor still open: " << zelhost.output();
    EXPECT_EQ(zelhost.exitCode(), 0) << zelhost.output();
  }
}

}  // namespace
