// The window system's state: the objects behind the handles, and the one world they live in,
// headless or partly shown on a desktop (platform/x11). Internal to libzel_window.so.
//
// A window tree has a scale (platform/display_scale.h), set by the host on its window: what the
// editors ask and get through window.h is in units, and everything kept here (frames, surfaces,
// update areas, clips) is in device pixels, converted at the calls.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display_scale.h"
#include "platform/headless/embedded_bitmaps.h"
#include "platform/image.h"
#include "platform/window.h"
#include "platform/window_driver.h"

namespace zel::platform {

// Pixels of a window or bitmap: an image of 0x00RRGGBB pixels for colour, of 0 or 1 for
// monochrome.
struct Surface : Image {
  bool monochrome = false;
  // The bounds of what was drawn since a desktop last put the surface on the screen (surface
  // coordinates; empty when nothing was). Only the surfaces of shown windows are ever put there.
  Rect drawn{0, 0, 0, 0};

  Surface() = default;
  Surface(int32_t w, int32_t h, bool mono, uint32_t fill = 0) : Image(w, h, fill), monochrome(mono) {}
  void markDrawn(const Rect& area);
};

// A window-system colour as a surface pixel.
constexpr uint32_t pixelOfColour(Colour colour) { return pixelOf(redOf(colour), greenOf(colour), blueOf(colour)); }
// Which bit a colour gives on a monochrome surface: the lighter half is white.
constexpr uint32_t bitOfColour(Colour colour) {
  return static_cast<uint32_t>(redOf(colour)) + greenOf(colour) + blueOf(colour) >= 3 * 128 ? 1u : 0u;
}

// Where a bitmap's pixels come from, which decides how it is drawn at a scale.
enum class BitmapSource {
  stock,     // the 1 × 1 bitmap of a new memory context
  resource,  // a library's resource: drawn at every scale from the library's bitmap of that scale
  made,      // made by create*: its pixels are at one scale
};

struct BitmapObject {
  BitmapSource source = BitmapSource::made;
  int32_t width = 0, height = 0;  // in units: what bitmapInfo reports
  int32_t bitsPerPixel = 32;      // what bitmapInfo reports: the depth of a section, else the surface's
  ContextObject* selectedInto = nullptr;
  bool stock = false;
  // The pixels: a resource's at scale 1 (its other scales in `scaled`), a made bitmap's at
  // `scale`. A monochrome bitmap made without a context has none until it is first selected into
  // a memory context, and then the scale of the context that one was made for.
  Surface surface;
  DisplayScale scale = kScaleOne;
  bool hasPixels = true;
  // A resource: which one, and how its pictures lie in the bitmaps of other scales (cells of
  // this many units; 0: the whole bitmap).
  Module module = nullptr;
  int32_t number = 0;
  bool section = false;
  int32_t cellWidth = 0, cellHeight = 0;
  std::map<int32_t, Surface> scaled;  // by the scale's halves, made on first use
};

struct PenObject {
  Colour colour = 0;
  int32_t width = 1;
  int32_t selections = 0;
  bool stock = false;
};

struct BrushObject {
  Colour colour = 0;
  int32_t selections = 0;
  bool stock = false;
};

struct FontFace;  // a loaded font file (text.cpp)

struct FontObject {
  FontDescription description;
  FontFace* face = nullptr;  // null when the font files are missing
  int32_t pixelsPerEm = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t selections = 0;
  bool stock = false;
};

struct PaletteObject {
  std::vector<PaletteEntry> entries;
  int32_t selections = 0;
};

enum class ContextTarget { window, memory, screen };

struct ContextObject {
  ContextTarget target = ContextTarget::memory;
  WindowObject* window = nullptr;  // window contexts
  // Window contexts: the window's; memory contexts: that of the context they were made for.
  DisplayScale scale = kScaleOne;
  bool paintSession = false;       // made by beginPaint: clipped to the update area
  Rect paintArea{};                // client coordinates
  BitmapObject* bitmap = nullptr;  // memory contexts: the selected bitmap
  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  FontObject* font = nullptr;
  PaletteObject* palette = nullptr;
  Colour textColour = rgb(0, 0, 0);
  Colour backgroundColour = rgb(255, 255, 255);
  BackgroundMode backgroundMode = BackgroundMode::opaque;
  uint32_t textAlign = kAlignLeft | kAlignTop;
  Point penPosition{0, 0};
};

struct ClassRecord {
  std::string name;
  Module module = nullptr;
  uint32_t style = 0;
  WindowProcedure procedure = nullptr;
  ClassCursor cursor = ClassCursor::none;
  Brush background = nullptr;
  int32_t windows = 0;
};

struct TimerRecord {
  uintptr_t identifier = 0;
  uint32_t period = 0;
  uint64_t due = 0;  // world time in milliseconds
};

struct WindowObject {
  ClassRecord* windowClass = nullptr;
  // The window of the desktop that shows this one (an X window id), 0 for a headless window.
  // Children of a shown window are shown too, each in a desktop window of its own.
  uintptr_t nativeWindow = 0;
  bool foreign = false;         // a desktop window another program made, adopted as a parent
  bool closeRequested = false;  // its close box or Escape (shown host windows)
  // Host windows: what the desktop refused of it or of a window in it, in one line; empty while
  // nothing was.
  std::string failure;
  // Device pixels per unit of the window's geometry for the editors: a child takes its parent's
  // when it is made, a host window the one its host sets.
  DisplayScale scale = kScaleOne;
  WindowObject* parent = nullptr;
  std::vector<WindowObject*> children;  // bottom to top
  Rect frame{};                         // children: in the parent's client area; top-level: on the screen
  Rect unitFrame{};                     // the frame it was made with, in its parent's units
  uint32_t style = 0;
  std::string title;
  intptr_t userData = 0;
  std::vector<TimerRecord> timers;
  bool hasUpdate = false;
  bool needsErase = false;
  Rect update{};  // bounds of the area to paint, client coordinates
  // Headless top-level windows hold the pixels of everything in them; a shown window holds its
  // own (a foreign one none: it is never drawn).
  std::unique_ptr<Surface> surface;
  bool destroying = false;

  int32_t width() const { return frame.right - frame.left; }
  int32_t height() const { return frame.bottom - frame.top; }
};

struct PostedMessage {
  Window window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// The kinds of object behind the handles are the ones the driver counts.
using driver::ObjectKind;

// A real window system that shows windows of the world on a display (platform/x11). Drawing
// still goes into memory surfaces: a shown window has a surface of its own, which the desktop
// puts on the screen, and the desktop's input and exposures come back as messages. While it
// shows windows, the physical mouse is the desktop's and time is real. [ui thread]
class Desktop {
 public:
  virtual ~Desktop() = default;
  // Gives a new window its desktop window: a top-level one, a child of its parent's, or for a
  // foreign window the one it names; false when the desktop cannot.
  virtual bool show(WindowObject* window) = 0;
  // Destroys the window's desktop window (a foreign one is only let go).
  virtual void withdraw(WindowObject* window) = 0;
  // Moves and sizes a shown child's desktop window to its frame.
  virtual void place(WindowObject* window) = 0;
  // Whether any window is shown.
  virtual bool showsWindows() const = 0;
  // Puts what was drawn into shown windows since the last time on the screen.
  virtual void present() = 0;
  // Turns the desktop's events into messages, invalidations and close requests, waiting at most
  // so long for the first one.
  virtual void takeEvents(uint32_t waitMilliseconds) = 0;
  // Where the shown window's client area lies on the screen.
  virtual Point origin(WindowObject* window) = 0;
  // The physical buttons and the pointer's screen position, from the server.
  virtual driver::PointerMoment pointer() = 0;
  virtual void movePointer(Point screen) = 0;
  // Mouse capture: every pointer event goes to the window until released.
  virtual void grabPointer(WindowObject* window) = 0;
  virtual void releasePointer() = 0;
  virtual void beep() = 0;
  // The window's client area as the screen shows it, its children included.
  virtual Image screenPixels(WindowObject* window) = 0;
  // The resolution the user's settings give the screen's text (96 where they say nothing).
  virtual double dotsPerInch() = 0;
};

// The desktop of the display the environment names (DISPLAY), connected on first use and kept
// for the life of the process; null when there is none or it shows no true colour.
Desktop* connectDesktop();
// Records what the desktop refused of the window (its creation, its picture) or that it lost it,
// on the window's host window (which then asks to be closed) and as the world's last failure.
void reportDesktopFailure(WindowObject* window, const std::string& what);

struct World {
  World();

  // Every live handle with its type: a handle is checked before it is used.
  std::unordered_map<const void*, ObjectKind> live;
  bool isLive(const void* handle, ObjectKind type) const;
  void track(const void* handle, ObjectKind type) { live[handle] = type; }
  void forget(const void* handle) { live.erase(handle); }

  std::vector<std::unique_ptr<ClassRecord>> classes;
  ClassRecord* findClass(const char* name, Module module);

  std::vector<WindowObject*> topLevelWindows;  // in order of creation, adopted ones included
  std::deque<PostedMessage> posted;
  Window capture = nullptr;
  uint64_t now = 0;  // milliseconds: virtual, or real while the desktop shows windows
  int32_t beeps = 0;
  Desktop* desktop = nullptr;  // once connected
  // What the desktop refused last: also the reason why a window could not be made.
  std::string lastFailure;

  // Whether windows are shown on the desktop: then the mouse and time are real.
  bool onDesktop() const { return desktop != nullptr && desktop->showsWindows(); }
  // The time now: in a live world the real clock's (never going back), else the virtual one.
  uint64_t clock();

  // The physical mouse: the current moment and the moments still to come.
  driver::PointerMoment pointer{0, {0, 0}};
  std::deque<driver::PointerMoment> pointerScript;

  // The bitmap resources of every loaded module, and those drawn at other scales.
  std::map<Module, std::pair<const EmbeddedBitmap*, int32_t>> resources;
  struct ScaledResources {
    const ScaledBitmap* bitmaps;
    int32_t count;
    const BitmapCells* cells;
    int32_t cellCount;
  };
  std::map<Module, ScaledResources> scaledResources;

  // Objects every context starts with; they are never deleted.
  PenObject stockPen;
  BrushObject stockBrush;
  BrushObject buttonFaceBrush;
  BitmapObject stockBitmap;
  FontObject* stockFont = nullptr;
};

World& world();

// Units and device pixels at a scale: a rectangle's edges and a point each on their device pixel;
// back, a point on the unit it belongs to and a rectangle on the units it touches.
constexpr Point devicePoint(Point p, DisplayScale s) { return Point{toDevice(p.x, s), toDevice(p.y, s)}; }
constexpr Rect deviceRect(const Rect& r, DisplayScale s) {
  return Rect{toDevice(r.left, s), toDevice(r.top, s), toDevice(r.right, s), toDevice(r.bottom, s)};
}
constexpr Point unitPoint(Point p, DisplayScale s) { return Point{toUnits(p.x, s), toUnits(p.y, s)}; }
constexpr int32_t unitsUpTo(int32_t device, DisplayScale s) {
  const int32_t units = toUnits(device, s);
  return toDevice(units, s) < device ? units + 1 : units;
}
constexpr Rect unitRect(const Rect& r, DisplayScale s) {
  return Rect{toUnits(r.left, s), toUnits(r.top, s), unitsUpTo(r.right, s), unitsUpTo(r.bottom, s)};
}

// Geometry of a window in the surface it draws into: its own when it is shown, else its
// top-level window's.
WindowObject* topLevelOf(WindowObject* window);
WindowObject* surfaceOwner(WindowObject* window);
Point surfaceOrigin(WindowObject* window);
// The client area, cut by the client area of every ancestor up to the surface's owner, in
// surface coordinates.
Rect visibleArea(WindowObject* window);

// Where a new window lives: in memory only, on the desktop (a child of a shown window, or a
// shown host window), or in a desktop window that another program made.
enum class Placement { headless, desktop, foreign };
// Makes a window and sends it the creation messages; null when it is refused. A foreign window
// takes the desktop window `foreignWindow`.
WindowObject* makeWindow(const WindowDescription& description, Placement placement, uintptr_t foreignWindow);
// The class of the host's windows, registered on first use.
const char* hostWindowClass();
// Sends a mouse message where the system would: to the capture window, else to the window under
// the screen point in the host window.
void deliverMouse(Window hostWindow, uint32_t message, Point screen, uintptr_t keyState);
// A point of the screen in the window's client area, in device pixels, and back.
Point screenToDevice(WindowObject* window, Point screen);
Point deviceToScreen(WindowObject* window, Point device);
// Adds the area (client device pixels) to what must be painted.
void invalidateDeviceArea(WindowObject* window, const Rect& area, bool erase);
// Delivers posted messages, then paint messages to windows with an area to paint (and, in a
// live world, the timers that have fallen due), as a message loop does.
void deliverWaiting();

Rect intersect(const Rect& a, const Rect& b);
bool isEmpty(const Rect& rect);
constexpr Rect offsetRect(const Rect& rect, Point by) {
  return Rect{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

// Drawing internals shared by the files of the backend.
Surface* targetSurface(ContextObject* context);
// The scale the context draws at: its window's, or for a memory context its bitmap's.
DisplayScale drawingScale(ContextObject* context);
Point contextOrigin(ContextObject* context);  // where the context's (0, 0) lies on its surface
Rect contextClip(ContextObject* context);     // surface coordinates
// Fills an area given in the context's device pixels.
void fillSurface(ContextObject* context, const Rect& deviceArea, Colour colour);
// Fills an area of the surface (surface coordinates, already clipped) with the colour's pixel, or
// its bit on a monochrome surface.
void fillSurfaceArea(Surface& surface, const Rect& area, Colour colour);
FontObject* makeFont(const FontDescription& description);
void releaseSelections(ContextObject* context);

}  // namespace zel::platform
