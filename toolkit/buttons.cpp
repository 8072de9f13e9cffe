#include "toolkit/buttons.h"

#include "toolkit/drag_protocol.h"
#include "toolkit/paint_context.h"
#include "toolkit/skin_bitmap.h"

TwoPictureButton::TwoPictureButton(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex,
                                   int32_t onRow, SkinBitmap* strip, const PixelPoint& sourceOffset)
    : ParamWidget(rectangle, listener, paramIndex), strip(strip), sourceOffset(sourceOffset), onRow(onRow) {}

void TwoPictureButton::paint(PaintContext& context) {
  if (value > 1.0f) value = 1.0f;
  if (!(value >= 0.0f)) value = 0.0f;
  if (strip != nullptr) strip->blitTo(context, rectangle, PixelPoint(0, value != 0.0f ? onRow : 0));
  lastPainted = value;
}

void TwoPictureButton::followPointer(PaintContext& context, PixelPoint& point, float saved) {
  do {
    value = rectangle.contains(point) ? flip(saved) : saved;
    if (value != lastPainted) reportChange();
    context.cursorPos(point);
    pauseBetweenPasses();
  } while (dragContinues(context.buttonsDown()));
}

void ToggleButton::onMouseDown(PaintContext& context, PixelPoint& point) {
  const float saved = value;
  if (kLeftButtonAloneDrags && context.buttonsDown() != zel::platform::kButtonLeft) return;
  if (dragContinues(context.buttonsDown())) {
    followPointer(context, point, saved);
  } else {
    value = flip(value);
    reportChange();
  }
}

void PulseButton::onMouseDown(PaintContext& context, PixelPoint& point) {
  const float saved = value;
  if (dragContinues(context.buttonsDown())) {
    followPointer(context, point, saved);
  } else {
    value = flip(value);
    reportChange();
  }
  value = 0.0f;
  reportChange();
}
