// Displays of numbers the user does not edit: FrequencyText writes a frequency in Hz with a drop
// shadow over a piece of the backdrop; DigitDisplay draws a whole number digit by digit from a
// strip of digit pictures. Neither takes presses. [ui thread]
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/widget.h"

class SkinBitmap;

class FrequencyText : public ParamWidget {
 public:
  static constexpr int32_t kTextSize = 68;

  // The value is a frequency in Hz, stored by the owning editor. Only the left and top of the
  // source area are used: where the backdrop under the widget starts.
  FrequencyText(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, const PixelRect& sourceArea,
                RgbColour mainColour, RgbColour shadowColour, int32_t font, SkinBitmap* backdrop);

  // Restores the backdrop under the widget, then the shadow one pixel right of and below the text,
  // then the text.
  void paint(PaintContext& context) override;

  // The text last painted: "%d Hz" from 1 Hz on, "%5.4f Hz" below (and for negative values), and
  // "0 Hz" for 0. Empty before the first paint.
  const char* text() const { return text_.data(); }
  // The text for a value.
  static void format(float value, char (&text)[kTextSize]);

 private:
  SkinBitmap* backdrop;  // not owned
  PixelRect sourceArea;
  RgbColour mainColour;
  RgbColour shadowColour;
  int32_t font;
  std::array<char, kTextSize> text_{};
};

class DigitDisplay : public ParamWidget {
 public:
  static constexpr int32_t kMaximumDigits = 6;
  static constexpr int32_t kLowest = 50000;
  static constexpr int32_t kHighest = 250000;

  // The strip holds the digits 0 to 9 side by side, each digitWidth wide, from column 0. The digit
  // count is brought into 1..6 (a seventh place would divide by zero); the first that many
  // entries of the position arrays are the top-left corners of the digits' places in the panel.
  DigitDisplay(const PixelRect& rectangle, WidgetListener* listener, int32_t paramIndex, int32_t number,
               int32_t digitCount, const int32_t* xs, const int32_t* ys, int32_t digitWidth, int32_t digitHeight,
               SkinBitmap* strip);

  // Brings the number into 50000..250000 (and keeps it there), then draws its leading
  // digit-count digits, the hundred-thousands first.
  void paint(PaintContext& context) override;

  // The number shown, set by the owning editor. The display repaints when its value (not its
  // number) changes, so an owner that changes only the number must also change the value or
  // lastPainted.
  int32_t getNumber() const { return number; }
  void setNumber(int32_t shown) { number = shown; }
  // The number at the last paint; −1 before the first.
  int32_t getLastNumber() const { return lastNumber; }
  int32_t getDigitCount() const { return digitCount; }
  // (number − 50000) / 200000 in single precision, limited to 0..1.
  float normalisedValue() const;

 private:
  SkinBitmap* strip;  // not owned
  int32_t number;
  int32_t lastNumber = -1;
  int32_t digitCount;
  std::array<int32_t, 16> xPositions{};
  std::array<int32_t, 16> yPositions{};
  int32_t digitWidth;
  int32_t digitHeight;
};
