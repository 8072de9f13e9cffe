// The value-to-text operations: eight-character fields for the host's parameter displays.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/audioeffect.h"
#include "framework/numeric.h"

namespace {

constexpr int kFieldWidth = 8;
// The text of a number too large for its field.
constexpr char kOverflowText[] = " Huge!  ";

void copyText(char* text, const char* source) { std::memcpy(text, source, std::strlen(source) + 1); }

// The digit field: the integer part, ".", and as many fraction digits as fill eight
// characters, cut rather than rounded.
[[maybe_unused]] void formatDigitField(float value, char* text) {
  const bool negative = value < 0.0f;
  const double magnitude = std::fabs(static_cast<double>(value));
  if ((negative && magnitude > 9999999.0) || (!negative && magnitude > 99999999.0)) {
    copyText(text, kOverflowText);
    return;
  }
  const double whole = std::floor(magnitude);
  char field[32];
  int length = std::snprintf(field, sizeof field, "%s%d.", negative ? "-" : "", zel::truncateToInt(whole));
  const int fractionDigits = kFieldWidth - length;
  if (fractionDigits > 0) {
    // frac has at most 24 significant bits and 10^k at most 24, so the product is exact.
    const double scaled = std::floor((magnitude - whole) * std::pow(10.0, fractionDigits));
    std::snprintf(field + length, sizeof field - length, "%0*d", fractionDigits, zel::truncateToInt(scaled));
  }
  // Integer parts of eight digits (and of seven after a minus sign) fill the field before the
  // point; the field keeps its width and the point is cut.
  field[kFieldWidth] = '\0';
  copyText(text, field);
}

// printf's nearest value at seven significant digits (six for negative values).
[[maybe_unused]] void formatPrintf(float value, char* text) {
  double v = value;
  char field[64];
  if (!(v < 0.0)) {
    if (v > 9999999.0) {
      copyText(text, " Max !  ");
      return;
    }
    if (v <= 0.000001) v = 0.0;
    std::snprintf(field, sizeof field, "%-#7.7g", v);
  } else {
    if (v < -999999.0) {
      copyText(text, " Min !  ");
      return;
    }
    if (v > -0.00001) v = 0.0;
    std::snprintf(field, sizeof field, "%-#6.6g", v);
  }
  field[kFieldWidth] = '\0';
  for (size_t length = std::strlen(field); length < kFieldWidth; ++length) {
    field[length] = '0';
    field[length + 1] = '\0';
  }
  copyText(text, field);
}

}  // namespace

void AudioEffect::float2string(float value, char* text) {
  if constexpr (zel::variant::kPrintfFloatFormat)
    formatPrintf(value, text);
  else
    formatDigitField(value, text);
}

void AudioEffect::dB2string(float value, char* text) {
  if (value <= 0.0f) {
    copyText(text, zel::variant::kMinusInfinityText);
    return;
  }
  float2string(static_cast<float>(20.0 * std::log10(static_cast<double>(value))), text);
}

void AudioEffect::Hz2string(float samples, char* text) {
  const double rate = static_cast<double>(getSampleRate());
  if (samples == 0.0f) {
    float2string(0.0f, text);
    return;
  }
  float2string(static_cast<float>(rate / samples), text);
}

// With a sample rate of 0 there is no length in time; the text is that of 0.
void AudioEffect::ms2string(float samples, char* text) {
  const double rate = static_cast<double>(getSampleRate());
  if (rate == 0.0) {
    float2string(0.0f, text);
    return;
  }
  float2string(static_cast<float>(samples * 1000.0 / rate), text);
}

void AudioEffect::fitDisplayText(const char* formatted, int32_t length, char* text) {
  copyText(text, std::strlen(formatted) <= static_cast<size_t>(length) ? formatted : kOverflowText);
}

void AudioEffect::long2string(int32_t value, char* text) {
  if (value >= 100000000) {
    copyText(text, kOverflowText);
    return;
  }
  char field[16];
  std::snprintf(field, sizeof field, "%7d", static_cast<int>(value));
  field[kFieldWidth] = '\0';
  copyText(text, field);
}
