#include "toolkit/other_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/numeric.h"
#include "toolkit/buttons.h"
#include "toolkit/drag_protocol.h"
#include "toolkit/paint_context.h"
#include "toolkit/skin_bitmap.h"
#include "toolkit/strip_knob.h"

namespace {

constexpr float kPi = 3.14159274f;
constexpr int32_t kInsetWithoutHandle = 5;

}  // namespace

// ---- HandleKnob ----------------------------------------------------------------------------

HandleKnob::HandleKnob(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, SkinBitmap* background,
                       const PixelPoint& backgroundPoint, SkinBitmap* handle)
    : ParamWidget(rectangle, listener, paramIndex),
      background(background),
      backgroundPoint(backgroundPoint),
      handle(handle) {}

float HandleKnob::radius() const {
  const int32_t inset = handle != nullptr ? handle->width() / 2 : kInsetWithoutHandle;
  return static_cast<float>(rectangle.width() - 2 * inset) / 2.0f;
}

PixelPoint HandleKnob::handlePosition() const {
  const float range = maximum - minimum;
  const float share = range != 0.0f ? (value - minimum) / range : 0.0f;
  const float angle = 1.25f * kPi + 1.5f * kPi * share;
  const float r = radius();
  return PixelPoint(rectangle.left + zel::truncateToInt(r + r * std::sin(angle)),
                    rectangle.top + zel::truncateToInt(r - r * std::cos(angle)));
}

void HandleKnob::paint(PaintContext& context) {
  lastPainted = value;
  // A handle without the background under it would leave a trail.
  if (background == nullptr) return;
  background->blitTo(context, rectangle, backgroundPoint);
  if (handle != nullptr) {
    const PixelPoint at = handlePosition();
    handle->blitKeyed(context, PixelRect(at.x, at.y, at.x + handle->width(), at.y + handle->height()));
  }
}

void HandleKnob::onMouseDown(PaintContext& context, PixelPoint& point) {
  const float r = radius();
  do {
    const float x = static_cast<float>(point.x - rectangle.left);
    const float y = static_cast<float>(point.y - rectangle.top);
    StripKnob::valueAtAngle(x - r, r - y, minimum, maximum, value);
    if (value != lastPainted) reportChange();
    context.cursorPos(point);
  } while (context.buttonsDown() != 0);
}

// ---- SliderFader ---------------------------------------------------------------------------

SliderFader::SliderFader(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex,
                         SkinBitmap* background, const PixelPoint& backgroundPoint, SkinBitmap* handle,
                         int32_t upperLimit, int32_t lowerLimit)
    : ParamWidget(rectangle, listener, paramIndex),
      background(background),
      backgroundPoint(backgroundPoint),
      handle(handle),
      upperLimit(upperLimit),
      lowerLimit(lowerLimit) {}

int32_t SliderFader::handleTop() const {
  const float travel = static_cast<float>(lowerLimit - upperLimit);
  const int32_t top = rectangle.top + zel::truncateToInt((1.0f - value) * travel);
  return std::clamp(top, upperLimit, std::max(upperLimit, lowerLimit));
}

void SliderFader::paint(PaintContext& context) {
  lastPainted = value;
  if (background == nullptr || handle == nullptr) return;
  background->blitTo(context, rectangle, backgroundPoint);
  const int32_t top = handleTop();
  handle->blitTo(context, PixelRect(rectangle.left, top, rectangle.left + handle->width(), top + handle->height()),
                 PixelPoint(0, 0));
}

void SliderFader::onMouseDown(PaintContext& context, PixelPoint& point) {
  // Presses are taken on the handle picture only.
  if (handle == nullptr) return;
  const int32_t top = handleTop();
  const PixelRect handleArea(rectangle.left, top, rectangle.left + handle->width(), top + handle->height());
  if (!handleArea.contains(point) || lowerLimit == upperLimit) return;
  if (kLeftButtonAloneDrags && context.buttonsDown() != zel::platform::kButtonLeft) return;
  const int32_t grab = point.y - top;
  const float travel = static_cast<float>(lowerLimit - upperLimit);
  do {
    value = std::clamp(1.0f - static_cast<float>(point.y - upperLimit - grab) / travel, 0.0f, 1.0f);
    if (value != lastPainted) reportChange();
    context.cursorPos(point);
    pauseBetweenPasses();
  } while (dragContinues(context.buttonsDown()));
}

// ---- TwoStateImage -------------------------------------------------------------------------

TwoStateImage::TwoStateImage(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex,
                             SkinBitmap* pictures)
    : ParamWidget(rectangle, listener, paramIndex), pictures(pictures) {}

void TwoStateImage::paint(PaintContext& context) {
  if (pictures != nullptr)
    pictures->blitTo(context, rectangle, PixelPoint(0, value != 0.0f ? pictures->height() / 2 : 0));
  lastPainted = value;
}

void TwoStateImage::onMouseDown(PaintContext& context, PixelPoint&) {
  value = TwoPictureButton::flip(value);
  paint(context);
}

// ---- StepButton ----------------------------------------------------------------------------

StepButton::StepButton(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t imageCount,
                       int32_t pictureHeight, SkinBitmap* strip)
    : ParamWidget(rectangle, listener, paramIndex),
      strip(strip),
      imageCount(imageCount),
      pictureHeight(pictureHeight) {}

void StepButton::paint(PaintContext& context) {
  if (armed && strip != nullptr)
    strip->blitTo(context, rectangle, PixelPoint(0, zel::truncateToInt(value * static_cast<float>(pictureHeight))));
  lastPainted = value;
}

void StepButton::onMouseDown(PaintContext& context, PixelPoint&) {
  if (!armed || !dragContinues(context.buttonsDown())) return;
  armed = false;
  value += 0.1f;
  reportChange();
  zel::platform::messageBeep();
}

void StepButton::advance() {
  armed = true;
  float next = std::floor(value) + 1.0f;
  if (!(next < static_cast<float>(imageCount - 1))) next = 0.0f;
  value = next;
}

// ---- ValueText ------------------------------------------------------------------------------

ValueText::ValueText(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex)
    : ParamWidget(rectangle, listener, paramIndex) {}

void ValueText::paint(PaintContext& context) {
  char text[kTextSize] = {};
  if (convert != nullptr)
    convert(value, text);
  else
    std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(value));
  text[kTextSize - 1] = '\0';
  context.setFillColour(backgroundColour);
  context.fillBox(rectangle);
  context.selectFont(font);
  context.setInkColour(textColour);
  // drawCentredText puts the baseline below the box by half the free height: moved up by the box
  // height less the ascent, the text sits in the middle of the box.
  context.drawCentredText(text, rectangle.moved(0, context.fontAscent() - rectangle.height()), false);
  lastPainted = value;
}

// ---- StripMeter -----------------------------------------------------------------------------

StripMeter::StripMeter(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t imageCount,
                       int32_t imageHeight, SkinBitmap* strip)
    : ParamWidget(rectangle, listener, paramIndex), strip(strip), imageCount(imageCount), imageHeight(imageHeight) {}

void StripMeter::paint(PaintContext& context) {
  const float shown = std::min(value, 1.0f);
  const int32_t row =
      imageCount == 2 ? (shown >= 0.5f ? imageHeight : 0) : StripKnob::imageRow(shown, imageCount, imageHeight);
  if (strip != nullptr) strip->blitTo(context, rectangle, PixelPoint(0, row));
  lastPainted = value;
}

// ---- Placeholders ---------------------------------------------------------------------------

void BlankParamWidget::paint(PaintContext&) { lastPainted = value; }
