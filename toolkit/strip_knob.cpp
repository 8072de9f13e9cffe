#include "toolkit/strip_knob.h"

#include <cmath>
#include <cstdint>

#include "framework/numeric.h"
#include "toolkit/drag_protocol.h"
#include "toolkit/paint_context.h"
#include "toolkit/skin_bitmap.h"

namespace {

constexpr float kPi = 3.14159274f;
constexpr float kFourThirds = 1.3333334f;

}  // namespace

StripKnob::StripKnob(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t imageCount,
                     int32_t imageHeight, SkinBitmap* strip, const PixelPoint& sourceOffset)
    : ParamWidget(rectangle, listener, paramIndex),
      strip(strip),
      sourceOffset(sourceOffset),
      imageCount(imageCount),
      imageHeight(imageHeight) {}

int32_t StripKnob::imageRow(float value, int32_t imageCount, int32_t imageHeight) {
  if (imageCount < 1 || imageHeight < 1 || !(value > 0.0f)) return 0;
  const int64_t lastRow = static_cast<int64_t>(imageCount - 1) * imageHeight;
  if (value >= 1.0f) return static_cast<int32_t>(lastRow);
  // The products in floating point, v × h first, then truncated; the image is the one whose rows
  // hold that row.
  const float product = value * static_cast<float>(imageHeight) * static_cast<float>(imageCount - 1);
  const int32_t row = zel::truncateToInt(product);
  for (int64_t start = 0; start <= lastRow; start += imageHeight)
    if (row < start) return static_cast<int32_t>(start - imageHeight);
  return row;
}

bool StripKnob::valueAtAngle(float dx, float dy, float minimum, float maximum, float& value) {
  if (dx == 0.0f && dy == 0.0f) return false;
  // The pointer's direction counter-clockwise from the right, as a fraction of a turn in [0, 1).
  // Straight right or left (dy = 0) the arctangent of the quotient would be ±π/2.
  float direction = dy == 0.0f ? (dx > 0.0f ? 0.0f : kPi) : kPi / 2.0f - std::atan(dx / dy);
  if (dy < 0.0f) direction += kPi;
  const float turn = direction / (2.0f * kPi);
  const float range = maximum - minimum;
  if (turn > 0.625f && turn < 0.875f) {
    value = turn < 0.75f ? minimum : maximum;
    return true;
  }
  const float fromStart = turn >= 0.875f ? turn - 0.875f : turn + 0.125f;
  value = minimum + (range - fromStart * kFourThirds * range);
  return true;
}

void StripKnob::paint(PaintContext& context) {
  if (strip != nullptr) strip->blitTo(context, rectangle, PixelPoint(0, imageRow(value, imageCount, imageHeight)));
  lastPainted = value;
}

void StripKnob::onMouseDown(PaintContext& context, PixelPoint& point) {
  if (kLeftButtonAloneDrags && context.buttonsDown() != zel::platform::kButtonLeft) return;
  const float radius = static_cast<float>(rectangle.width()) / 2.0f;
  do {
    const float x = static_cast<float>(point.x - rectangle.left);
    const float y = static_cast<float>(point.y - rectangle.top);
    // At the centre the knob keeps its value.
    valueAtAngle(x - radius, radius - y, minimum, maximum, value);
    if (value != lastPainted) reportChange();
    context.cursorPos(point);
    pauseBetweenPasses();
  } while (dragContinues(context.buttonsDown()));
}
