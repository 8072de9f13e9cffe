// Panel: the child window an editor lives in ("PluginWindowClass"). It paints a backdrop and its
// widgets, hands presses to the widgets under the pointer and, every 50 ms, repaints the widgets
// whose value changed. It owns its widgets. [ui thread]
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "toolkit/widget.h"

class SkinBitmap;

class Panel : public Widget {
 public:
  static constexpr const char* kWindowClassName = "PluginWindowClass";
  static constexpr uint32_t kRefreshMilliseconds = 50;
  static constexpr int32_t kGrowth = 10;

  // Registers the window class (first panel only), creates the child window at the rectangle in
  // the parent window and starts its 50 ms timer. A window that cannot be made leaves the panel
  // without one: it then draws nothing.
  Panel(const PixelRect& rectangle, zel::platform::Window parent);
  // Destroys the window if it is still there, releases the window class and deletes every
  // widget once.
  ~Panel() override;

  // Not owned.
  void setBackdrop(SkinBitmap* bitmap) { backdrop = bitmap; }
  // The whole backdrop at the window's origin, then every widget in order of addition; the update
  // area is not looked at.
  void paintAll(PaintContext& context, const PixelRect& updateArea);
  // onMouseDown of every widget whose rectangle holds the point (edges included), in order of
  // addition; each sees the point as the one before left it.
  virtual void routeMouse(PaintContext& context, PixelPoint& point);
  // refresh of every widget, in order of addition.
  virtual void refreshAll(PaintContext& context);
  // The panel's own refresh is refreshAll: a drag loop's button poll reaches it so.
  void refresh(PaintContext& context) override { refreshAll(context); }
  // Appends the widget (the panel owns it from now on); the array grows by 10 slots when full.
  // False, with the widget not added, when it cannot grow.
  virtual bool addWidget(Widget* widget);
  // Removes the first entry of the widget, keeping the order; the widget is not deleted.
  virtual bool removeWidget(Widget* widget);

  int32_t widgetCount() const { return count; }
  int32_t widgetCapacity() const { return capacity; }
  Widget* widgetAt(int32_t index) const { return index >= 0 && index < count ? widgets[index] : nullptr; }
  zel::platform::Window getWindow() const { return window; }

  // How many live panels use the window class.
  static int32_t classUseCount();

 private:
  static intptr_t windowProcedure(zel::platform::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

  SkinBitmap* backdrop = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  Widget** widgets = nullptr;
  zel::platform::Window window = nullptr;
};
