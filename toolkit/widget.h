// The bases of everything placed in a panel: Widget (a rectangle that paints and takes presses),
// ParamWidget (a widget with a value) and WidgetListener (told when the user changed a value).
// The widget classes draw from bitmaps they do not own; a bitmap that could not be made (null:
// no memory, or the editor's table of bitmaps is full) leaves the widget drawing nothing, and a
// press that needs the bitmap's size does nothing. [ui thread]
#pragma once

#include <cstdint>
#include <limits>

#include "toolkit/geometry.h"

class PaintContext;
class ParamWidget;

class Widget {
 public:
  explicit Widget(const PixelRect& rectangle) : rectangle(rectangle) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // The virtual operations, in this order; the base versions do nothing. A press hands the point
  // by reference: the callee may overwrite it (a drag loop replaces it by the cursor position).
  virtual void paint(PaintContext& context);
  virtual void onMouseDown(PaintContext& context, PixelPoint& point);
  virtual void refresh(PaintContext& context);

  const PixelRect& rect() const { return rectangle; }

 protected:
  PixelRect rectangle;  // client coordinates of the panel window
};

class WidgetListener {
 public:
  // The user changed the widget's value.
  virtual void widgetChanged(ParamWidget* widget) = 0;

 protected:
  ~WidgetListener() = default;
};

class ParamWidget : public Widget {
 public:
  // The listener may be null only for widgets that take no presses.
  ParamWidget(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex)
      : Widget(rectangle), listener(listener), paramIndex(paramIndex) {}

  // Each class draws its value and then sets lastPainted to it.
  void paint(PaintContext& context) override = 0;
  // Repaints when the value differs from the one last painted (exactly).
  void refresh(PaintContext& context) override;

  // Sets the value and nothing else: no drawing, no listener.
  void storeValue(float newValue) { value = newValue; }
  float readValue() const { return value; }
  int32_t getParamIndex() const { return paramIndex; }
  float getLastPainted() const { return lastPainted; }
  void setLastPainted(float painted) { lastPainted = painted; }
  // The range of rotary values; 0 to 1 unless set.
  void setRange(float low, float high) {
    minimum = low;
    maximum = high;
  }

 protected:
  // Tells the listener, when there is one.
  void reportChange();

  WidgetListener* listener;
  int32_t paramIndex;  // the parameter the widget stands for, or an editor's own number
  // Differs from every value until the first paint (NaN is unequal even to itself), so that the
  // first refresh paints.
  float lastPainted = std::numeric_limits<float>::quiet_NaN();
  float value = 0.0f;
  float minimum = 0.0f;
  float maximum = 1.0f;
};
