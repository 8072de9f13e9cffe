// The toolkit's further widget classes, which neither product editor creates. Each draws from
// bitmaps it does not own. [ui thread]
#pragma once

#include <cstdint>

#include "toolkit/widget.h"

class SkinBitmap;

// A knob drawn as a background picture with a separate handle picture on top (white transparent).
// The handle's top-left corner goes round a circle of radius r = (width − 2 × inset) / 2, inset
// being half the handle's width (5 without a handle picture); presses set the value from the
// pointer's angle around (left + r, top + r) as StripKnob does. Its drag loop is the same in both
// builds: the first pass without a look at the buttons, on while any button is held, no pause.
class HandleKnob : public ParamWidget {
 public:
  HandleKnob(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, SkinBitmap* background,
             const PixelPoint& backgroundPoint, SkinBitmap* handle);
  void paint(PaintContext& context) override;
  void onMouseDown(PaintContext& context, PixelPoint& point) override;
  // Where the handle's top-left corner goes for the current value.
  PixelPoint handlePosition() const;

 private:
  float radius() const;

  SkinBitmap* background;
  PixelPoint backgroundPoint;
  SkinBitmap* handle;  // may be null: then only the background is drawn
};

// A vertical fader: the background area restored from the background bitmap, the handle picture
// with its top at top + trunc((1 − v) × (lower − upper)), not above the upper limit nor below the
// lower one. A press is taken only on the handle; dragging sets
// v = 1 − (y − upper − grab) / (lower − upper), limited to 0..1, grab being where the handle was
// taken.
class SliderFader : public ParamWidget {
 public:
  SliderFader(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, SkinBitmap* background,
              const PixelPoint& backgroundPoint, SkinBitmap* handle, int32_t upperLimit, int32_t lowerLimit);
  void paint(PaintContext& context) override;
  void onMouseDown(PaintContext& context, PixelPoint& point) override;
  // The handle's top for the current value.
  int32_t handleTop() const;

 private:
  SkinBitmap* background;
  PixelPoint backgroundPoint;
  SkinBitmap* handle;
  int32_t upperLimit;
  int32_t lowerLimit;
};

// Two pictures in the upper (off) and lower (on) half of its bitmap. A press flips the value
// between 0 and 1 and paints at once; it never tells the listener.
class TwoStateImage : public ParamWidget {
 public:
  TwoStateImage(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, SkinBitmap* pictures);
  void paint(PaintContext& context) override;
  void onMouseDown(PaintContext& context, PixelPoint& point) override;

 private:
  SkinBitmap* pictures;
};

// A button that steps through pictures. It draws the picture at row trunc(v × picture height)
// only while armed. A press on an armed button disarms it, adds 0.1 to the value, tells the
// listener and sounds the system's default beep; advance() re-arms it and moves the value on to
// the next whole number, wrapping to 0 when that reaches image count − 1.
class StepButton : public ParamWidget {
 public:
  StepButton(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t imageCount,
             int32_t pictureHeight, SkinBitmap* strip);
  void paint(PaintContext& context) override;
  void onMouseDown(PaintContext& context, PixelPoint& point) override;
  void advance();
  bool isArmed() const { return armed; }

 private:
  SkinBitmap* strip;
  int32_t imageCount;
  int32_t pictureHeight;
  bool armed = true;
};

// A box filled with a background colour with the value as centred text, through the owner's
// conversion function or as "%2.2f". Takes no presses.
class ValueText : public ParamWidget {
 public:
  static constexpr int32_t kTextSize = 256;
  // Writes the text for a value, at most kTextSize − 1 characters and a zero.
  using Converter = void (*)(float value, char* text);

  ValueText(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex);
  void paint(PaintContext& context) override;
  void setTextColour(RgbColour colour) { textColour = colour; }
  void setBackgroundColour(RgbColour colour) { backgroundColour = colour; }
  void setFont(int32_t number) { font = number; }
  void setConverter(Converter converter) { convert = converter; }

 private:
  RgbColour textColour{0, 0, 0};
  RgbColour backgroundColour{255, 255, 255};
  int32_t font = 1;
  Converter convert = nullptr;
};

// A film strip that only shows: values above 1 are drawn as 1; with two images the second from
// 0.5 on, with more the image StripKnob would show.
class StripMeter : public ParamWidget {
 public:
  StripMeter(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t imageCount,
             int32_t imageHeight, SkinBitmap* strip);
  void paint(PaintContext& context) override;

 private:
  SkinBitmap* strip;
  int32_t imageCount;
  int32_t imageHeight;
};

// Placeholders: they paint nothing and ignore presses.
class BlankWidget : public Widget {
 public:
  using Widget::Widget;
};

class BlankParamWidget : public ParamWidget {
 public:
  using ParamWidget::ParamWidget;
  void paint(PaintContext& context) override;
};
