#include "toolkit/value_displays.h"

#include <algorithm>
#include <cstdio>

#include "framework/numeric.h"
#include "toolkit/paint_context.h"
#include "toolkit/skin_bitmap.h"

FrequencyText::FrequencyText(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex,
                             const PixelRect& sourceArea, RgbColour mainColour, RgbColour shadowColour, int32_t font,
                             SkinBitmap* backdrop)
    : ParamWidget(rectangle, listener, paramIndex),
      backdrop(backdrop),
      sourceArea(sourceArea),
      mainColour(mainColour),
      shadowColour(shadowColour),
      font(font) {}

void FrequencyText::format(float value, char (&text)[kTextSize]) {
  if (value >= 1.0f)
    std::snprintf(text, kTextSize, "%d Hz", zel::truncateToInt(value));
  else if (value != 0.0f)
    std::snprintf(text, kTextSize, "%5.4f Hz", static_cast<double>(value));
  else
    std::snprintf(text, kTextSize, "0 Hz");
}

void FrequencyText::paint(PaintContext& context) {
  // Text without the backdrop under it would pile up on what the last paint left.
  if (backdrop == nullptr) {
    lastPainted = value;
    return;
  }
  char formatted[kTextSize];
  format(value, formatted);
  std::copy(std::begin(formatted), std::end(formatted), text_.begin());
  context.selectFont(font);
  backdrop->blitTo(context, rectangle, PixelPoint(sourceArea.left, sourceArea.top));
  // The upward shifts make up for the baseline lying below the rectangle.
  context.setInkColour(shadowColour);
  context.drawCentredText(text_.data(), rectangle.moved(1, -6), false);
  context.setInkColour(mainColour);
  context.drawCentredText(text_.data(), rectangle.moved(0, -7), false);
  lastPainted = value;
}

DigitDisplay::DigitDisplay(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t number,
                           int32_t digitCount, const int32_t* xs, const int32_t* ys, int32_t digitWidth,
                           int32_t digitHeight, SkinBitmap* strip)
    : ParamWidget(rectangle, listener, paramIndex),
      strip(strip),
      number(number),
      digitCount(std::clamp(digitCount, 1, kMaximumDigits)),
      digitWidth(digitWidth),
      digitHeight(digitHeight) {
  if (xs != nullptr) std::copy(xs, xs + this->digitCount, xPositions.begin());
  if (ys != nullptr) std::copy(ys, ys + this->digitCount, yPositions.begin());
}

float DigitDisplay::normalisedValue() const {
  // The difference in 64 bits: the editor may hand any 32-bit number.
  const float normalised = static_cast<float>(static_cast<int64_t>(number) - kLowest) / 200000.0f;
  return std::clamp(normalised, 0.0f, 1.0f);
}

void DigitDisplay::paint(PaintContext& context) {
  number = std::clamp(number, kLowest, kHighest);
  lastPainted = value;
  lastNumber = number;
  if (strip == nullptr) return;
  int32_t rest = number;
  int32_t divisor = 100000;
  for (int32_t place = 0; place < digitCount; ++place) {
    const int32_t digit = std::min(rest / divisor, 9);
    rest -= (rest / divisor) * divisor;
    divisor /= 10;
    strip->blitTo(context,
                  PixelRect(xPositions[place], yPositions[place], xPositions[place] + digitWidth,
                            yPositions[place] + digitHeight),
                  PixelPoint(digit * digitWidth, 0));
  }
}
