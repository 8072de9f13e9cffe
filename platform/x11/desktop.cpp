// The x11 backend: the world's windows shown on an X display. A shown window is a real X window (a
// top-level one for a host window, a child of its parent's for the windows in it, or one that
// another program made, adopted as a parent); drawing goes into the window's memory surface as
// headless, and what was drawn is put into the X window with XPutImage. Exposures come back as
// areas to paint, buttons and motion as mouse messages (double clicks for classes that ask for
// them), Escape and the close box as close requests; capture is a pointer grab; the physical
// mouse is read from the server. A window or picture the server refuses, and a window another
// program destroys, are the host window's failure. Internal to libzel_window.so.
#include <poll.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/headless/world.h"

// Last: Xlib's macros (None, Status, and Xlibint.h's min and max) would rewrite the C++ headers.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#undef min
#undef max

namespace zel::platform {

namespace {

constexpr long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// A host window also hears the keyboard (Escape) and its own mapping.
constexpr long kHostWindowEvents = kWindowEvents | KeyPressMask | StructureNotifyMask;
// Of a foreign window only its end matters.
constexpr long kForeignWindowEvents = StructureNotifyMask;
constexpr long kPointerGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// Two presses of the left button this close in time and place are a double click.
constexpr Time kDoubleClickMilliseconds = 500;
constexpr int kDoubleClickDistance = 2;
// The button face of the host window's class, its background before the first paint.
constexpr uint32_t kButtonFacePixel = pixelOf(240, 240, 240);

// An error the server sent for one of this connection's requests.
struct XFailure {
  unsigned long serial;
  unsigned char code;
  unsigned char request;  // the major opcode
};

// The errors since the desktop last looked, the first few of them. This connection's own hook
// takes the errors that come back while it waits for a reply, so that the process's Xlib error
// handler, which may be a host toolkit's, never sees them; requests that can fail are therefore
// followed by XSync. The desktop looks where a failure means something (a window made, a picture
// put); elsewhere (requests on a window that has gone meanwhile, a host that destroyed the parent
// before letting the windows in it go) the errors are harmless and forgotten.
constexpr size_t kMostRecordedErrors = 16;
std::vector<XFailure> recordedErrors;

int recordError(Display* display, xError* error, XExtCodes*, int* answer) {
  // The error carries the low 16 bits of its request's serial; the request is among the last
  // 65536 sent.
  const unsigned long last = NextRequest(display) - 1;
  const unsigned long serial = last - ((last - error->sequenceNumber) & 0xFFFFu);
  if (recordedErrors.size() < kMostRecordedErrors)
    recordedErrors.push_back(XFailure{serial, error->errorCode, error->majorCode});
  *answer = 0;
  return 1;
}

// How the screen's pixels hold red, green and blue.
struct PixelLayout {
  unsigned long redMask = 0, greenMask = 0, blueMask = 0;
  int bitsPerPixel = 0;
  // The surfaces' own 0x00RRGGBB words in 32 bits: put on the screen as they are.
  bool sameAsSurface = false;
};

uint32_t component(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long maximum = mask >> shift;
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255u / maximum);
}

unsigned long toMask(uint32_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long maximum = mask >> shift;
  return ((value * maximum + 127u) / 255u) << shift;
}

class X11Desktop final : public Desktop {
 public:
  X11Desktop(Display* display, Visual* visual, int depth, const PixelLayout& layout)
      : display_(display),
        screen_(DefaultScreen(display)),
        root_(RootWindow(display, screen_)),
        visual_(visual),
        depth_(depth),
        layout_(layout) {
    XESetError(display_, XAddExtension(display_)->extension, recordError);
    colormap_ = visual_ == DefaultVisual(display_, screen_) ? DefaultColormap(display_, screen_)
                                                            : XCreateColormap(display_, root_, visual_, AllocNone);
    gc_ = XCreateGC(display_, root_, 0, nullptr);
    arrow_ = XCreateFontCursor(display_, XC_left_ptr);
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
  }

  bool show(WindowObject* window) override;
  void withdraw(WindowObject* window) override;
  void place(WindowObject* window) override;
  bool showsWindows() const override { return !windows_.empty(); }
  void present() override;
  void takeEvents(uint32_t waitMilliseconds) override;
  Point origin(WindowObject* window) override;
  driver::PointerMoment pointer() override;
  void movePointer(Point screen) override;
  void grabPointer(WindowObject* window) override;
  void releasePointer() override;
  void beep() override;
  Image screenPixels(WindowObject* window) override;
  double dotsPerInch() override;

 private:
  void handle(XEvent& event);
  void handleButton(const XButtonEvent& event, bool down, WindowObject* window);
  // The window that receives a pointer event of this X window: the capture window if there is one.
  WindowObject* pointerTarget(WindowObject* window) const;
  void sendPointerMessage(WindowObject* target, uint32_t message, uintptr_t keyState, const XEvent& event,
                          WindowObject* window);
  // False when the picture cannot be made (no memory for it).
  bool putArea(::Window id, const Surface& surface, const Rect& area);
  // Ends the waiting requests; errors they cause go to the hook rather than the process.
  void settle() { XSync(display_, False); }
  // The first error of the requests from serial `first` on, once the server has answered them.
  // The errors are forgotten after the look.
  std::optional<XFailure> failureSince(unsigned long first);
  // "X_CreateWindow: BadMatch (invalid parameter attributes)".
  std::string describe(const XFailure& failure);
  // Lets go of the X window and those of every window inside it, which the server destroyed.
  void forgetDestroyed(WindowObject* window);

  Display* display_;
  int screen_;
  ::Window root_;
  Visual* visual_;
  int depth_;
  PixelLayout layout_;
  Colormap colormap_ = 0;
  GC gc_ = nullptr;
  Cursor arrow_ = 0;
  Atom protocols_ = 0, deleteWindow_ = 0, netWmName_ = 0, utf8String_ = 0;
  std::unordered_map<::Window, WindowObject*> windows_;  // every shown window by its X window
  int32_t foreignWindows_ = 0;
  bool grabbed_ = false;
  // The pictures of the last present: the serials of their requests, for the errors.
  struct Put {
    unsigned long first, end;
    WindowObject* window;
  };
  std::vector<Put> puts_;
  struct {
    ::Window window = 0;
    Time time = 0;
    int x = 0, y = 0;
  } lastLeftPress_;
};

uintptr_t keyStateOf(unsigned int state) {
  uintptr_t keys = 0;
  if (state & Button1Mask) keys |= kKeyLeftButton;
  if (state & Button2Mask) keys |= kKeyMiddleButton;
  if (state & Button3Mask) keys |= kKeyRightButton;
  return keys;
}

std::optional<XFailure> X11Desktop::failureSince(unsigned long first) {
  settle();
  const auto failure = std::find_if(recordedErrors.begin(), recordedErrors.end(),
                                    [first](const XFailure& error) { return error.serial >= first; });
  std::optional<XFailure> found;
  if (failure != recordedErrors.end()) found = *failure;
  recordedErrors.clear();
  return found;
}

std::string X11Desktop::describe(const XFailure& failure) {
  char request[80] = "", what[160] = "";
  XGetErrorDatabaseText(display_, "XRequest", std::to_string(failure.request).c_str(), "", request, sizeof request);
  XGetErrorText(display_, failure.code, what, sizeof what);
  const std::string name = request[0] != '\0' ? request : "request " + std::to_string(failure.request);
  return name + ": " + what;
}

void X11Desktop::forgetDestroyed(WindowObject* window) {
  for (auto entry = windows_.begin(); entry != windows_.end();) {
    WindowObject* inside = entry->second;
    while (inside != nullptr && inside != window) inside = inside->parent;
    if (inside == window) {
      if (entry->second->foreign) foreignWindows_ -= 1;
      entry = windows_.erase(entry);
    } else {
      ++entry;
    }
  }
}

bool X11Desktop::show(WindowObject* window) {
  recordedErrors.clear();
  const unsigned long first = NextRequest(display_);
  if (window->foreign) {
    const auto id = static_cast<::Window>(window->nativeWindow);
    ::Window rootOfIt = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    const bool known = XGetGeometry(display_, id, &rootOfIt, &x, &y, &width, &height, &border, &depth) != 0;
    if (known) XSelectInput(display_, id, kForeignWindowEvents);
    if (const auto failure = failureSince(first)) {
      reportDesktopFailure(window, "the X server has no such window: " + describe(*failure));
      return false;
    }
    if (!known) return false;
    window->frame = Rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    windows_[id] = window;
    foreignWindows_ += 1;
    return true;
  }
  const bool topLevel = window->parent == nullptr;
  XSetWindowAttributes attributes{};
  unsigned long fields = CWBorderPixel | CWColormap | CWEventMask | CWBackPixmap;
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  attributes.event_mask = topLevel ? kHostWindowEvents : kWindowEvents;
  // No background: an exposed area keeps what it showed until the window paints it.
  attributes.background_pixmap = None;
  if (topLevel) {
    fields = (fields & ~static_cast<unsigned long>(CWBackPixmap)) | CWBackPixel;
    attributes.background_pixel = toMask(pixelRed(kButtonFacePixel), layout_.redMask) |
                                  toMask(pixelGreen(kButtonFacePixel), layout_.greenMask) |
                                  toMask(pixelBlue(kButtonFacePixel), layout_.blueMask);
  }
  if (window->windowClass->cursor == ClassCursor::arrow) {
    fields |= CWCursor;
    attributes.cursor = arrow_;
  }
  const ::Window parent = topLevel ? root_ : static_cast<::Window>(window->parent->nativeWindow);
  const ::Window id = XCreateWindow(
      display_, parent, window->frame.left, window->frame.top, static_cast<unsigned>(std::max(1, window->width())),
      static_cast<unsigned>(std::max(1, window->height())), 0, depth_, InputOutput, visual_, fields, &attributes);
  if (id == 0) return false;
  if (topLevel) {
    XStoreName(display_, id, window->title.c_str());
    XChangeProperty(display_, id, netWmName_, utf8String_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(window->title.data()),
                    static_cast<int>(window->title.size()));
    XSetWMProtocols(display_, id, &deleteWindow_, 1);
    // The editor has one size: the window keeps it.
    XSizeHints* size = XAllocSizeHints();
    size->flags = PMinSize | PMaxSize;
    size->min_width = size->max_width = window->width();
    size->min_height = size->max_height = window->height();
    XSetWMNormalHints(display_, id, size);
    XFree(size);
  }
  // Every window of ours carries the class, so that a tool outside finds an editor's window
  // inside another program's (xdotool search --class Zel).
  XClassHint* names = XAllocClassHint();
  names->res_name = const_cast<char*>("zel");
  names->res_class = const_cast<char*>("Zel");
  XSetClassHint(display_, id, names);
  XFree(names);
  if (window->style & kStyleVisible) XMapWindow(display_, id);
  if (const auto failure = failureSince(first)) {
    // Whatever of it the server made goes again.
    XDestroyWindow(display_, id);
    failureSince(first);
    reportDesktopFailure(window, "the X server refused the window: " + describe(*failure));
    return false;
  }
  window->nativeWindow = id;
  windows_[id] = window;
  return true;
}

void X11Desktop::withdraw(WindowObject* window) {
  const auto id = static_cast<::Window>(window->nativeWindow);
  window->nativeWindow = 0;
  const auto found = windows_.find(id);
  if (found == windows_.end()) return;  // its X window is gone already
  windows_.erase(found);
  if (window->foreign) {
    foreignWindows_ -= 1;
    XSelectInput(display_, id, NoEventMask);
  } else {
    XDestroyWindow(display_, id);
  }
  settle();
}

void X11Desktop::place(WindowObject* window) {
  const auto id = static_cast<::Window>(window->nativeWindow);
  if (window->foreign || window->parent == nullptr || windows_.count(id) == 0) return;
  XMoveResizeWindow(display_, id, window->frame.left, window->frame.top,
                    static_cast<unsigned>(std::max(1, window->width())),
                    static_cast<unsigned>(std::max(1, window->height())));
  settle();
}

bool X11Desktop::putArea(::Window id, const Surface& surface, const Rect& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (layout_.sameAsSurface) {
    XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(surface.pixels.data())),
                                 static_cast<unsigned>(surface.width), static_cast<unsigned>(surface.height), 32,
                                 surface.width * 4);
    if (image == nullptr) return false;
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(display_, id, gc_, image, area.left, area.top, area.left, area.top, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    image->data = nullptr;  // the surface's, not the image's
    XDestroyImage(image);
    return true;
  }
  // Any other true-colour layout: the area converted pixel by pixel.
  XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image == nullptr) return false;
  image->data =
      static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), static_cast<size_t>(height)));
  const bool made = image->data != nullptr;
  if (made) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t pixel = surface.at(area.left + x, area.top + y);
        XPutPixel(image, x, y,
                  toMask(pixelRed(pixel), layout_.redMask) | toMask(pixelGreen(pixel), layout_.greenMask) |
                      toMask(pixelBlue(pixel), layout_.blueMask));
      }
    XPutImage(display_, id, gc_, image, 0, 0, area.left, area.top, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
  }
  XDestroyImage(image);  // frees the data too
  return made;
}

void X11Desktop::present() {
  puts_.clear();
  recordedErrors.clear();
  for (auto& [id, window] : windows_) {
    if (window->surface == nullptr) continue;
    Surface& surface = *window->surface;
    const Rect area = intersect(surface.drawn, Rect{0, 0, surface.width, surface.height});
    surface.drawn = Rect{0, 0, 0, 0};
    if (isEmpty(area)) continue;
    const unsigned long first = NextRequest(display_);
    if (!putArea(id, surface, area)) {
      reportDesktopFailure(window, "cannot make the window's picture: out of memory");
      continue;
    }
    puts_.push_back(Put{first, NextRequest(display_), window});
  }
  if (puts_.empty()) return;
  // Answered at once, so that a picture the server refuses (another program may destroy our
  // windows at any moment) is told while its window is known.
  settle();
  const std::vector<XFailure> errors = std::move(recordedErrors);
  recordedErrors.clear();
  for (const XFailure& error : errors)
    for (const Put& put : puts_) {
      if (error.serial < put.first || error.serial >= put.end) continue;
      // Inside another program's window that has gone, whose end is on its way: that program
      // ended it, as is its right.
      WindowObject* host = topLevelOf(put.window);
      XWindowAttributes attributes;
      if (host->foreign &&
          XGetWindowAttributes(display_, static_cast<::Window>(host->nativeWindow), &attributes) == 0) {
        host->closeRequested = true;
        forgetDestroyed(host);
        continue;
      }
      reportDesktopFailure(put.window, "the X server refused the window's picture: " + describe(error));
    }
  recordedErrors.clear();
}

WindowObject* X11Desktop::pointerTarget(WindowObject* window) const {
  const Window capture = captureWindow();
  return capture != nullptr ? capture : window;
}

void X11Desktop::sendPointerMessage(WindowObject* target, uint32_t message, uintptr_t keyState, const XEvent& event,
                                    WindowObject* window) {
  // The event's position is in its own X window, in device pixels; another target gets it through
  // the screen. The message has it in the target's units.
  Point local = unitPoint(Point{event.xbutton.x, event.xbutton.y}, window->scale);
  if (target != window) local = screenToClient(target, Point{event.xbutton.x_root, event.xbutton.y_root});
  sendMessage(target, message, keyState, pointParameter(local.x, local.y));
}

void X11Desktop::handleButton(const XButtonEvent& event, bool down, WindowObject* window) {
  struct ButtonMessages {
    unsigned int button;
    uintptr_t key;
    uint32_t down, up;
  };
  static constexpr ButtonMessages kButtons[] = {
      {Button1, kKeyLeftButton, kMessageLeftButtonDown, kMessageLeftButtonUp},
      {Button2, kKeyMiddleButton, kMessageMiddleButtonDown, kMessageMiddleButtonUp},
      {Button3, kKeyRightButton, kMessageRightButtonDown, kMessageRightButtonUp}};
  const auto* button = std::find_if(std::begin(kButtons), std::end(kButtons),
                                    [&](const ButtonMessages& b) { return b.button == event.button; });
  if (button == std::end(kButtons)) return;  // the wheel
  // The event's state is the one before it: the key state of the message is the one after.
  uintptr_t keys = keyStateOf(event.state);
  keys = down ? keys | button->key : keys & ~button->key;
  WindowObject* target = pointerTarget(window);
  uint32_t message = down ? button->down : button->up;
  if (down && event.button == Button1) {
    const bool again = lastLeftPress_.window == event.window &&
                       event.time - lastLeftPress_.time <= kDoubleClickMilliseconds &&
                       std::abs(event.x - lastLeftPress_.x) <= kDoubleClickDistance &&
                       std::abs(event.y - lastLeftPress_.y) <= kDoubleClickDistance;
    if (again && (target->windowClass->style & kClassDoubleClicks)) {
      message = kMessageLeftButtonDoubleClick;
      lastLeftPress_.window = 0;  // a third press starts anew
    } else {
      lastLeftPress_ = {event.window, event.time, event.x, event.y};
    }
  }
  XEvent copy{};
  copy.xbutton = event;
  sendPointerMessage(target, message, keys, copy, window);
}

void X11Desktop::handle(XEvent& event) {
  const auto found = windows_.find(event.xany.window);
  if (found == windows_.end()) return;
  WindowObject* window = found->second;
  switch (event.type) {
    case Expose: {
      const Rect area{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                      event.xexpose.y + event.xexpose.height};
      invalidateDeviceArea(window, area, true);
      break;
    }
    case ButtonPress:
    case ButtonRelease:
      handleButton(event.xbutton, event.type == ButtonPress, window);
      break;
    case MotionNotify: {
      // Only the latest position of a run of moves matters. The run ends at the first other
      // event: a move after a release belongs after it.
      XEvent next;
      while (XEventsQueued(display_, QueuedAlready) > 0) {
        XPeekEvent(display_, &next);
        if (next.type != MotionNotify || next.xany.window != event.xany.window) break;
        XNextEvent(display_, &event);
      }
      sendPointerMessage(pointerTarget(window), kMessageMouseMove, keyStateOf(event.xmotion.state), event, window);
      break;
    }
    case KeyPress:
      if (XLookupKeysym(&event.xkey, 0) == XK_Escape) window->closeRequested = true;
      break;
    case ClientMessage:
      if (event.xclient.message_type == protocols_ && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_)
        window->closeRequested = true;
      break;
    case DestroyNotify:
      // Another program ended a window, and with it every X window inside: a foreign window is
      // its own to end; one of ours was not.
      if (event.xdestroywindow.window == event.xany.window) {
        if (window->foreign)
          window->closeRequested = true;
        else
          reportDesktopFailure(window, "another program destroyed the window");
        forgetDestroyed(window);
      }
      break;
    default:
      break;
  }
}

void X11Desktop::takeEvents(uint32_t waitMilliseconds) {
  XFlush(display_);
  if (XPending(display_) == 0 && waitMilliseconds > 0) {
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(std::min<uint32_t>(waitMilliseconds, 1000000)));
  }
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    handle(event);
  }
}

Point X11Desktop::origin(WindowObject* window) {
  int x = 0, y = 0;
  ::Window child = 0;
  if (windows_.count(static_cast<::Window>(window->nativeWindow)) == 0) return Point{0, 0};
  XTranslateCoordinates(display_, static_cast<::Window>(window->nativeWindow), root_, 0, 0, &x, &y, &child);
  return Point{x, y};
}

driver::PointerMoment X11Desktop::pointer() {
  ::Window rootOfIt = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(display_, root_, &rootOfIt, &child, &rootX, &rootY, &x, &y, &mask);
  uint32_t buttons = 0;
  if (mask & Button1Mask) buttons |= kButtonLeft;
  if (mask & Button2Mask) buttons |= kButtonMiddle;
  if (mask & Button3Mask) buttons |= kButtonRight;
  return driver::PointerMoment{buttons, Point{rootX, rootY}};
}

void X11Desktop::movePointer(Point screen) {
  XWarpPointer(display_, None, root_, 0, 0, 0, 0, screen.x, screen.y);
  XFlush(display_);
}

void X11Desktop::grabPointer(WindowObject* window) {
  const auto id = static_cast<::Window>(window->nativeWindow);
  if (windows_.count(id) == 0) return;
  grabbed_ = XGrabPointer(display_, id, False, kPointerGrabEvents, GrabModeAsync, GrabModeAsync, None, None,
                          CurrentTime) == GrabSuccess;
}

void X11Desktop::releasePointer() {
  if (!grabbed_) return;
  grabbed_ = false;
  XUngrabPointer(display_, CurrentTime);
  // Done on the server before anyone else reaches for the pointer.
  settle();
}

void X11Desktop::beep() {
  XBell(display_, 0);
  XFlush(display_);
}

Image X11Desktop::screenPixels(WindowObject* window) {
  present();
  settle();
  const auto id = static_cast<::Window>(window->nativeWindow);
  if (windows_.count(id) == 0 || window->width() <= 0 || window->height() <= 0) return Image{};
  XImage* shot = XGetImage(display_, id, 0, 0, static_cast<unsigned>(window->width()),
                           static_cast<unsigned>(window->height()), AllPlanes, ZPixmap);
  if (shot == nullptr) return Image{};  // not on the screen
  Image image(window->width(), window->height());
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      image.at(x, y) = pixelOf(static_cast<uint8_t>(component(pixel, layout_.redMask)),
                               static_cast<uint8_t>(component(pixel, layout_.greenMask)),
                               static_cast<uint8_t>(component(pixel, layout_.blueMask)));
    }
  XDestroyImage(shot);
  return image;
}

// Xft.dpi of the server's resources (xrdb), which desktops set for a HiDPI screen.
double X11Desktop::dotsPerInch() {
  constexpr double kStandard = 96.0;
  const char* resources = XResourceManagerString(display_);
  if (resources == nullptr) return kStandard;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return kStandard;
  char* type = nullptr;
  XrmValue value{};
  double dpi = kStandard;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr) {
    const double read = std::strtod(value.addr, nullptr);
    if (read >= 24.0 && read <= 960.0) dpi = read;
  }
  XrmDestroyDatabase(database);
  return dpi;
}

// A true-colour visual of the screen: the default one when it is, else the deepest one.
bool findTrueColour(Display* display, Visual*& visual, int& depth) {
  const int screen = DefaultScreen(display);
  if (DefaultVisual(display, screen)->c_class == TrueColor) {
    visual = DefaultVisual(display, screen);
    depth = DefaultDepth(display, screen);
    return true;
  }
  for (int wanted : {24, 32, 16, 15}) {
    XVisualInfo info{};
    if (XMatchVisualInfo(display, screen, wanted, TrueColor, &info) != 0) {
      visual = info.visual;
      depth = info.depth;
      return true;
    }
  }
  return false;
}

}  // namespace

Desktop* connectDesktop() {
  World& w = world();
  if (w.desktop != nullptr) return w.desktop;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  if (!findTrueColour(display, visual, depth)) {
    XCloseDisplay(display);
    return nullptr;
  }
  PixelLayout layout;
  layout.redMask = visual->red_mask;
  layout.greenMask = visual->green_mask;
  layout.blueMask = visual->blue_mask;
  int formats = 0;
  if (XPixmapFormatValues* list = XListPixmapFormats(display, &formats)) {
    for (int i = 0; i < formats; ++i)
      if (list[i].depth == depth) layout.bitsPerPixel = list[i].bits_per_pixel;
    XFree(list);
  }
  layout.sameAsSurface = layout.bitsPerPixel == 32 && layout.redMask == 0xFF0000u && layout.greenMask == 0xFF00u &&
                         layout.blueMask == 0xFFu;
  // The connection stays for the life of the process, like the world.
  w.desktop = new X11Desktop(display, visual, depth, layout);
  return w.desktop;
}

}  // namespace zel::platform
