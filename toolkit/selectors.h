// The two multi-state selectors: a group of buttons drawn as one picture with exactly one button
// lit, like radio buttons. ColumnSelector stacks its buttons vertically and picks a state from
// the height of the press; RowSelector stands them side by side and picks from the horizontal
// position. Each state is stored as a fixed normalised value that the effect maps back to the
// same state. Pictures are stacked vertically in the strip (picture k at row k × image height,
// column 0); the rectangle has the size of one picture. [ui thread]
#pragma once

#include <cstdint>

#include "toolkit/widget.h"

class SkinBitmap;

class StateSelector : public ParamWidget {
 public:
  // The image count and the source offset are kept and not used (editors pass the state count).
  StateSelector(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t imageCount,
                int32_t imageHeight, int32_t states, SkinBitmap* strip, const PixelPoint& sourceOffset);

  void paint(PaintContext& context) override;
  // While the button is held, moving to another button of the group selects that one; above or
  // left of the widget selects the first state, below or right of it the last.
  void onMouseDown(PaintContext& context, PixelPoint& point) override;

  // The picture shown for a value.
  virtual int32_t pictureFor(float value) const = 0;
  // The value a press at the point (panel coordinates) stores; false when this class and state
  // count take no presses.
  virtual bool valueAt(const PixelPoint& point, float& pressed) const = 0;

 protected:
  SkinBitmap* strip;  // not owned
  PixelPoint sourceOffset;
  int32_t imageCount;
  int32_t imageHeight;
  int32_t states;
};

// Compares d = y − top with thresholds on the image height, less-than.
class ColumnSelector : public StateSelector {
 public:
  using StateSelector::StateSelector;
  int32_t pictureFor(float value) const override;
  bool valueAt(const PixelPoint& point, float& pressed) const override;
};

// Compares d = x − left with thresholds on the strip's width, less-than-or-equal.
class RowSelector : public StateSelector {
 public:
  using StateSelector::StateSelector;
  int32_t pictureFor(float value) const override;
  bool valueAt(const PixelPoint& point, float& pressed) const override;
};
