#include "toolkit/panel.h"

#include <new>

#include "framework/plugin_entry.h"
#include "toolkit/paint_context.h"
#include "toolkit/skin_bitmap.h"

namespace platform = zel::platform;

namespace {

// The live panels of this library that use the window class: the first registers it, the last
// unregisters it.
int32_t windowClassUses = 0;

void useWindowClass(platform::WindowProcedure procedure) {
  windowClassUses += 1;
  if (windowClassUses == 1) {
    platform::registerWindowClass(platform::WindowClass{0, procedure, hInstance, platform::ClassCursor::none,
                                                        platform::systemColourBrush(platform::SystemColour::buttonFace),
                                                        Panel::kWindowClassName});
  }
}

void releaseWindowClass() {
  windowClassUses -= 1;
  if (windowClassUses == 0) platform::unregisterWindowClass(Panel::kWindowClassName, hInstance);
}

// The window's device context for one message, released when the message is done.
class WindowDeviceContext {
 public:
  explicit WindowDeviceContext(platform::Window window) : window_(window), context_(platform::windowContext(window)) {}
  ~WindowDeviceContext() { platform::releaseWindowContext(window_, context_); }
  WindowDeviceContext(const WindowDeviceContext&) = delete;
  WindowDeviceContext& operator=(const WindowDeviceContext&) = delete;
  platform::DrawContext get() const { return context_; }

 private:
  platform::Window window_;
  platform::DrawContext context_;
};

// A PaintContext on it; the PaintContext ends (deleting what it made) before the device context
// is released.
class WindowMessageContext {
 public:
  WindowMessageContext(Panel* panel, platform::Window window)
      : device_(window), context_(panel, device_.get(), window) {}
  PaintContext& context() { return context_; }

 private:
  WindowDeviceContext device_;
  PaintContext context_;
};

}  // namespace

Panel::Panel(const PixelRect& rectangle, platform::Window parent) : Widget(rectangle) {
  useWindowClass(windowProcedure);
  window = platform::createWindow(platform::WindowDescription{
      0, kWindowClassName, "Window", platform::kStyleChild | platform::kStyleVisible, rectangle.left, rectangle.top,
      rectangle.width(), rectangle.height(), parent, hInstance});
  if (window == nullptr) return;
  platform::setWindowUserData(window, reinterpret_cast<intptr_t>(this));
  platform::setTimer(window, 0, kRefreshMilliseconds);
}

Panel::~Panel() {
  if (window != nullptr) {
    // Nothing may reach this panel while its window goes.
    platform::setWindowUserData(window, 0);
    platform::destroyWindow(window);
    window = nullptr;
  }
  releaseWindowClass();
  for (int32_t i = 0; i < count; ++i) {
    bool deletedBefore = false;
    for (int32_t j = 0; j < i && !deletedBefore; ++j) deletedBefore = widgets[j] == widgets[i];
    if (!deletedBefore) delete widgets[i];
  }
  delete[] widgets;
}

int32_t Panel::classUseCount() { return windowClassUses; }

void Panel::paintAll(PaintContext& context, const PixelRect&) {
  if (backdrop != nullptr)
    backdrop->blitTo(context, PixelRect(0, 0, backdrop->width(), backdrop->height()), PixelPoint(0, 0));
  for (int32_t i = 0; i < count; ++i) widgets[i]->paint(context);
}

void Panel::routeMouse(PaintContext& context, PixelPoint& point) {
  for (int32_t i = 0; i < count; ++i)
    if (widgets[i]->rect().contains(point)) widgets[i]->onMouseDown(context, point);
}

void Panel::refreshAll(PaintContext& context) {
  for (int32_t i = 0; i < count; ++i) widgets[i]->refresh(context);
}

bool Panel::addWidget(Widget* widget) {
  if (count == capacity) {
    Widget** grown = new (std::nothrow) Widget*[static_cast<size_t>(capacity) + kGrowth];
    if (grown == nullptr) return false;
    for (int32_t i = 0; i < count; ++i) grown[i] = widgets[i];
    delete[] widgets;
    widgets = grown;
    capacity += kGrowth;
  }
  widgets[count++] = widget;
  return true;
}

bool Panel::removeWidget(Widget* widget) {
  for (int32_t i = 0; i < count; ++i) {
    if (widgets[i] != widget) continue;
    for (int32_t j = i + 1; j < count; ++j) widgets[j - 1] = widgets[j];
    count -= 1;
    break;
  }
  return true;
}

intptr_t Panel::windowProcedure(platform::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto* panel = reinterpret_cast<Panel*>(platform::windowUserData(window));
  if (panel != nullptr) {
    switch (message) {
      case platform::kMessageTimer: {
        WindowMessageContext drawing(panel, window);
        panel->refreshAll(drawing.context());
        break;
      }
      case platform::kMessagePaint:
        if (platform::updateRect(window, nullptr, false)) {
          platform::PaintSession session;
          const platform::DrawContext deviceContext = platform::beginPaint(window, session);
          {
            PaintContext context(panel, deviceContext, window);
            panel->paintAll(context,
                            PixelRect(session.area.left, session.area.top, session.area.right, session.area.bottom));
          }
          platform::endPaint(window, session);
        }
        break;
      case platform::kMessageLeftButtonDown:
      case platform::kMessageRightButtonDown: {
        WindowMessageContext drawing(panel, window);
        PixelPoint point(platform::lowWord(lParam), platform::highWord(lParam));
        panel->routeMouse(drawing.context(), point);
        break;
      }
      case platform::kMessageNonClientDestroy:
        // The window is going (with the host's window): the panel must not touch it again.
        panel->window = nullptr;
        platform::setWindowUserData(window, 0);
        break;
      default:
        break;
    }
  }
  return platform::defaultWindowProcedure(window, message, wParam, lParam);
}
