// The window system's classes, windows, messages, timers, capture and mouse, and the driver that
// plays the desktop for a host. Headless, the mouse is a script and time is virtual; windows shown
// on a desktop (platform/x11) take their input, exposures and time from it.
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "platform/headless/world.h"

namespace zel::platform {

namespace {

constexpr const char* kHostWindowClass = "ZelHostWindow";
// Where the host windows lie on the screen: away from the origin, so that a mix-up of screen and
// client coordinates shows.
constexpr Point kHostWindowPlace{40, 30};
// The button face of the current system colour scheme.
constexpr Colour kButtonFaceColour = rgb(240, 240, 240);

bool liveWindow(Window window) { return window != nullptr && world().isLive(window, ObjectKind::window); }

uintptr_t keyStateOf(uint32_t buttons) {
  uintptr_t state = 0;
  if (buttons & kButtonLeft) state |= kKeyLeftButton;
  if (buttons & kButtonRight) state |= kKeyRightButton;
  if (buttons & kButtonMiddle) state |= kKeyMiddleButton;
  return state;
}

void unlinkWindow(WindowObject* window) {
  World& w = world();
  if (window->parent != nullptr) {
    auto& siblings = window->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  } else {
    auto& tops = w.topLevelWindows;
    tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
  }
  if (w.capture == window) {
    if (window->nativeWindow != 0) w.desktop->releasePointer();
    w.capture = nullptr;
  }
  w.posted.erase(
      std::remove_if(w.posted.begin(), w.posted.end(), [window](const PostedMessage& m) { return m.window == window; }),
      w.posted.end());
}

void sendDestroyMessages(WindowObject* window) {
  window->destroying = true;
  sendMessage(window, kMessageDestroy, 0, 0);
  const std::vector<WindowObject*> children = window->children;
  for (WindowObject* child : children)
    if (liveWindow(child)) sendDestroyMessages(child);
}

void finishDestruction(WindowObject* window) {
  const std::vector<WindowObject*> children = window->children;
  for (WindowObject* child : children)
    if (liveWindow(child)) finishDestruction(child);
  sendMessage(window, kMessageNonClientDestroy, 0, 0);
  unlinkWindow(window);
  if (window->nativeWindow != 0) world().desktop->withdraw(window);
  window->windowClass->windows -= 1;
  world().forget(window);
  delete window;
}

// The visible window under a point of the screen, the deepest child first; children created later
// lie on top of earlier ones.
WindowObject* windowAt(WindowObject* window, Point screen) {
  if (!(window->style & kStyleVisible) && window->parent != nullptr) return nullptr;
  const Point local = screenToDevice(window, screen);
  if (local.x < 0 || local.y < 0 || local.x >= window->width() || local.y >= window->height()) return nullptr;
  for (auto child = window->children.rbegin(); child != window->children.rend(); ++child)
    if (WindowObject* hit = windowAt(*child, screen)) return hit;
  return window;
}

// A point of the host window's client area in device pixels, on the screen.
Point toScreen(Window hostWindow, Point point) {
  return liveWindow(hostWindow) ? deviceToScreen(hostWindow, point) : point;
}

void paintWaitingWindows(WindowObject* window) {
  if (!liveWindow(window)) return;
  if (window->hasUpdate) sendMessage(window, kMessagePaint, 0, 0);
  const std::vector<WindowObject*> children = window->children;
  for (WindowObject* child : children) paintWaitingWindows(child);
}

void invalidateTree(WindowObject* window) {
  invalidateRect(window, nullptr, true);
  for (WindowObject* child : window->children) invalidateTree(child);
}

void collectTimers(WindowObject* window, std::vector<std::pair<WindowObject*, TimerRecord*>>& timers) {
  for (TimerRecord& timer : window->timers) timers.emplace_back(window, &timer);
  for (WindowObject* child : window->children) collectTimers(child, timers);
}

// Sends the timer message of the earliest timer due by `until`; false when none is.
bool fireNextTimer(uint64_t until) {
  World& w = world();
  std::vector<std::pair<WindowObject*, TimerRecord*>> timers;
  for (WindowObject* top : w.topLevelWindows) collectTimers(top, timers);
  WindowObject* window = nullptr;
  TimerRecord* next = nullptr;
  for (auto& [owner, timer] : timers)
    if (timer->due <= until && (next == nullptr || timer->due < next->due)) {
      window = owner;
      next = timer;
    }
  if (next == nullptr) return false;
  // A timer that fell behind (a drag held the thread) fires once and starts again from now.
  w.now = std::max(w.now, next->due);
  next->due = std::max(next->due + next->period, w.now + 1);
  sendMessage(window, kMessageTimer, next->identifier, 0);
  return true;
}

// The earliest moment a timer falls due; the far future when there is none.
uint64_t nextTimerDue() {
  std::vector<std::pair<WindowObject*, TimerRecord*>> timers;
  for (WindowObject* top : world().topLevelWindows) collectTimers(top, timers);
  uint64_t due = UINT64_MAX;
  for (auto& entry : timers) due = std::min(due, entry.second->due);
  return due;
}

uint64_t monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void presentDrawing() {
  if (world().onDesktop()) world().desktop->present();
}

// A window and those in it at another scale: the same place and size in units, on the device
// where the scale puts them, to be painted again.
void rescale(WindowObject* window, DisplayScale scale) {
  window->scale = scale;
  window->frame = deviceRect(window->unitFrame, scale);
  if (window->surface != nullptr) *window->surface = Surface(window->width(), window->height(), false);
  if (window->nativeWindow != 0) world().desktop->place(window);
  invalidateDeviceArea(window, Rect{0, 0, window->width(), window->height()}, true);
  for (WindowObject* child : window->children) rescale(child, scale);
}

}  // namespace

void Surface::markDrawn(const Rect& area) {
  if (isEmpty(area)) return;
  drawn = isEmpty(drawn) ? area
                         : Rect{std::min(drawn.left, area.left), std::min(drawn.top, area.top),
                                std::max(drawn.right, area.right), std::max(drawn.bottom, area.bottom)};
}

uint64_t World::clock() {
  if (onDesktop()) {
    // Real time goes on from wherever the virtual time stood when the world came alive.
    static const uint64_t start = monotonicMilliseconds() - now;
    now = std::max(now, monotonicMilliseconds() - start);
  }
  return now;
}

// Sends a mouse message where the system would: to the capture window, else the window under the
// pointer.
void deliverMouse(Window hostWindow, uint32_t message, Point screen, uintptr_t keyState) {
  World& w = world();
  Window target = w.capture;
  if (!liveWindow(target)) {
    if (!liveWindow(hostWindow)) return;
    target = windowAt(hostWindow, screen);
  }
  if (target == nullptr) return;
  const Point local = screenToClient(target, screen);  // in the target's units
  sendMessage(target, message, keyState, pointParameter(local.x, local.y));
}

void deliverWaiting() {
  World& w = world();
  while (!w.posted.empty()) {
    const PostedMessage message = w.posted.front();
    w.posted.pop_front();
    sendMessage(message.window, message.message, message.wParam, message.lParam);
  }
  if (w.onDesktop())
    while (fireNextTimer(w.clock())) {
    }
  // As a message loop does when the queue is empty: windows with an area to paint get a paint
  // message, each once.
  const std::vector<WindowObject*> tops = w.topLevelWindows;
  for (WindowObject* top : tops) paintWaitingWindows(top);
  presentDrawing();
}

const char* hostWindowClass() {
  if (world().findClass(kHostWindowClass, nullptr) == nullptr) {
    registerWindowClass(WindowClass{kClassVerticalRedraw | kClassHorizontalRedraw, defaultWindowProcedure, nullptr,
                                    ClassCursor::arrow, systemColourBrush(SystemColour::buttonFace), kHostWindowClass});
  }
  return kHostWindowClass;
}

void reportDesktopFailure(WindowObject* window, const std::string& what) {
  World& w = world();
  w.lastFailure = what;
  // The first failure says most: later ones often follow from it.
  WindowObject* host = topLevelOf(window);
  if (host->failure.empty()) host->failure = what;
}

World::World() {
  stockPen.stock = true;
  stockBrush.colour = rgb(255, 255, 255);
  stockBrush.stock = true;
  buttonFaceBrush.colour = kButtonFaceColour;
  buttonFaceBrush.stock = true;
  stockBitmap.source = BitmapSource::stock;
  stockBitmap.width = 1;
  stockBitmap.height = 1;
  stockBitmap.surface = Surface(1, 1, true);
  stockBitmap.bitsPerPixel = 1;
  stockBitmap.stock = true;
}

World& world() {
  // Never destroyed: plug-ins and the host may still release objects while the process ends.
  static World* instance = [] {
    World* made = new World;
    FontDescription systemFont;
    made->stockFont = makeFont(systemFont);
    made->stockFont->stock = true;
    return made;
  }();
  return *instance;
}

bool World::isLive(const void* handle, ObjectKind type) const {
  const auto found = live.find(handle);
  return found != live.end() && found->second == type;
}

ClassRecord* World::findClass(const char* name, Module module) {
  for (auto& record : classes)
    if (record->module == module && record->name == name) return record.get();
  return nullptr;
}

WindowObject* topLevelOf(WindowObject* window) {
  while (window->parent != nullptr) window = window->parent;
  return window;
}

WindowObject* surfaceOwner(WindowObject* window) {
  while (window->surface == nullptr && window->parent != nullptr) window = window->parent;
  return window;
}

Point surfaceOrigin(WindowObject* window) {
  Point origin{0, 0};
  for (; window->surface == nullptr && window->parent != nullptr; window = window->parent) {
    origin.x += window->frame.left;
    origin.y += window->frame.top;
  }
  return origin;
}

Rect visibleArea(WindowObject* window) {
  const Point origin = surfaceOrigin(window);
  Rect area{origin.x, origin.y, origin.x + window->width(), origin.y + window->height()};
  if (window->surface == nullptr && window->parent != nullptr) area = intersect(area, visibleArea(window->parent));
  return area;
}

Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (isEmpty(r)) return Rect{0, 0, 0, 0};
  return r;
}

bool isEmpty(const Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// ---- Classes and windows -------------------------------------------------------------------

bool registerWindowClass(const WindowClass& windowClass) {
  World& w = world();
  if (windowClass.name == nullptr || windowClass.procedure == nullptr) return false;
  if (w.findClass(windowClass.name, windowClass.module) != nullptr) return false;
  auto record = std::make_unique<ClassRecord>();
  record->name = windowClass.name;
  record->module = windowClass.module;
  record->style = windowClass.style;
  record->procedure = windowClass.procedure;
  record->cursor = windowClass.cursor;
  record->background = windowClass.background;
  w.classes.push_back(std::move(record));
  return true;
}

bool unregisterWindowClass(const char* name, Module module) {
  World& w = world();
  if (name == nullptr) return false;
  ClassRecord* record = w.findClass(name, module);
  if (record == nullptr || record->windows > 0) return false;
  w.classes.erase(std::remove_if(w.classes.begin(), w.classes.end(),
                                 [record](const std::unique_ptr<ClassRecord>& r) { return r.get() == record; }),
                  w.classes.end());
  return true;
}

Brush systemColourBrush(SystemColour colour) {
  return colour == SystemColour::buttonFace ? &world().buttonFaceBrush : nullptr;
}

Window createWindow(const WindowDescription& description) {
  const bool child = (description.style & kStyleChild) != 0;
  // A child of a shown window is shown too.
  const bool shown = child && liveWindow(description.parent) && description.parent->nativeWindow != 0;
  return makeWindow(description, shown ? Placement::desktop : Placement::headless, 0);
}

WindowObject* makeWindow(const WindowDescription& description, Placement placement, uintptr_t foreignWindow) {
  World& w = world();
  if (description.className == nullptr) return nullptr;
  ClassRecord* windowClass = w.findClass(description.className, description.module);
  if (windowClass == nullptr) return nullptr;
  const bool child = (description.style & kStyleChild) != 0;
  if (child && !liveWindow(description.parent)) return nullptr;
  if (description.width < 0 || description.height < 0 || description.width > 16384 || description.height > 16384)
    return nullptr;

  auto* window = new WindowObject;
  window->windowClass = windowClass;
  window->style = description.style;
  window->title = description.title != nullptr ? description.title : "";
  // A child lies in its parent's units, at the parent's scale; a top-level window's frame is on
  // the screen.
  window->scale = child ? description.parent->scale : kScaleOne;
  window->unitFrame =
      Rect{description.x, description.y, description.x + description.width, description.y + description.height};
  window->frame = deviceRect(window->unitFrame, window->scale);
  window->foreign = placement == Placement::foreign;
  window->nativeWindow = foreignWindow;
  if (child) window->parent = description.parent;
  if (placement != Placement::foreign && (placement == Placement::desktop || !child))
    window->surface = std::make_unique<Surface>(window->width(), window->height(), false);
  if (placement != Placement::headless && (w.desktop == nullptr || !w.desktop->show(window))) {
    delete window;
    return nullptr;
  }
  if (child) {
    description.parent->children.push_back(window);
  } else {
    w.topLevelWindows.push_back(window);
  }
  windowClass->windows += 1;
  w.track(window, ObjectKind::window);

  // As the system does: a procedure refuses the window by answering 0 to the first creation
  // message or -1 to the second.
  if (sendMessage(window, kMessageNonClientCreate, 0, 0) == 0 || sendMessage(window, kMessageCreate, 0, 0) == -1) {
    destroyWindow(window);
    return nullptr;
  }
  if (liveWindow(window) && (window->style & kStyleVisible)) invalidateRect(window, nullptr, true);
  return liveWindow(window) ? window : nullptr;
}

bool destroyWindow(Window window) {
  if (!liveWindow(window) || window->destroying) return false;
  sendDestroyMessages(window);
  finishDestruction(window);
  return true;
}

bool isWindow(Window window) { return liveWindow(window); }

intptr_t setWindowUserData(Window window, intptr_t data) {
  if (!liveWindow(window)) return 0;
  const intptr_t previous = window->userData;
  window->userData = data;
  return previous;
}

intptr_t windowUserData(Window window) { return liveWindow(window) ? window->userData : 0; }

intptr_t defaultWindowProcedure(Window window, uint32_t message, uintptr_t wParam, intptr_t) {
  if (!liveWindow(window)) return 0;
  switch (message) {
    case kMessageNonClientCreate:
      return 1;
    case kMessagePaint: {
      PaintSession session{};
      beginPaint(window, session);
      endPaint(window, session);
      return 0;
    }
    case kMessageEraseBackground: {
      Brush background = window->windowClass->background;
      auto* context = reinterpret_cast<ContextObject*>(wParam);
      if (background == nullptr || !world().isLive(context, ObjectKind::context)) return 0;
      fillSurface(context, Rect{0, 0, window->width(), window->height()}, background->colour);
      return 1;
    }
    default:
      return 0;
  }
}

intptr_t sendMessage(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!liveWindow(window)) return 0;
  return window->windowClass->procedure(window, message, wParam, lParam);
}

bool postMessage(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!liveWindow(window)) return false;
  world().posted.push_back(PostedMessage{window, message, wParam, lParam});
  return true;
}

bool setTimer(Window window, uintptr_t identifier, uint32_t period) {
  if (!liveWindow(window)) return false;
  // The system never fires a timer more often than every 10 ms.
  period = std::max<uint32_t>(period, 10);
  const uint64_t due = world().clock() + period;
  for (TimerRecord& timer : window->timers)
    if (timer.identifier == identifier) {
      timer.period = period;
      timer.due = due;
      return true;
    }
  window->timers.push_back(TimerRecord{identifier, period, due});
  return true;
}

bool killTimer(Window window, uintptr_t identifier) {
  if (!liveWindow(window)) return false;
  auto& timers = window->timers;
  const auto found = std::find_if(timers.begin(), timers.end(),
                                  [identifier](const TimerRecord& t) { return t.identifier == identifier; });
  if (found == timers.end()) return false;
  timers.erase(found);
  return true;
}

Rect clientRect(Window window) {
  if (!liveWindow(window)) return Rect{0, 0, 0, 0};
  return Rect{0, 0, toUnits(window->width(), window->scale), toUnits(window->height(), window->scale)};
}

bool updateRect(Window window, Rect* area, bool erase) {
  if (!liveWindow(window)) return false;
  if (!window->hasUpdate) {
    if (area != nullptr) *area = Rect{0, 0, 0, 0};
    return false;
  }
  if (erase && window->needsErase) {
    DrawContext context = windowContext(window);
    if (sendMessage(window, kMessageEraseBackground, reinterpret_cast<uintptr_t>(context), 0) != 0)
      window->needsErase = false;
    releaseWindowContext(window, context);
  }
  if (area != nullptr) *area = unitRect(window->update, window->scale);
  return true;
}

bool invalidateRect(Window window, const Rect* area, bool erase) {
  if (!liveWindow(window)) return false;
  const Rect whole{0, 0, window->width(), window->height()};
  invalidateDeviceArea(window, area != nullptr ? deviceRect(*area, window->scale) : whole, erase);
  return true;
}

void invalidateDeviceArea(WindowObject* window, const Rect& area, bool erase) {
  if (window->foreign) return;  // another program paints it
  const Rect added = intersect(area, Rect{0, 0, window->width(), window->height()});
  if (isEmpty(added)) return;
  if (window->hasUpdate) {
    window->update = Rect{std::min(window->update.left, added.left), std::min(window->update.top, added.top),
                          std::max(window->update.right, added.right), std::max(window->update.bottom, added.bottom)};
  } else {
    window->update = added;
  }
  window->hasUpdate = true;
  window->needsErase = window->needsErase || erase;
}

DrawContext beginPaint(Window window, PaintSession& session) {
  session = PaintSession{};
  if (!liveWindow(window)) return nullptr;
  auto* context = static_cast<ContextObject*>(windowContext(window));
  context->paintSession = true;
  context->paintArea = window->hasUpdate ? window->update : Rect{0, 0, 0, 0};
  bool erase = window->hasUpdate && window->needsErase;
  window->hasUpdate = false;
  window->needsErase = false;
  if (erase && sendMessage(window, kMessageEraseBackground, reinterpret_cast<uintptr_t>(context), 0) != 0)
    erase = false;
  session.context = context;
  session.erase = erase;
  session.area = unitRect(context->paintArea, window->scale);
  return context;
}

void endPaint(Window window, PaintSession& session) {
  if (session.context != nullptr) releaseWindowContext(window, session.context);  // which presents it
  session.context = nullptr;
}

// ---- Capture, the mouse, time ------------------------------------------------------------

Window setCapture(Window window) {
  World& w = world();
  const Window previous = liveWindow(w.capture) ? w.capture : nullptr;
  if (liveWindow(window)) {
    w.capture = window;
    if (window->nativeWindow != 0) w.desktop->grabPointer(window);
  }
  return previous;
}

bool releaseCapture() {
  World& w = world();
  if (liveWindow(w.capture) && w.capture->nativeWindow != 0) w.desktop->releasePointer();
  w.capture = nullptr;
  return true;
}

Window captureWindow() { return liveWindow(world().capture) ? world().capture : nullptr; }

Window activeWindow() {
  const auto& tops = world().topLevelWindows;
  return tops.empty() ? nullptr : tops.back();
}

uint32_t mouseButtons() {
  World& w = world();
  if (w.onDesktop()) {
    // A drag loop polls here: what it drew since the last poll reaches the screen first.
    w.desktop->present();
    return w.desktop->pointer().buttons;
  }
  return w.pointer.buttons;
}

Point cursorPosition() {
  World& w = world();
  if (w.onDesktop()) {
    w.desktop->present();
    return w.desktop->pointer().position;
  }
  // A read of the pointer moves the script on by one moment; when the script has run out, the
  // user lets go of the buttons.
  if (!w.pointerScript.empty()) {
    w.pointer = w.pointerScript.front();
    w.pointerScript.pop_front();
  } else {
    w.pointer.buttons = 0;
  }
  return w.pointer.position;
}

namespace {
// Where the window's client area lies on the screen: a shown window's surface owner asks the
// desktop; a headless top-level window's frame is its place.
Point screenOrigin(WindowObject* window) {
  WindowObject* owner = surfaceOwner(window);
  const Point origin = surfaceOrigin(window);
  const Point place = owner->nativeWindow != 0 ? world().desktop->origin(owner)
                                               : Point{topLevelOf(window)->frame.left, topLevelOf(window)->frame.top};
  return Point{place.x + origin.x, place.y + origin.y};
}
}  // namespace

Point screenToDevice(WindowObject* window, Point screen) {
  const Point origin = screenOrigin(window);
  return Point{screen.x - origin.x, screen.y - origin.y};
}

Point deviceToScreen(WindowObject* window, Point device) {
  const Point origin = screenOrigin(window);
  return Point{device.x + origin.x, device.y + origin.y};
}

Point screenToClient(Window window, Point point) {
  if (!liveWindow(window)) return point;
  return unitPoint(screenToDevice(window, point), window->scale);
}

Point clientToScreen(Window window, Point point) {
  if (!liveWindow(window)) return point;
  return deviceToScreen(window, devicePoint(point, window->scale));
}

void sleepMilliseconds(uint32_t milliseconds) {
  World& w = world();
  if (!w.onDesktop()) {
    w.now += milliseconds;
    return;
  }
  w.desktop->present();
  const timespec pause{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

void messageBeep() {
  World& w = world();
  w.beeps += 1;
  if (w.onDesktop()) w.desktop->beep();
}

Module moduleContaining(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

void registerEmbeddedBitmaps(const EmbeddedBitmap* table, int32_t count) {
  if (table == nullptr || count <= 0) return;
  world().resources[moduleContaining(table)] = {table, count};
}

void unregisterEmbeddedBitmaps(const EmbeddedBitmap* table) {
  auto& resources = world().resources;
  for (auto entry = resources.begin(); entry != resources.end(); ++entry)
    if (entry->second.first == table) {
      resources.erase(entry);
      return;
    }
}

void registerScaledBitmaps(const ScaledBitmap* table, int32_t count, const BitmapCells* cells, int32_t cellCount) {
  if (table == nullptr || count <= 0) return;
  world().scaledResources[moduleContaining(table)] = {table, count, cells, cells != nullptr ? cellCount : 0};
}

void unregisterScaledBitmaps(const ScaledBitmap* table) {
  auto& resources = world().scaledResources;
  for (auto entry = resources.begin(); entry != resources.end(); ++entry)
    if (entry->second.bitmaps == table) {
      resources.erase(entry);
      return;
    }
}

// ---- The driver --------------------------------------------------------------------------

namespace driver {

Window createHostWindow(int32_t clientWidth, int32_t clientHeight, const char* title) {
  const Window window =
      makeWindow(WindowDescription{0, hostWindowClass(), title, kStyleOverlappedWindow | kStyleVisible,
                                   kHostWindowPlace.x, kHostWindowPlace.y, clientWidth, clientHeight, nullptr, nullptr},
                 Placement::headless, 0);
  processMessages();
  return window;
}

Window createDesktopWindow(int32_t clientWidth, int32_t clientHeight, const char* title) {
  World& w = world();
  w.lastFailure.clear();
  if (connectDesktop() == nullptr) return nullptr;
  const Window window =
      makeWindow(WindowDescription{0, hostWindowClass(), title, kStyleOverlappedWindow | kStyleVisible, 0, 0,
                                   clientWidth, clientHeight, nullptr, nullptr},
                 Placement::desktop, 0);
  // The window is on the screen before an editor opens in it.
  if (window != nullptr) passTime(50);
  if (window == nullptr && w.topLevelWindows.empty()) unregisterWindowClass(kHostWindowClass, nullptr);
  return window;
}

Window adoptWindow(uintptr_t nativeWindow) {
  world().lastFailure.clear();
  if (connectDesktop() == nullptr || nativeWindow == 0) return nullptr;
  // Its size comes from the desktop when it is shown.
  return makeWindow(WindowDescription{0, hostWindowClass(), "", kStyleVisible, 0, 0, 0, 0, nullptr, nullptr},
                    Placement::foreign, nativeWindow);
}

bool setWindowScale(Window hostWindow, DisplayScale scale) {
  if (!liveWindow(hostWindow) || hostWindow->parent != nullptr) return false;
  if (scale != kScaleOne && scale != kScaleOneAndAHalf && scale != kScaleTwo) return false;
  if (scale == hostWindow->scale) return true;
  hostWindow->scale = scale;
  for (WindowObject* child : hostWindow->children) rescale(child, scale);
  return true;
}

double desktopScaleFactor() {
  Desktop* desktop = connectDesktop();
  return desktop != nullptr ? desktop->dotsPerInch() / 96.0 : 1.0;
}

uintptr_t nativeHandle(Window window) { return liveWindow(window) ? window->nativeWindow : 0; }

Window childWindow(Window hostWindow) {
  return liveWindow(hostWindow) && !hostWindow->children.empty() ? hostWindow->children.front() : nullptr;
}

void destroyHostWindow(Window window) {
  destroyWindow(window);
  presentDrawing();
  if (world().topLevelWindows.empty()) unregisterWindowClass(kHostWindowClass, nullptr);
}

bool closeRequested(Window hostWindow) {
  return !liveWindow(hostWindow) || hostWindow->closeRequested || !hostWindow->failure.empty();
}

std::string desktopFailure(Window hostWindow) {
  if (hostWindow == nullptr) return world().lastFailure;
  return liveWindow(hostWindow) ? hostWindow->failure : std::string();
}

void paint(Window hostWindow) {
  if (!liveWindow(hostWindow)) return;
  invalidateTree(hostWindow);
  // As the system's immediate redraw: the windows are painted now, parents first, and what was
  // posted before comes after.
  paintWaitingWindows(hostWindow);
  processMessages();
}

void processMessages() {
  World& w = world();
  if (w.onDesktop()) w.desktop->takeEvents(0);
  deliverWaiting();
}

void passTime(uint32_t milliseconds) {
  World& w = world();
  processMessages();
  const uint64_t end = w.clock() + milliseconds;
  if (w.onDesktop()) {
    // Real time: the desktop's events and the timers as they fall due, until the end.
    for (uint64_t now = w.clock(); now < end && w.onDesktop(); now = w.clock()) {
      w.desktop->takeEvents(static_cast<uint32_t>(std::min(end, std::max(nextTimerDue(), now)) - now));
      deliverWaiting();
    }
    return;
  }
  while (fireNextTimer(end)) processMessages();
  w.now = end;
}

void press(Window hostWindow, Point at, uint32_t buttons, const std::vector<PointerMoment>& path) {
  World& w = world();
  processMessages();
  w.pointer = PointerMoment{buttons, toScreen(hostWindow, at)};
  w.pointerScript.clear();
  for (const PointerMoment& moment : path)
    w.pointerScript.push_back(PointerMoment{moment.buttons, toScreen(hostWindow, moment.position)});

  const uintptr_t held = keyStateOf(buttons);
  if (buttons & kButtonLeft) deliverMouse(hostWindow, kMessageLeftButtonDown, w.pointer.position, held);
  if (buttons & kButtonMiddle) deliverMouse(hostWindow, kMessageMiddleButtonDown, w.pointer.position, held);
  if (buttons & kButtonRight) deliverMouse(hostWindow, kMessageRightButtonDown, w.pointer.position, held);
  // The moments no drag loop took arrive as mouse moves.
  while (!w.pointerScript.empty()) {
    w.pointer = w.pointerScript.front();
    w.pointerScript.pop_front();
    deliverMouse(hostWindow, kMessageMouseMove, w.pointer.position, keyStateOf(w.pointer.buttons));
  }
  w.pointer.buttons = 0;
  if (buttons & kButtonLeft) deliverMouse(hostWindow, kMessageLeftButtonUp, w.pointer.position, 0);
  if (buttons & kButtonMiddle) deliverMouse(hostWindow, kMessageMiddleButtonUp, w.pointer.position, 0);
  if (buttons & kButtonRight) deliverMouse(hostWindow, kMessageRightButtonUp, w.pointer.position, 0);
  processMessages();
}

void sendMouse(Window hostWindow, uint32_t message, Point at, uintptr_t keyState) {
  World& w = world();
  w.pointer.position = toScreen(hostWindow, at);
  w.pointerScript.clear();
  deliverMouse(hostWindow, message, w.pointer.position, keyState);
}

void placePointer(Window hostWindow, Point at, uint32_t buttons) {
  World& w = world();
  w.pointer = PointerMoment{buttons, toScreen(hostWindow, at)};
  w.pointerScript.clear();
  if (liveWindow(hostWindow) && hostWindow->nativeWindow != 0) w.desktop->movePointer(w.pointer.position);
}

Image readPixels(Window hostWindow) {
  if (!liveWindow(hostWindow)) return Image{};
  // A shown window is read back from the screen; a headless top-level window's surface is in
  // colour: its pixels are the image.
  if (hostWindow->nativeWindow != 0) return world().desktop->screenPixels(hostWindow);
  return *topLevelOf(hostWindow)->surface;
}

void writePixels(Window hostWindow, const Image& image, Point at) {
  if (!liveWindow(hostWindow)) return;
  WindowObject* owner = surfaceOwner(hostWindow);
  if (owner->surface == nullptr) return;
  Surface& surface = *owner->surface;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      if (surface.contains(at.x + x, at.y + y)) surface.at(at.x + x, at.y + y) = image.at(x, y) & 0xFFFFFFu;
  surface.markDrawn(
      intersect(Rect{at.x, at.y, at.x + image.width, at.y + image.height}, Rect{0, 0, surface.width, surface.height}));
  presentDrawing();
}

int32_t liveObjects(ObjectKind kind) {
  int32_t count = 0;
  for (const auto& [handle, liveKind] : world().live)
    if (liveKind == kind) ++count;
  return count;
}

int32_t beepCount() { return world().beeps; }

}  // namespace driver

}  // namespace zel::platform
