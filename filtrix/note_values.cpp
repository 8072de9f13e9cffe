#include "filtrix/note_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace filtrix::notes {

namespace {

constexpr double kTicksPerBar = 96.0;
// 24 pi, the ticks per beat times a full turn.
constexpr double kTwentyFourPi = 75.39822368616;

struct NoteName {
  int ticks;
  const char* text;
};

constexpr NoteName kNoteNames[] = {
    {1, "  1/64t "},  {2, "  1/32t "},  {3, "  1/32  "},  {4, "  1/16t "},  {6, "  1/16  "},
    {8, "  1/ 8t "},  {9, "  1/16. "},  {12, "  1/ 8  "}, {16, "  1/ 4t "}, {18, "  1/ 8. "},
    {24, "  1/ 4  "}, {32, "  1/ 2t "}, {36, "  1/ 4. "}, {48, "  1/ 2  "}, {72, "  3/ 4  "},
};

void cutToEight(char* text) { text[8] = '\0'; }

}  // namespace

float delayTicks(float delayTime, float tempo) { return delayTime * 24.0f * tempo * (1.0f / 30.0f); }

double lfoTicks(float lfoSpeed, float tempo, double sampleRate) {
  return tempo * kTwentyFourPi / lfoSpeed / sampleRate * (1.0 / 30.0);
}

double wholeTicks(double ticks) {
  if (ticks >= kTicksPerBar) ticks = std::floor(ticks * (1.0 / kTicksPerBar)) * kTicksPerBar;
  return ticks >= 1.0 ? std::floor(ticks) : 0.0;
}

float delayTimeOfTicks(double ticks, float tempo) { return static_cast<float>(ticks) * 30.0f * (1.0f / 24.0f) / tempo; }

float lfoSpeedOfTicks(double ticks, float tempo, double sampleRate) {
  return static_cast<float>(tempo * kTwentyFourPi / ticks / sampleRate * (1.0 / 30.0));
}

bool noteValueText(double ticks, float tempo, char* text, int textSize) {
  const float x = static_cast<float>(std::floor(ticks * 100.0) * 0.01);
  if (!(x == std::floor(x)) || tempo <= 0.0f || x < 1.0f) return false;
  if (x >= static_cast<float>(kTicksPerBar)) {
    if (x == static_cast<float>(kTicksPerBar))
      std::strcpy(text, "1 bar   ");
    else
      std::snprintf(text, textSize, "%2.0f bars ", static_cast<double>(x * 0.010416667f));
    cutToEight(text);
    return true;
  }
  const int whole = static_cast<int>(x);  // 1 .. 95
  for (const NoteName& name : kNoteNames) {
    if (name.ticks == whole) {
      std::strcpy(text, name.text);
      return true;
    }
  }
  std::snprintf(text, textSize, " %2.0f/96  ", static_cast<double>(x));
  cutToEight(text);
  return true;
}

}  // namespace filtrix::notes
