// Push buttons drawn from two pictures, off at row 0 and on at the on row, both from column 0 of
// the strip; the rectangle has the size of one picture. ToggleButton flips between 0 and 1 with
// each press; PulseButton is 1 only while held and returns to 0 on release. While the button is
// held both follow the pointer: leaving the widget restores the state from before the press,
// coming back applies the press again. [ui thread]
#pragma once

#include <cstdint>

#include "toolkit/widget.h"

class SkinBitmap;

class TwoPictureButton : public ParamWidget {
 public:
  // The source offset is kept and not used.
  TwoPictureButton(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t onRow,
                   SkinBitmap* strip, const PixelPoint& sourceOffset);

  // Brings the value into 0..1 first (above 1 becomes 1, anything not ≥ 0 becomes 0), then shows
  // the on picture for any value but 0.
  void paint(PaintContext& context) override;

  // 1 for 0, else 0 (so 0.3 flips to 0).
  static float flip(float x) { return x == 0.0f ? 1.0f : 0.0f; }

 protected:
  // Follows the pointer while the buttons say so: the flip of `saved` inside the widget, `saved`
  // outside it.
  void followPointer(PaintContext& context, PixelPoint& point, float saved);

  SkinBitmap* strip;  // not owned
  PixelPoint sourceOffset;
  int32_t onRow;
};

class ToggleButton : public TwoPictureButton {
 public:
  using TwoPictureButton::TwoPictureButton;
  // A press released before the second look at the buttons flips the value and reports it.
  void onMouseDown(PaintContext& context, PixelPoint& point) override;
};

class PulseButton : public TwoPictureButton {
 public:
  using TwoPictureButton::TwoPictureButton;
  // After the press, in every case, the value returns to 0 and that is reported too.
  void onMouseDown(PaintContext& context, PixelPoint& point) override;
};
