// The window system boundary over the real USER and GDI. The shapes of platform/window.h are the
// system's own, so most calls pass straight through; the handles are the system's handles.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "platform/window.h"

namespace zel::platform {

namespace {

static_assert(sizeof(PAINTSTRUCT) <= sizeof(PaintSession::system), "the paint record must fit");
static_assert(alignof(PAINTSTRUCT) <= 8, "the paint record must be aligned");
static_assert(sizeof(Rect) == sizeof(RECT) && sizeof(Point) == sizeof(POINT), "same layout as the system's");

HWND toSystem(Window window) { return reinterpret_cast<HWND>(window); }
Window fromSystem(HWND window) { return reinterpret_cast<Window>(window); }
HDC toSystem(DrawContext context) { return reinterpret_cast<HDC>(context); }
DrawContext fromSystem(HDC context) { return reinterpret_cast<DrawContext>(context); }
HINSTANCE moduleOf(Module module) { return static_cast<HINSTANCE>(module); }

RECT toSystem(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
Rect fromSystem(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// The system calls a class's procedure with its own calling convention; every class registered
// through here gets this one procedure, which finds the boundary procedure of the window's class.
// The table is this module's own: each library registers and serves its own classes.
struct ClassProcedure {
  char name[64];
  Module module;
  ATOM atom;
  WindowProcedure procedure;
};
constexpr int kMaximumClasses = 16;
ClassProcedure classProcedures[kMaximumClasses];

LRESULT CALLBACK classWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const ATOM atom = static_cast<ATOM>(GetClassWord(window, GCW_ATOM));
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetClassLongPtrA(window, GCLP_HMODULE));
  for (const ClassProcedure& entry : classProcedures)
    if (entry.procedure != nullptr && entry.atom == atom && moduleOf(entry.module) == instance)
      return entry.procedure(fromSystem(window), message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// ---- Classes and windows -------------------------------------------------------------------

bool registerWindowClass(const WindowClass& windowClass) {
  if (windowClass.name == nullptr || windowClass.procedure == nullptr ||
      std::strlen(windowClass.name) >= sizeof ClassProcedure::name)
    return false;
  ClassProcedure* slot = nullptr;
  for (ClassProcedure& entry : classProcedures)
    if (entry.procedure == nullptr) {
      slot = &entry;
      break;
    }
  if (slot == nullptr) return false;
  WNDCLASSA description{};
  description.style = windowClass.style;
  description.lpfnWndProc = classWindowProcedure;
  description.hInstance = moduleOf(windowClass.module);
  description.hCursor = windowClass.cursor == ClassCursor::arrow ? LoadCursorA(nullptr, IDC_ARROW) : nullptr;
  description.hbrBackground = reinterpret_cast<HBRUSH>(windowClass.background);
  description.lpszClassName = windowClass.name;
  const ATOM atom = RegisterClassA(&description);
  if (atom == 0) return false;
  std::strcpy(slot->name, windowClass.name);
  slot->module = windowClass.module;
  slot->atom = atom;
  slot->procedure = windowClass.procedure;
  return true;
}

bool unregisterWindowClass(const char* name, Module module) {
  if (name == nullptr || UnregisterClassA(name, moduleOf(module)) == 0) return false;
  for (ClassProcedure& entry : classProcedures)
    if (entry.procedure != nullptr && entry.module == module && std::strcmp(entry.name, name) == 0) entry = {};
  return true;
}

Brush systemColourBrush(SystemColour colour) {
  return reinterpret_cast<Brush>(GetSysColorBrush(static_cast<int>(colour)));
}

Window createWindow(const WindowDescription& d) {
  return fromSystem(CreateWindowExA(d.extendedStyle, d.className, d.title, d.style, d.x, d.y, d.width, d.height,
                                    toSystem(d.parent), nullptr, moduleOf(d.module), nullptr));
}

bool destroyWindow(Window window) { return DestroyWindow(toSystem(window)) != 0; }

bool isWindow(Window window) { return window != nullptr && IsWindow(toSystem(window)) != 0; }

intptr_t setWindowUserData(Window window, intptr_t data) {
  return SetWindowLongPtrA(toSystem(window), GWLP_USERDATA, data);
}

intptr_t windowUserData(Window window) { return GetWindowLongPtrA(toSystem(window), GWLP_USERDATA); }

intptr_t defaultWindowProcedure(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefWindowProcA(toSystem(window), message, wParam, lParam);
}

intptr_t sendMessage(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return SendMessageA(toSystem(window), message, wParam, lParam);
}

bool postMessage(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return PostMessageA(toSystem(window), message, wParam, lParam) != 0;
}

bool setTimer(Window window, uintptr_t identifier, uint32_t period) {
  return SetTimer(toSystem(window), identifier, period, nullptr) != 0;
}

bool killTimer(Window window, uintptr_t identifier) { return KillTimer(toSystem(window), identifier) != 0; }

Rect clientRect(Window window) {
  RECT r{};
  GetClientRect(toSystem(window), &r);
  return fromSystem(r);
}

bool updateRect(Window window, Rect* area, bool erase) {
  RECT r{};
  const bool waiting = GetUpdateRect(toSystem(window), &r, erase ? TRUE : FALSE) != 0;
  if (area != nullptr) *area = fromSystem(r);
  return waiting;
}

bool invalidateRect(Window window, const Rect* area, bool erase) {
  if (area == nullptr) return InvalidateRect(toSystem(window), nullptr, erase ? TRUE : FALSE) != 0;
  const RECT r = toSystem(*area);
  return InvalidateRect(toSystem(window), &r, erase ? TRUE : FALSE) != 0;
}

DrawContext beginPaint(Window window, PaintSession& session) {
  auto* record = new (session.system) PAINTSTRUCT{};
  const HDC context = BeginPaint(toSystem(window), record);
  session.context = fromSystem(context);
  session.erase = record->fErase != 0;
  session.area = fromSystem(record->rcPaint);
  return session.context;
}

void endPaint(Window window, PaintSession& session) {
  EndPaint(toSystem(window), reinterpret_cast<PAINTSTRUCT*>(session.system));
  session.context = nullptr;
}

DrawContext windowContext(Window window) { return fromSystem(GetDC(toSystem(window))); }

bool releaseWindowContext(Window window, DrawContext context) {
  return ReleaseDC(toSystem(window), toSystem(context)) != 0;
}

// ---- Capture, the mouse, time ------------------------------------------------------------

Window setCapture(Window window) { return fromSystem(SetCapture(toSystem(window))); }

bool releaseCapture() { return ReleaseCapture() != 0; }

Window captureWindow() { return fromSystem(GetCapture()); }

Window activeWindow() { return fromSystem(GetActiveWindow()); }

uint32_t mouseButtons() {
  uint32_t buttons = 0;
  if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) buttons |= kButtonLeft;
  if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) buttons |= kButtonMiddle;
  if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) buttons |= kButtonRight;
  return buttons;
}

Point cursorPosition() {
  POINT p{};
  GetCursorPos(&p);
  return Point{p.x, p.y};
}

Point screenToClient(Window window, Point point) {
  POINT p{point.x, point.y};
  ScreenToClient(toSystem(window), &p);
  return Point{p.x, p.y};
}

Point clientToScreen(Window window, Point point) {
  POINT p{point.x, point.y};
  ClientToScreen(toSystem(window), &p);
  return Point{p.x, p.y};
}

void sleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

void messageBeep() { MessageBeep(MB_OK); }

Module moduleContaining(const void* address) {
  HMODULE module = nullptr;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(address), &module) == 0)
    return nullptr;
  return module;
}

// ---- Bitmaps, contexts and copies ----------------------------------------------------------

Bitmap loadBitmap(Module module, int32_t number) {
  return reinterpret_cast<Bitmap>(LoadBitmapA(moduleOf(module), MAKEINTRESOURCEA(number)));
}

Bitmap loadBitmapSection(Module module, int32_t number) {
  return reinterpret_cast<Bitmap>(
      LoadImageA(moduleOf(module), MAKEINTRESOURCEA(number), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

BitmapInfo bitmapInfo(Bitmap bitmap) {
  BITMAP description{};
  if (bitmap == nullptr || GetObjectA(reinterpret_cast<HBITMAP>(bitmap), sizeof description, &description) == 0)
    return BitmapInfo{0, 0, 0};
  return BitmapInfo{description.bmWidth, description.bmHeight, description.bmBitsPixel};
}

Bitmap createMonochromeBitmap(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  // Rows of a device bitmap are padded to 16 bits.
  const std::vector<unsigned char> clear(static_cast<size_t>((width + 15) / 16 * 2) * static_cast<size_t>(height), 0);
  return reinterpret_cast<Bitmap>(CreateBitmap(width, height, 1, 1, clear.data()));
}

Bitmap createCompatibleBitmap(DrawContext context, int32_t width, int32_t height) {
  return reinterpret_cast<Bitmap>(CreateCompatibleBitmap(toSystem(context), width, height));
}

DrawContext createMemoryContext(DrawContext compatibleWith) {
  return fromSystem(CreateCompatibleDC(toSystem(compatibleWith)));
}

bool deleteMemoryContext(DrawContext context) { return DeleteDC(toSystem(context)) != 0; }

Bitmap selectBitmap(DrawContext context, Bitmap bitmap) {
  return reinterpret_cast<Bitmap>(SelectObject(toSystem(context), reinterpret_cast<HGDIOBJ>(bitmap)));
}

Pen selectPen(DrawContext context, Pen pen) {
  return reinterpret_cast<Pen>(SelectObject(toSystem(context), reinterpret_cast<HGDIOBJ>(pen)));
}

Brush selectBrush(DrawContext context, Brush brush) {
  return reinterpret_cast<Brush>(SelectObject(toSystem(context), reinterpret_cast<HGDIOBJ>(brush)));
}

Font selectFont(DrawContext context, Font font) {
  return reinterpret_cast<Font>(SelectObject(toSystem(context), reinterpret_cast<HGDIOBJ>(font)));
}

bool deleteObject(Bitmap bitmap) { return DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap)) != 0; }
bool deleteObject(Pen pen) { return DeleteObject(reinterpret_cast<HGDIOBJ>(pen)) != 0; }
bool deleteObject(Brush brush) { return DeleteObject(reinterpret_cast<HGDIOBJ>(brush)) != 0; }
bool deleteObject(Font font) { return DeleteObject(reinterpret_cast<HGDIOBJ>(font)) != 0; }
bool deleteObject(Palette palette) { return DeleteObject(reinterpret_cast<HGDIOBJ>(palette)) != 0; }

bool blit(DrawContext destination, int32_t x, int32_t y, int32_t width, int32_t height, DrawContext source,
          int32_t sourceX, int32_t sourceY, BlitOperation operation) {
  return BitBlt(toSystem(destination), x, y, width, height, toSystem(source), sourceX, sourceY,
                static_cast<DWORD>(operation)) != 0;
}

// ---- Pens, brushes, lines and fills --------------------------------------------------------

Pen createPen(int32_t width, Colour colour) { return reinterpret_cast<Pen>(CreatePen(PS_SOLID, width, colour)); }

Brush createSolidBrush(Colour colour) { return reinterpret_cast<Brush>(CreateSolidBrush(colour)); }

bool fillRect(DrawContext context, const Rect& area, Brush brush) {
  const RECT r = toSystem(area);
  return FillRect(toSystem(context), &r, reinterpret_cast<HBRUSH>(brush)) != 0;
}

bool moveTo(DrawContext context, Point point) { return MoveToEx(toSystem(context), point.x, point.y, nullptr) != 0; }

bool lineTo(DrawContext context, Point point) { return LineTo(toSystem(context), point.x, point.y) != 0; }

// ---- Text --------------------------------------------------------------------------------

Colour setTextColour(DrawContext context, Colour colour) { return SetTextColor(toSystem(context), colour); }

Colour setBackgroundColour(DrawContext context, Colour colour) { return SetBkColor(toSystem(context), colour); }

BackgroundMode setBackgroundMode(DrawContext context, BackgroundMode mode) {
  return static_cast<BackgroundMode>(SetBkMode(toSystem(context), static_cast<int>(mode)));
}

uint32_t setTextAlign(DrawContext context, uint32_t alignment) { return SetTextAlign(toSystem(context), alignment); }

Font createFont(const FontDescription& d) {
  LOGFONTA description{};
  description.lfHeight = d.height;
  description.lfWidth = d.width;
  description.lfEscapement = d.escapement;
  description.lfOrientation = d.orientation;
  description.lfWeight = d.weight;
  description.lfItalic = d.italic;
  description.lfUnderline = d.underline;
  description.lfStrikeOut = d.strikeOut;
  description.lfCharSet = d.charSet;
  description.lfOutPrecision = d.outPrecision;
  description.lfClipPrecision = d.clipPrecision;
  description.lfQuality = d.quality;
  description.lfPitchAndFamily = d.pitchAndFamily;
  static_assert(sizeof description.lfFaceName == sizeof d.faceName);
  std::memcpy(description.lfFaceName, d.faceName, sizeof d.faceName);
  description.lfFaceName[sizeof description.lfFaceName - 1] = '\0';
  return reinterpret_cast<Font>(CreateFontIndirectA(&description));
}

Size textExtent(DrawContext context, const char* text, int32_t length) {
  SIZE size{};
  if (GetTextExtentPoint32A(toSystem(context), text, length, &size) == 0) return Size{0, 0};
  return Size{size.cx, size.cy};
}

TextMetrics textMetrics(DrawContext context) {
  TEXTMETRICA metrics{};
  if (GetTextMetricsA(toSystem(context), &metrics) == 0) return TextMetrics{0, 0, 0};
  return TextMetrics{metrics.tmHeight, metrics.tmAscent, metrics.tmDescent};
}

int32_t textFace(DrawContext context, char* name, int32_t capacity) {
  return GetTextFaceA(toSystem(context), capacity, name);
}

bool textOut(DrawContext context, int32_t x, int32_t y, const char* text, int32_t length) {
  return TextOutA(toSystem(context), x, y, text, length) != 0;
}

bool extTextOut(DrawContext context, int32_t x, int32_t y, uint32_t options, const Rect* area, const char* text,
                int32_t length) {
  RECT r{};
  if (area != nullptr) r = toSystem(*area);
  return ExtTextOutA(toSystem(context), x, y, options, area != nullptr ? &r : nullptr, text, static_cast<UINT>(length),
                     nullptr) != 0;
}

// ---- Palettes ----------------------------------------------------------------------------

Palette createPalette(const PaletteEntry* entries, int32_t count) {
  if (entries == nullptr || count <= 0 || count > 256) return nullptr;
  const size_t bytes = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(count - 1);
  auto* storage = new (std::nothrow) unsigned char[bytes];
  if (storage == nullptr) return nullptr;
  const WORD header[2] = {0x300, static_cast<WORD>(count)};  // version, number of entries
  std::memcpy(storage, header, sizeof header);
  for (int32_t i = 0; i < count; ++i) {
    const PALETTEENTRY entry{entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
    std::memcpy(storage + offsetof(LOGPALETTE, palPalEntry) + sizeof entry * static_cast<size_t>(i), &entry,
                sizeof entry);
  }
  const HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(storage));
  delete[] storage;
  return reinterpret_cast<Palette>(palette);
}

Palette selectPalette(DrawContext context, Palette palette, bool background) {
  return reinterpret_cast<Palette>(
      SelectPalette(toSystem(context), reinterpret_cast<HPALETTE>(palette), background ? TRUE : FALSE));
}

uint32_t realizePalette(DrawContext context) {
  const UINT changed = RealizePalette(toSystem(context));
  return changed == GDI_ERROR ? 0 : changed;
}

bool deviceUsesPalette(DrawContext context) { return (GetDeviceCaps(toSystem(context), RASTERCAPS) & RC_PALETTE) != 0; }

}  // namespace zel::platform
