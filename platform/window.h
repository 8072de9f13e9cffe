// The window system as the editors see it: window classes, child windows with user data, timers,
// paint and mouse messages, mouse capture, the physical mouse, device and memory contexts,
// bitmaps from the library's resources, bit-block copies, monochrome masks, palettes, pens,
// brushes, fonts and text. One interface, three backends:
//   win32     the real USER and GDI, compiled into each DLL and into zelhost.exe;
//   headless  memory surfaces in the native build, one shared library (libzel_window.so) that
//             the plug-ins and the host both link, so they meet in one world;
//   x11       in the same library: the windows in a real X window drawn the headless way and shown
//             on the X display, with its input and time. Which one a window has follows from its
//             parent: a child of a shown window is shown.
// The shapes, message numbers and flag values follow the system's own window system, so the win32
// backend passes them straight through. Everything here runs on the thread that owns the windows
// ([ui thread]); nothing is locked. platform/README.md describes the design.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define ZEL_WINDOW_API
#else
#define ZEL_WINDOW_API __attribute__((visibility("default")))
#endif

namespace zel::platform {

// Handles. Each points to an object of the backend; null means none.
struct WindowObject;
struct ContextObject;
struct BitmapObject;
struct PenObject;
struct BrushObject;
struct FontObject;
struct PaletteObject;
using Window = WindowObject*;
using DrawContext = ContextObject*;
using Bitmap = BitmapObject*;
using Pen = PenObject*;
using Brush = BrushObject*;
using Font = FontObject*;
using Palette = PaletteObject*;
// A library's module handle (the `hInstance` its load notification stores).
using Module = void*;

// A colour as the window system takes it: red + 256 × green + 65536 × blue.
using Colour = uint32_t;
constexpr Colour rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<Colour>(red) | static_cast<Colour>(green) << 8 | static_cast<Colour>(blue) << 16;
}
constexpr uint8_t redOf(Colour colour) { return static_cast<uint8_t>(colour); }
constexpr uint8_t greenOf(Colour colour) { return static_cast<uint8_t>(colour >> 8); }
constexpr uint8_t blueOf(Colour colour) { return static_cast<uint8_t>(colour >> 16); }

struct Point {
  int32_t x;
  int32_t y;
};
// Right and bottom lie just outside the area, as the window system counts them.
struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
struct Size {
  int32_t width;
  int32_t height;
};

// ---- Windows and messages ----------------------------------------------------------------

// A window procedure: the answer goes back to whoever sent the message.
using WindowProcedure = intptr_t (*)(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Messages the editors handle or the backends send.
constexpr uint32_t kMessageCreate = 0x0001;
constexpr uint32_t kMessageDestroy = 0x0002;
constexpr uint32_t kMessagePaint = 0x000F;
constexpr uint32_t kMessageEraseBackground = 0x0014;  // wParam: the context to erase
constexpr uint32_t kMessageNonClientCreate = 0x0081;
constexpr uint32_t kMessageNonClientDestroy = 0x0082;  // the last message a window receives
constexpr uint32_t kMessageTimer = 0x0113;             // wParam: the timer identifier
constexpr uint32_t kMessageMouseMove = 0x0200;         // mouse messages: wParam key state, lParam point
constexpr uint32_t kMessageLeftButtonDown = 0x0201;
constexpr uint32_t kMessageLeftButtonUp = 0x0202;
constexpr uint32_t kMessageLeftButtonDoubleClick = 0x0203;
constexpr uint32_t kMessageRightButtonDown = 0x0204;
constexpr uint32_t kMessageRightButtonUp = 0x0205;
constexpr uint32_t kMessageRightButtonDoubleClick = 0x0206;
constexpr uint32_t kMessageMiddleButtonDown = 0x0207;
constexpr uint32_t kMessageMiddleButtonUp = 0x0208;
constexpr uint32_t kMessageQueryNewPalette = 0x030F;

// Key state bits in the wParam of mouse messages.
constexpr uintptr_t kKeyLeftButton = 0x0001;
constexpr uintptr_t kKeyRightButton = 0x0002;
constexpr uintptr_t kKeyMiddleButton = 0x0010;

// The lParam of mouse messages: x in the low 16 bits, y in the high 16 bits (client coordinates).
constexpr intptr_t pointParameter(int32_t x, int32_t y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}
constexpr uint16_t lowWord(intptr_t value) { return static_cast<uint16_t>(static_cast<uintptr_t>(value)); }
constexpr uint16_t highWord(intptr_t value) { return static_cast<uint16_t>(static_cast<uintptr_t>(value) >> 16); }

// Window styles.
constexpr uint32_t kStyleChild = 0x40000000;
constexpr uint32_t kStyleVisible = 0x10000000;
constexpr uint32_t kStyleOverlappedWindow = 0x00CF0000;  // a top-level window with frame and title

// Class styles.
constexpr uint32_t kClassVerticalRedraw = 0x0001;
constexpr uint32_t kClassHorizontalRedraw = 0x0002;
constexpr uint32_t kClassDoubleClicks = 0x0008;
constexpr uint32_t kClassByteAlignClient = 0x1000;

enum class ClassCursor : int32_t { none, arrow };
// Colours of the system's colour scheme.
enum class SystemColour : int32_t { buttonFace = 15 };

struct WindowClass {
  uint32_t style;  // kClass* bits
  WindowProcedure procedure;
  Module module;  // the library that owns the class
  ClassCursor cursor;
  Brush background;  // erases the client area; null: no erasing
  const char* name;
};

struct WindowDescription {
  uint32_t extendedStyle;
  const char* className;
  const char* title;
  uint32_t style;  // kStyle* bits
  int32_t x, y;    // in the parent's client area
  int32_t width, height;
  Window parent;
  Module module;
};

// Registers a class of windows for a module; false when the module already has one of that name.
ZEL_WINDOW_API bool registerWindowClass(const WindowClass& windowClass);
// False while windows of the class exist or when there is no such class.
ZEL_WINDOW_API bool unregisterWindowClass(const char* name, Module module);
// A brush of the colour scheme; it belongs to the system and is never deleted.
ZEL_WINDOW_API Brush systemColourBrush(SystemColour colour);

// Creates a window (the procedure receives the creation messages before this returns); null when
// the class is unknown or the parent of a child window is not a window.
ZEL_WINDOW_API Window createWindow(const WindowDescription& description);
// Destroys the window and its children; each receives kMessageDestroy and, last,
// kMessageNonClientDestroy. Its timers end with it.
ZEL_WINDOW_API bool destroyWindow(Window window);
ZEL_WINDOW_API bool isWindow(Window window);
// The window's user data (0 until set); setting returns the previous value.
ZEL_WINDOW_API intptr_t setWindowUserData(Window window, intptr_t data);
ZEL_WINDOW_API intptr_t windowUserData(Window window);
// What a procedure hands on for messages it leaves alone: paint validates the update region,
// erase-background fills with the class brush, everything else returns 0.
ZEL_WINDOW_API intptr_t defaultWindowProcedure(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Calls the window's procedure now.
ZEL_WINDOW_API intptr_t sendMessage(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues the message; the host's message loop delivers it.
ZEL_WINDOW_API bool postMessage(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The window receives kMessageTimer with the identifier every period.
ZEL_WINDOW_API bool setTimer(Window window, uintptr_t identifier, uint32_t periodMilliseconds);
ZEL_WINDOW_API bool killTimer(Window window, uintptr_t identifier);
// The client area: left and top 0, right and bottom the size.
ZEL_WINDOW_API Rect clientRect(Window window);
// True when the window has an area waiting to be painted; writes its bounds when `area` is given.
// With `erase`, the background is erased first.
ZEL_WINDOW_API bool updateRect(Window window, Rect* area, bool erase);
// Adds the area (null: the whole client area) to what must be painted.
ZEL_WINDOW_API bool invalidateRect(Window window, const Rect* area, bool erase);

// One paint message's drawing: beginPaint erases when asked, validates the update region and
// returns a context clipped to it; endPaint ends it.
struct PaintSession {
  DrawContext context;
  bool erase;                           // the background still needs erasing
  Rect area;                            // the bounds of the area to paint
  alignas(8) unsigned char system[72];  // the backend's own record
};
ZEL_WINDOW_API DrawContext beginPaint(Window window, PaintSession& session);
ZEL_WINDOW_API void endPaint(Window window, PaintSession& session);
// The window's drawing context until it is released; the null window gives the screen's.
ZEL_WINDOW_API DrawContext windowContext(Window window);
ZEL_WINDOW_API bool releaseWindowContext(Window window, DrawContext context);

// Mouse messages go to the capture window until it is released; returns the previous one.
ZEL_WINDOW_API Window setCapture(Window window);
ZEL_WINDOW_API bool releaseCapture();
ZEL_WINDOW_API Window captureWindow();
// The top-level window the user is working in, or null.
ZEL_WINDOW_API Window activeWindow();

// The physical mouse buttons at this moment, not the message queue's view.
constexpr uint32_t kButtonLeft = 1;
constexpr uint32_t kButtonMiddle = 2;
constexpr uint32_t kButtonRight = 4;
ZEL_WINDOW_API uint32_t mouseButtons();
// The pointer's position on the screen.
ZEL_WINDOW_API Point cursorPosition();
ZEL_WINDOW_API Point screenToClient(Window window, Point point);
ZEL_WINDOW_API Point clientToScreen(Window window, Point point);

ZEL_WINDOW_API void sleepMilliseconds(uint32_t milliseconds);
// The system's default sound.
ZEL_WINDOW_API void messageBeep();

// The module that holds the code or data at this address.
ZEL_WINDOW_API Module moduleContaining(const void* address);

// ---- Bitmaps, contexts and copies ----------------------------------------------------------

// A bitmap resource of the module, converted for the display; null when there is none.
ZEL_WINDOW_API Bitmap loadBitmap(Module module, int32_t resourceNumber);
// A bitmap resource of the module kept as a device-independent section at its own depth.
ZEL_WINDOW_API Bitmap loadBitmapSection(Module module, int32_t resourceNumber);
struct BitmapInfo {
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;
};
// All zero for the null bitmap.
ZEL_WINDOW_API BitmapInfo bitmapInfo(Bitmap bitmap);
// One bit per pixel; every bit 0 (black) to start with.
ZEL_WINDOW_API Bitmap createMonochromeBitmap(int32_t width, int32_t height);
// A bitmap in the format of the context's surface (a memory context gives the format of the
// bitmap selected into it).
ZEL_WINDOW_API Bitmap createCompatibleBitmap(DrawContext context, int32_t width, int32_t height);
// A memory context, with a 1 × 1 monochrome bitmap selected until another one is.
ZEL_WINDOW_API DrawContext createMemoryContext(DrawContext compatibleWith);
ZEL_WINDOW_API bool deleteMemoryContext(DrawContext context);

// Each select returns the object it replaced. An object selected into a context is not deleted:
// deleteObject then returns false.
ZEL_WINDOW_API Bitmap selectBitmap(DrawContext context, Bitmap bitmap);
ZEL_WINDOW_API Pen selectPen(DrawContext context, Pen pen);
ZEL_WINDOW_API Brush selectBrush(DrawContext context, Brush brush);
ZEL_WINDOW_API Font selectFont(DrawContext context, Font font);
ZEL_WINDOW_API bool deleteObject(Bitmap bitmap);
ZEL_WINDOW_API bool deleteObject(Pen pen);
ZEL_WINDOW_API bool deleteObject(Brush brush);
ZEL_WINDOW_API bool deleteObject(Font font);
ZEL_WINDOW_API bool deleteObject(Palette palette);

// How a copy combines the source S with the destination D. Copies between a colour and a
// monochrome surface convert: colour to monochrome sets the pixels that equal the source
// context's background colour; monochrome to colour gives set bits the destination context's
// background colour and clear bits its text colour.
enum class BlitOperation : uint32_t {
  copy = 0x00CC0020,       // S
  andSource = 0x008800C6,  // S AND D
  orSource = 0x00EE0086,   // S OR D
};
ZEL_WINDOW_API bool blit(DrawContext destination, int32_t x, int32_t y, int32_t width, int32_t height,
                         DrawContext source, int32_t sourceX, int32_t sourceY, BlitOperation operation);

// ---- Pens, brushes, lines and fills --------------------------------------------------------

ZEL_WINDOW_API Pen createPen(int32_t width, Colour colour);
ZEL_WINDOW_API Brush createSolidBrush(Colour colour);
// Fills the rectangle, right column and bottom row excluded.
ZEL_WINDOW_API bool fillRect(DrawContext context, const Rect& area, Brush brush);
// The pen position; lineTo draws from it to the point (the point itself excluded) and moves it.
ZEL_WINDOW_API bool moveTo(DrawContext context, Point point);
ZEL_WINDOW_API bool lineTo(DrawContext context, Point point);

// ---- Text --------------------------------------------------------------------------------

enum class BackgroundMode : int32_t { transparent = 1, opaque = 2 };
// Each setter returns the previous setting.
ZEL_WINDOW_API Colour setTextColour(DrawContext context, Colour colour);
ZEL_WINDOW_API Colour setBackgroundColour(DrawContext context, Colour colour);
ZEL_WINDOW_API BackgroundMode setBackgroundMode(DrawContext context, BackgroundMode mode);

// Where the reference point of text output lies.
constexpr uint32_t kAlignLeft = 0;
constexpr uint32_t kAlignRight = 2;
constexpr uint32_t kAlignCentre = 6;
constexpr uint32_t kAlignTop = 0;
constexpr uint32_t kAlignBottom = 8;
constexpr uint32_t kAlignBaseline = 24;
ZEL_WINDOW_API uint32_t setTextAlign(DrawContext context, uint32_t alignment);

// A font description in the window system's terms. A negative height is the character height, a
// positive one the cell height, 0 the system's default size; an empty face the default face.
struct FontDescription {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  char faceName[32] = {};
};
constexpr int32_t kWeightNormal = 400;
constexpr int32_t kWeightBold = 700;
constexpr uint8_t kCharSetAnsi = 0;
constexpr uint8_t kCharSetDefault = 1;
constexpr uint8_t kOutPrecisionDefault = 0;
constexpr uint8_t kOutPrecisionString = 1;
constexpr uint8_t kClipPrecisionDefault = 0;
constexpr uint8_t kClipPrecisionStroke = 2;
constexpr uint8_t kQualityDefault = 0;
constexpr uint8_t kPitchDefault = 0;
constexpr uint8_t kPitchVariable = 2;
constexpr uint8_t kFamilySwiss = 0x20;

ZEL_WINDOW_API Font createFont(const FontDescription& description);
// The size of the text in the context's font: the sum of the advances, the cell height.
ZEL_WINDOW_API Size textExtent(DrawContext context, const char* text, int32_t length);
struct TextMetrics {
  int32_t height;  // ascent + descent
  int32_t ascent;
  int32_t descent;
};
ZEL_WINDOW_API TextMetrics textMetrics(DrawContext context);
// The face name of the context's font, zero-terminated; returns its length.
ZEL_WINDOW_API int32_t textFace(DrawContext context, char* name, int32_t capacity);
// Text in the Western code page at the reference point, in the text colour; in opaque mode the
// character cells are filled with the background colour first.
ZEL_WINDOW_API bool textOut(DrawContext context, int32_t x, int32_t y, const char* text, int32_t length);
constexpr uint32_t kTextOpaque = 0x0002;   // fill `area` with the background colour
constexpr uint32_t kTextClipped = 0x0004;  // draw nothing outside `area`
ZEL_WINDOW_API bool extTextOut(DrawContext context, int32_t x, int32_t y, uint32_t options, const Rect* area,
                               const char* text, int32_t length);

// ---- Palettes ----------------------------------------------------------------------------

constexpr uint8_t kPaletteNoCollapse = 0x04;
struct PaletteEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t flags;
};
ZEL_WINDOW_API Palette createPalette(const PaletteEntry* entries, int32_t count);
// Selects the palette as the context's foreground or background palette; returns the previous.
ZEL_WINDOW_API Palette selectPalette(DrawContext context, Palette palette, bool background);
// Maps the selected palette into the display's; returns the number of entries that changed.
ZEL_WINDOW_API uint32_t realizePalette(DrawContext context);
// True when the context's device shows colours through a palette (256-colour displays).
ZEL_WINDOW_API bool deviceUsesPalette(DrawContext context);

}  // namespace zel::platform
