// The headless window system's state: the objects behind the handles, and the one world they
// live in. Internal to libzel_headless.so.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/headless/embedded_bitmaps.h"
#include "platform/image.h"
#include "platform/window.h"
#include "platform/window_driver.h"

namespace zel::platform {

// Pixels of a window or bitmap: an image of 0x00RRGGBB pixels for colour, of 0 or 1 for
// monochrome.
struct Surface : Image {
  bool monochrome = false;

  Surface() = default;
  Surface(int32_t w, int32_t h, bool mono, uint32_t fill = 0) : Image(w, h, fill), monochrome(mono) {}
};

// A window-system colour as a surface pixel.
constexpr uint32_t pixelOfColour(Colour colour) {
  return pixelOf(redOf(colour), greenOf(colour), blueOf(colour));
}
// Which bit a colour gives on a monochrome surface: the lighter half is white.
constexpr uint32_t bitOfColour(Colour colour) {
  return static_cast<uint32_t>(redOf(colour)) + greenOf(colour) + blueOf(colour) >= 3 * 128 ? 1u : 0u;
}

struct BitmapObject {
  Surface surface;
  int32_t bitsPerPixel = 32;  // what bitmapInfo reports: the depth of a section, else the surface's
  ContextObject* selectedInto = nullptr;
  bool stock = false;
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
  WindowObject* window = nullptr;   // window contexts
  bool paintSession = false;        // made by beginPaint: clipped to the update area
  Rect paintArea{};                 // client coordinates
  BitmapObject* bitmap = nullptr;   // memory contexts: the selected bitmap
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
  WindowObject* parent = nullptr;
  std::vector<WindowObject*> children;  // bottom to top
  Rect frame{};                         // children: in the parent's client area; top-level: on the screen
  uint32_t style = 0;
  std::string title;
  intptr_t userData = 0;
  std::vector<TimerRecord> timers;
  bool hasUpdate = false;
  bool needsErase = false;
  Rect update{};                        // bounds of the area to paint, client coordinates
  std::unique_ptr<Surface> surface;     // top-level windows hold the pixels of everything in them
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

struct World {
  World();

  // Every live handle with its type: a handle is checked before it is used.
  std::unordered_map<const void*, ObjectKind> live;
  bool isLive(const void* handle, ObjectKind type) const;
  void track(const void* handle, ObjectKind type) { live[handle] = type; }
  void forget(const void* handle) { live.erase(handle); }

  std::vector<std::unique_ptr<ClassRecord>> classes;
  ClassRecord* findClass(const char* name, Module module);

  std::vector<WindowObject*> topLevelWindows;  // in order of creation
  std::deque<PostedMessage> posted;
  Window capture = nullptr;
  uint64_t now = 0;  // virtual milliseconds
  int32_t beeps = 0;

  // The physical mouse: the current moment and the moments still to come.
  driver::PointerMoment pointer{0, {0, 0}};
  std::deque<driver::PointerMoment> pointerScript;

  // The bitmap resources of every loaded module.
  std::map<Module, std::pair<const EmbeddedBitmap*, int32_t>> resources;

  // Objects every context starts with; they are never deleted.
  PenObject stockPen;
  BrushObject stockBrush;
  BrushObject buttonFaceBrush;
  BitmapObject stockBitmap;
  FontObject* stockFont = nullptr;
};

World& world();

// Geometry of a window in the surface of its top-level window.
WindowObject* topLevelOf(WindowObject* window);
Point surfaceOrigin(WindowObject* window);
Rect visibleArea(WindowObject* window);  // the client area, cut by every ancestor's, in surface coordinates

Rect intersect(const Rect& a, const Rect& b);
bool isEmpty(const Rect& rect);
constexpr Rect offsetRect(const Rect& rect, Point by) {
  return Rect{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

// Drawing internals shared by the files of the backend.
Surface* targetSurface(ContextObject* context);
Point contextOrigin(ContextObject* context);  // where the context's (0, 0) lies on its surface
Rect contextClip(ContextObject* context);     // surface coordinates
void fillSurface(ContextObject* context, const Rect& clientArea, Colour colour);
// Fills an area of the surface (surface coordinates, already clipped) with the colour's pixel, or
// its bit on a monochrome surface.
void fillSurfaceArea(Surface& surface, const Rect& area, Colour colour);
FontObject* makeFont(const FontDescription& description);
void releaseSelections(ContextObject* context);

}  // namespace zel::platform
