// StripKnob: the rotary control. It shows its value as one image of a film strip (all knob
// positions stacked vertically, image k at row k × image height, column 0) and takes its value
// from the pointer's angle around the knob's centre, along a 270-degree arc from bottom left
// (minimum) over the top to bottom right (maximum). [ui thread]
#pragma once

#include <cstdint>

#include "toolkit/widget.h"

class SkinBitmap;

class StripKnob : public ParamWidget {
 public:
  // The rectangle has the size of one image. The source offset is kept and not used.
  StripKnob(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t imageCount,
            int32_t imageHeight, SkinBitmap* strip, const PixelPoint& sourceOffset);

  void paint(PaintContext& context) override;
  // The drag loop: every pass turns the knob straight to the pointer.
  void onMouseDown(PaintContext& context, PixelPoint& point) override;

  // The strip row of the image for a value: floor(v × (n − 1)) images down for 0 ≤ v ≤ 1, the last
  // image from 1 on, the first for values below 0 (and NaN).
  static int32_t imageRow(float value, int32_t imageCount, int32_t imageHeight);
  // The value for a pointer dx to the right of and dy above the centre, on the arc from minimum to
  // maximum; the bottom quarter is a dead zone (its left half gives the minimum, its right half the
  // maximum). False at the centre itself, where there is no direction.
  static bool valueAtAngle(float dx, float dy, float minimum, float maximum, float& value);

 private:
  SkinBitmap* strip;  // not owned
  PixelPoint sourceOffset;
  int32_t imageCount;
  int32_t imageHeight;
};
