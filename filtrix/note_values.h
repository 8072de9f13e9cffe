// Note values of Filtrix's own tempo, for the delay time and the LFO speed.
//
// The measure is the tick, a 96th of a 4/4 bar (a 24th of a beat), which lasts 2.5 / tempo
// seconds at `tempo` BPM. A value is synchronised by rounding its length down to whole bars
// from one bar up, else to whole ticks; below one tick it stays as it is. The delay's constants
// are 32-bit floats and its arithmetic single precision, the LFO's double.
#pragma once

namespace filtrix::notes {

// A delay time in units of two seconds, in ticks.
float delayTicks(float delayTime, float tempo);
// An LFO speed in radians per sample (its period 2 pi / speed samples), in ticks.
double lfoTicks(float lfoSpeed, float tempo, double sampleRate);

// The whole ticks a length rounds down to, or 0 below one tick.
double wholeTicks(double ticks);

// The delay time and the LFO speed of a whole number of ticks.
float delayTimeOfTicks(double ticks, float tempo);
float lfoSpeedOfTicks(double ticks, float tempo, double sampleRate);

// The note-value text of a length in ticks, at most 8 characters: "  1/ 4  ", "1 bar   ",
// " 2 bars ", " 95/96  ". Answers false, writing nothing, when the length shows no note value:
// when it is not a whole number of ticks (at two decimals), is less than one, or there is no
// tempo.
bool noteValueText(double ticks, float tempo, char* text, int textSize);

}  // namespace filtrix::notes
