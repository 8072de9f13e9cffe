// The host's side of the real window system: a top-level window, the message loop, real mouse
// input played by a second thread, and the window's pixels read back from the screen.
#include <windows.h>

#include <vector>

#include "platform/window_driver.h"

namespace zel::platform::driver {

namespace {

constexpr const char* kHostWindowClass = "ZelHostWindow";
constexpr DWORD kHostWindowStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
// Time between two moments of a played press: long enough for a drag loop to see each one.
constexpr DWORD kMomentMilliseconds = 40;
// Wait between moving the pointer and pressing a button. Wine keeps a thread's reading of a
// released button for 50 ms; a thread that handled the pointer's move (and read the buttons on
// the way) would otherwise read the fresh press as released.
constexpr DWORD kSettleMilliseconds = 70;
// How long the player waits for the host's thread to take the button-down message.
constexpr DWORD kPressSeenMilliseconds = 5000;

// Set when the host's thread takes a button-down message from its queue: the player holds the
// button until then, so that a slow message loop still sees the press with the button down.
HANDLE pressSeen = nullptr;

LRESULT CALLBACK watchMessages(int code, WPARAM removal, LPARAM message) {
  const auto* taken = reinterpret_cast<const MSG*>(message);
  if (code == HC_ACTION && removal == PM_REMOVE &&
      (taken->message == WM_LBUTTONDOWN || taken->message == WM_RBUTTONDOWN || taken->message == WM_MBUTTONDOWN))
    SetEvent(pressSeen);
  return CallNextHookEx(nullptr, code, removal, message);
}

HWND toSystem(Window window) { return reinterpret_cast<HWND>(window); }

// Marks a host window that the user asked to go; the host destroys it when it is ready.
constexpr const char* kCloseRequested = "ZelHostCloseRequested";

LRESULT CALLBACK hostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    SetPropA(window, kCloseRequested, reinterpret_cast<HANDLE>(1));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void registerHostClass() {
  WNDCLASSA existing{};
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  if (GetClassInfoA(instance, kHostWindowClass, &existing) != 0) return;
  WNDCLASSA description{};
  description.style = CS_HREDRAW | CS_VREDRAW;
  description.lpfnWndProc = hostWindowProcedure;
  description.hInstance = instance;
  description.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  description.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  description.lpszClassName = kHostWindowClass;
  RegisterClassA(&description);
}

void dispatchWaiting() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Escape in an editor asks its host window to go, like the close box.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && message.hwnd != nullptr) {
      char className[32] = {};
      const HWND top = GetAncestor(message.hwnd, GA_ROOT);
      if (top != nullptr && GetClassNameA(top, className, sizeof className) > 0 &&
          lstrcmpA(className, kHostWindowClass) == 0)
        SetPropA(top, kCloseRequested, reinterpret_cast<HANDLE>(1));
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void sendButtons(uint32_t from, uint32_t to) {
  struct Transition {
    uint32_t button;
    DWORD down;
    DWORD up;
  };
  static constexpr Transition kTransitions[] = {{kButtonLeft, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
                                                {kButtonMiddle, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
                                                {kButtonRight, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}};
  for (const Transition& t : kTransitions) {
    if ((from & t.button) == (to & t.button)) continue;
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = (to & t.button) ? t.down : t.up;
    SendInput(1, &input, sizeof input);
  }
}

void movePointer(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;  // a move of nothing: the system reports the pointer where it is now
  SendInput(1, &input, sizeof input);
}

struct PlayedPress {
  std::vector<POINT> positions;  // the press point, then each moment
  std::vector<uint32_t> buttons;
};

DWORD WINAPI playPress(void* parameter) {
  const auto* press = static_cast<const PlayedPress*>(parameter);
  uint32_t held = 0;
  for (size_t i = 0; i < press->positions.size(); ++i) {
    if (i > 0) Sleep(kMomentMilliseconds);
    movePointer(press->positions[i]);
    if (press->buttons[i] & ~held) Sleep(kSettleMilliseconds);
    sendButtons(held, press->buttons[i]);
    if (i == 0 && press->buttons[0] != 0) WaitForSingleObject(pressSeen, kPressSeenMilliseconds);
    held = press->buttons[i];
  }
  Sleep(kMomentMilliseconds);
  sendButtons(held, 0);
  return 0;
}

HWND targetAt(Window hostWindow, POINT screen) {
  if (HWND capture = GetCapture()) return capture;
  HWND window = WindowFromPoint(screen);
  if (window == nullptr) window = toSystem(hostWindow);
  return window;
}

// The layout of an Image as a device-independent bitmap: 32 bits a pixel, top row first.
BITMAPINFO imageFormat(const Image& image) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = image.width;
  format.bmiHeader.biHeight = -image.height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  return format;
}

}  // namespace

Window createHostWindow(int32_t clientWidth, int32_t clientHeight, const char* title) {
  registerHostClass();
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRect(&frame, kHostWindowStyle, FALSE);
  const HWND window = CreateWindowExA(0, kHostWindowClass, title, kHostWindowStyle, 0, 0, frame.right - frame.left,
                                      frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  SetForegroundWindow(window);
  UpdateWindow(window);
  passTime(50);
  return reinterpret_cast<Window>(window);
}

Window createDesktopWindow(int32_t clientWidth, int32_t clientHeight, const char* title) {
  return createHostWindow(clientWidth, clientHeight, title);
}

// The DLLs' editors draw at their own size only.
bool setWindowScale(Window hostWindow, DisplayScale scale) { return hostWindow != nullptr && scale == kScaleOne; }

double desktopScaleFactor() { return 1.0; }

uintptr_t nativeHandle(Window window) { return reinterpret_cast<uintptr_t>(window); }

Window childWindow(Window hostWindow) { return reinterpret_cast<Window>(GetWindow(toSystem(hostWindow), GW_CHILD)); }

void destroyHostWindow(Window window) {
  RemovePropA(toSystem(window), kCloseRequested);
  DestroyWindow(toSystem(window));
  dispatchWaiting();
}

bool closeRequested(Window hostWindow) {
  const HWND window = toSystem(hostWindow);
  return IsWindow(window) == 0 || GetPropA(window, kCloseRequested) != nullptr;
}

std::string desktopFailure(Window) { return std::string(); }

void paint(Window hostWindow) {
  RedrawWindow(toSystem(hostWindow), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  dispatchWaiting();
}

void processMessages() { dispatchWaiting(); }

void passTime(uint32_t milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    dispatchWaiting();
    const ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

void press(Window hostWindow, Point at, uint32_t buttons, const std::vector<PointerMoment>& path) {
  PlayedPress played;
  played.positions.push_back(POINT{at.x, at.y});
  played.buttons.push_back(buttons);
  for (const PointerMoment& moment : path) {
    played.positions.push_back(POINT{moment.position.x, moment.position.y});
    played.buttons.push_back(moment.buttons);
  }
  for (POINT& position : played.positions) ClientToScreen(toSystem(hostWindow), &position);
  dispatchWaiting();
  if (pressSeen == nullptr) pressSeen = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ResetEvent(pressSeen);
  const HHOOK watch = SetWindowsHookExA(WH_GETMESSAGE, watchMessages, nullptr, GetCurrentThreadId());
  const HANDLE player = CreateThread(nullptr, 0, playPress, &played, 0, nullptr);
  if (player != nullptr) {
    // The message loop runs until the player has let go; a drag loop inside a message holds it
    // meanwhile and polls the real mouse.
    while (MsgWaitForMultipleObjects(1, &player, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) dispatchWaiting();
    CloseHandle(player);
  }
  if (watch != nullptr) UnhookWindowsHookEx(watch);
  passTime(2 * kMomentMilliseconds);
}

void sendMouse(Window hostWindow, uint32_t message, Point at, uintptr_t keyState) {
  POINT screen{at.x, at.y};
  ClientToScreen(toSystem(hostWindow), &screen);
  SetCursorPos(screen.x, screen.y);
  const HWND target = targetAt(hostWindow, screen);
  POINT local = screen;
  ScreenToClient(target, &local);
  SendMessageA(target, message, keyState, pointParameter(local.x, local.y));
}

void placePointer(Window hostWindow, Point at, uint32_t) {
  POINT screen{at.x, at.y};
  ClientToScreen(toSystem(hostWindow), &screen);
  SetCursorPos(screen.x, screen.y);
}

Image readPixels(Window hostWindow) {
  RECT client{};
  GetClientRect(toSystem(hostWindow), &client);
  Image image(client.right, client.bottom);
  if (image.width <= 0 || image.height <= 0) return Image{};
  const HDC screen = GetDC(toSystem(hostWindow));
  const HDC memory = CreateCompatibleDC(screen);
  const BITMAPINFO format = imageFormat(image);
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section != nullptr && bits != nullptr) {
    const HGDIOBJ previous = SelectObject(memory, section);
    BitBlt(memory, 0, 0, image.width, image.height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = pixels[i] & 0xFFFFFFu;
    SelectObject(memory, previous);
    DeleteObject(section);
  }
  DeleteDC(memory);
  ReleaseDC(toSystem(hostWindow), screen);
  return image;
}

void writePixels(Window hostWindow, const Image& image, Point at) {
  if (image.width <= 0 || image.height <= 0) return;
  const BITMAPINFO format = imageFormat(image);
  const HDC screen = GetDC(toSystem(hostWindow));
  SetDIBitsToDevice(screen, at.x, at.y, image.width, image.height, 0, 0, 0, image.height, image.pixels.data(), &format,
                    DIB_RGB_COLORS);
  ReleaseDC(toSystem(hostWindow), screen);
}

int32_t liveObjects(ObjectKind) { return -1; }

int32_t beepCount() { return -1; }

}  // namespace zel::platform::driver
