// The host's side of the window system: what zelhost and the tests do that a user and a desktop
// do otherwise. They make the window an editor opens in, let messages and time pass, move and
// press the mouse, and read the window's pixels back.
//   headless  the parent is a memory surface; paint, timer and mouse messages are delivered by
//             these calls; the physical buttons and pointer that drag loops poll follow a script,
//             so a drag is the same every time; time is virtual.
//   x11       (native, createDesktopWindow and adoptWindow) the parent is a real X window; the
//             editor's windows are real X windows in it; exposures, the pointer and time come
//             from the X server and the clock while the message loop runs; the user makes the
//             gestures (press is for headless windows).
//   win32     the parent is a real top-level window; time passes while the message loop runs;
//             the mouse is moved and pressed with real input, which a second thread plays while
//             this one runs the message loop (a drag loop holds the thread until the release).
// Points and sizes are in device pixels of the host window's client area: at a scale other than 1
// (setWindowScale) the editor's windows in it have their geometry in units and draw in device
// pixels. [ui thread]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display_scale.h"
#include "platform/image.h"
#include "platform/window.h"

namespace zel::platform::driver {

// A top-level window whose client area has the size; the window an editor's open receives.
// Natively a headless one.
ZEL_WINDOW_API Window createHostWindow(int32_t clientWidth, int32_t clientHeight, const char* title);
// The same on the user's desktop: natively a real X window on the display that DISPLAY names
// (null when there is none, or the X server refused the window: desktopFailure(nullptr) says
// so); on win32 createHostWindow's window.
ZEL_WINDOW_API Window createDesktopWindow(int32_t clientWidth, int32_t clientHeight, const char* title);
#if !defined(_WIN32)
// A window of the desktop that another program made (an X window id), as the parent of an
// editor: a plug-in's UI inside a host's window. Its size is the X window's; it is never drawn.
// destroyHostWindow lets it go with the windows in it, and leaves the X window itself alone.
ZEL_WINDOW_API Window adoptWindow(uintptr_t nativeWindow);
#endif
// Sets the scale of the editor's windows in the host window (1, 1.5 or 2; natively only, win32
// takes 1 alone): their positions and sizes are in units, the host window's client area is its
// device size divided by the scale, and the editor's bitmaps and text are drawn at the scale.
// Windows already in it take their places at the new scale and are painted again. False for
// another scale or a window that is not a host window.
ZEL_WINDOW_API bool setWindowScale(Window hostWindow, DisplayScale scale);
// The scale factor the user's desktop asks for: natively the X resources' Xft.dpi over 96 (1 where
// they say nothing or there is no display), on win32 1.
ZEL_WINDOW_API double desktopScaleFactor();
// The window system's own handle of a window (an X window id, an HWND); 0 for a headless one.
ZEL_WINDOW_API uintptr_t nativeHandle(Window window);
// The first window made in the host window (the editor's), or null.
ZEL_WINDOW_API Window childWindow(Window hostWindow);
// Destroys it together with the windows in it.
ZEL_WINDOW_API void destroyHostWindow(Window window);
// Whether the user has asked the host window to go: its close box (or Alt+F4), or Escape pressed
// while it or a window in it has the keyboard. The window stays until destroyHostWindow, so that
// the host can close the editor in it first; a window that is gone returns true. The headless
// world has no user: false while the window exists.
ZEL_WINDOW_API bool closeRequested(Window hostWindow);
// What the desktop refused of the host window or of a window in it, in one line (natively: the X
// server's error for the creation of one of their X windows or for a picture put into one, or
// the host window destroyed by another program); empty while nothing was. closeRequested then
// returns true. With null: why the last createDesktopWindow or adoptWindow made no window (empty
// when there was no display, or nothing more to say). win32 returns empty: its calls' answers
// tell.
ZEL_WINDOW_API std::string desktopFailure(Window hostWindow);

// Marks the host window and every window in it for painting and delivers the paint messages.
ZEL_WINDOW_API void paint(Window hostWindow);
// Delivers the messages waiting in the queue (posted messages, and on win32 everything else).
ZEL_WINDOW_API void processMessages();
// Lets the time pass: timer messages fall due and are delivered on the way.
ZEL_WINDOW_API void passTime(uint32_t milliseconds);

// One moment of the physical mouse: which buttons are held and where the pointer is.
struct PointerMoment {
  uint32_t buttons;  // kButtonLeft, kButtonMiddle, kButtonRight
  Point position;
};

// A press, the way a user makes one: the buttons go down at `at`, the pointer passes through the
// moments of `path` (holding the buttons each moment names) and the buttons come up where the
// pointer was last. The window under the pointer (or the capture window) receives the button-down
// messages, a mouse move for each moment that a drag loop did not take, and the button-up
// messages.
//   headless: a drag loop polling the mouse sees one moment per cursor read: each read of the
//   cursor position moves on to the next moment; the buttons read are those of the current
//   moment; after the last moment the buttons are up.
//   win32: the moments are played as real input about 25 ms apart.
ZEL_WINDOW_API void press(Window hostWindow, Point at, uint32_t buttons, const std::vector<PointerMoment>& path);
// Sends one mouse message to the window under the point (or to the capture window), as the
// system would: for moves and double clicks that a test makes by hand.
ZEL_WINDOW_API void sendMouse(Window hostWindow, uint32_t message, Point at, uintptr_t keyState);
// Where the physical mouse is and what it holds, without any message (headless; on win32 the
// pointer moves and nothing is pressed).
ZEL_WINDOW_API void placePointer(Window hostWindow, Point at, uint32_t buttons);

// The host window's client area as the screen shows it, the windows in it included (a shown
// window is read back from the X server).
ZEL_WINDOW_API Image readPixels(Window hostWindow);
// Puts an image onto the host window's client area at the point (as if something had drawn it).
ZEL_WINDOW_API void writePixels(Window hostWindow, const Image& image, Point at);

// What the headless world counts (the win32 backend returns -1): live objects made by
// create*, load* and windows, for leak checks; the number of message beeps so far.
enum class ObjectKind : int32_t { window, bitmap, pen, brush, font, palette, context };
ZEL_WINDOW_API int32_t liveObjects(ObjectKind kind);
ZEL_WINDOW_API int32_t beepCount();

// liveObjects of every kind, in the enum's order; empty where the window system does not count.
inline std::vector<int32_t> liveObjectsOfEveryKind() {
  std::vector<int32_t> counts;
  for (ObjectKind kind : {ObjectKind::window, ObjectKind::bitmap, ObjectKind::pen, ObjectKind::brush, ObjectKind::font,
                          ObjectKind::palette, ObjectKind::context}) {
    const int32_t count = liveObjects(kind);
    if (count < 0) return {};
    counts.push_back(count);
  }
  return counts;
}

}  // namespace zel::platform::driver
