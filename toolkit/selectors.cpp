#include "toolkit/selectors.h"

#include <span>

#include "framework/numeric.h"
#include "toolkit/drag_protocol.h"
#include "toolkit/paint_context.h"
#include "toolkit/skin_bitmap.h"

namespace {

// Upper bounds of the pictures for a state count; each bound belongs to the lower picture.
constexpr float kTwoPictures[] = {0.5f};
constexpr float kThreePictures[] = {0.33f, 0.66f};
constexpr float kFourPictures[] = {0.25f, 0.5f, 0.75f};
constexpr float kFivePictures[] = {0.2f, 0.4f, 0.6f, 0.8f};
constexpr float kSixPictures[] = {0.16f, 0.33f, 0.5f, 0.66f, 0.83f};

int32_t pictureBelowBounds(float value, std::span<const float> bounds) {
  int32_t picture = 0;
  while (picture < static_cast<int32_t>(bounds.size()) && !(value <= bounds[picture])) ++picture;
  return picture;
}

// A press: the first threshold (extent × factor, truncated) that the distance stays under gives
// its value; past all of them the value is 1.
struct PressStep {
  float factor;
  float value;
};
constexpr PressStep kColumnThree[] = {{0.33f, 0.3f}, {0.66f, 0.6f}};
constexpr PressStep kRowTwo[] = {{0.5f, 0.0f}};
constexpr PressStep kRowThree[] = {{0.33f, 0.33f}, {0.66f, 0.66f}};
constexpr PressStep kRowFour[] = {{0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}};
constexpr PressStep kFive[] = {{0.2f, 0.2f}, {0.4f, 0.4f}, {0.6f, 0.6f}, {0.8f, 0.8f}};
constexpr PressStep kSix[] = {{0.16f, 0.16f}, {0.33f, 0.33f}, {0.5f, 0.5f}, {0.66f, 0.66f}, {0.83f, 0.83f}};

float pressValue(int32_t distance, int32_t extent, std::span<const PressStep> steps, bool inclusive) {
  for (const PressStep& step : steps) {
    const int32_t threshold = zel::truncateToInt(static_cast<float>(extent) * step.factor);
    if (inclusive ? distance <= threshold : distance < threshold) return step.value;
  }
  return 1.0f;
}

}  // namespace

StateSelector::StateSelector(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex,
                             int32_t imageCount, int32_t imageHeight, int32_t states, SkinBitmap* strip,
                             const PixelPoint& sourceOffset)
    : ParamWidget(rectangle, listener, paramIndex),
      strip(strip),
      sourceOffset(sourceOffset),
      imageCount(imageCount),
      imageHeight(imageHeight),
      states(states) {}

void StateSelector::paint(PaintContext& context) {
  if (strip != nullptr) strip->blitTo(context, rectangle, PixelPoint(0, pictureFor(value) * imageHeight));
  lastPainted = value;
}

void StateSelector::onMouseDown(PaintContext& context, PixelPoint& point) {
  float pressed = 0.0f;
  if (!valueAt(point, pressed)) return;
  if (kLeftButtonAloneDrags && context.buttonsDown() != zel::platform::kButtonLeft) return;
  do {
    valueAt(point, value);
    if (value != lastPainted) reportChange();
    context.cursorPos(point);
    pauseBetweenPasses();
  } while (dragContinues(context.buttonsDown()));
}

int32_t ColumnSelector::pictureFor(float value) const {
  switch (states) {
    case 2:
      return pictureBelowBounds(value, kTwoPictures);
    case 3:
      // 0.66 itself already lights the third button.
      if (value <= 0.33f) return 0;
      return value < 0.66f ? 1 : 2;
    case 5:
      return kLeftButtonAloneDrags ? pictureBelowBounds(value, kFivePictures) : 0;
    case 6:
      return kLeftButtonAloneDrags ? pictureBelowBounds(value, kSixPictures) : 0;
    default:
      return 0;
  }
}

bool ColumnSelector::valueAt(const PixelPoint& point, float& pressed) const {
  const int32_t distance = point.y - rectangle.top;
  switch (states) {
    case 2:
      pressed = distance < imageHeight / 2 ? 0.0f : 1.0f;
      return true;
    case 3:
      pressed = pressValue(distance, imageHeight, kColumnThree, false);
      return true;
    case 5:
      if (!kLeftButtonAloneDrags) return false;
      pressed = pressValue(distance, imageHeight, kFive, false);
      return true;
    case 6:
      if (!kLeftButtonAloneDrags) return false;
      pressed = pressValue(distance, imageHeight, kSix, false);
      return true;
    default:
      return false;
  }
}

int32_t RowSelector::pictureFor(float value) const {
  switch (states) {
    case 2:
      return pictureBelowBounds(value, kTwoPictures);
    case 3:
      return pictureBelowBounds(value, kThreePictures);
    case 4:
      return pictureBelowBounds(value, kFourPictures);
    case 5:
      return pictureBelowBounds(value, kFivePictures);
    default:
      return 0;
  }
}

bool RowSelector::valueAt(const PixelPoint& point, float& pressed) const {
  // The buttons divide the strip's width.
  if (strip == nullptr) return false;
  const int32_t distance = point.x - rectangle.left;
  const int32_t extent = strip->width();
  switch (states) {
    case 2:
      pressed = pressValue(distance, extent, kRowTwo, true);
      return true;
    case 3:
      pressed = pressValue(distance, extent, kRowThree, true);
      return true;
    case 4:
      pressed = pressValue(distance, extent, kRowFour, true);
      return true;
    case 5:
      pressed = pressValue(distance, extent, kFive, true);
      return true;
    default:
      return false;
  }
}
