// StateVariableFilter: Filtrix's two-slope, five-response state-variable filter, both channels in
// step (each value below is a Stereo pair; the channels share the coefficient and the damping).
//
// Per sample it takes the filter input x, the cutoff coefficient fc = 2 sin(pi f / sampleRate)
// (0 .. 1.9, the top being about 0.4 of the sample rate) and the first stage's damping q
// (0, undamped, to 2). The input is scaled by g (0.75 for the 12 dB band pass, 0.5 for the
// others) and smoothed to u = h[n-1] + (h[n] + h[n-2]) / 2 with h = g x: unity gain at 0 Hz for
// g = 0.5 and a zero at half the sample rate. Then:
//   12 dB: one stage on lowB/bandB; its response is the output.
//   24 dB: a first stage on lowA/bandA, whose response feeds a second stage on lowB/bandB. The
//          second stage runs with f2 = fc capped at 1 and the damping k2 = 2 - f2, and without
//          the band clamp; the output is the same response taken from the second stage.
// A stage: high = in - low - damping band; band += f high (clamped to -1 .. 1 in the first
// stage); low += f band. The responses: low pass low, band pass band, high pass high, notch
// low + high, resonator low + band + high.
//
// Switching the slope leaves the other stage as it was: the 12 dB filter runs on the second
// stage's integrators, and lowA/bandA wait, frozen, until the slope is 24 dB again.
#pragma once

#include "filtrix/stereo.h"

namespace filtrix {

enum class FilterResponse { kLowPass, kBandPass, kHighPass, kNotch, kResonator };
enum class FilterSlope { k12dB, k24dB };

struct StateVariableFilter {
  Stereo inputHistory1 = {};  // the scaled input of the previous sample
  Stereo inputHistory2 = {};  // the scaled input of the sample before that
  Stereo lowA = {};           // first stage of the 24 dB filter
  Stereo bandA = {};
  Stereo lowB = {};  // the 12 dB stage, which is also the 24 dB filter's second stage
  Stereo bandB = {};

  void reset() { *this = StateVariableFilter{}; }

  // Each channel whose state holds a value that is not a finite number starts again from rest.
  void clearNonFinite() {
    const Stereo broken = channelsWhere(notFinite);
    if (!anyChannel(broken)) return;
    forEachValue([broken](Stereo& value) { value = clearedIn(value, broken); });
  }

  bool holdsSubnormal() const { return anyChannel(channelsWhere(subnormal)); }
  // Every subnormal value becomes 0.
  void clearSubnormal() {
    forEachValue([](Stereo& value) { value = clearedIn(value, subnormal(value)); });
  }

  template <FilterResponse Response, FilterSlope Slope>
  Stereo step(Stereo x, Stereo fc, Stereo q) {
    constexpr bool kTwoStages = Slope == FilterSlope::k24dB;
    constexpr float kInputScale = (!kTwoStages && Response == FilterResponse::kBandPass) ? 0.75f : 0.5f;
    const Stereo h = x * kInputScale;
    const Stereo u = inputHistory1 + (h + inputHistory2) * 0.5f;
    inputHistory2 = inputHistory1;
    inputHistory1 = h;

    Stereo& low = kTwoStages ? lowA : lowB;
    Stereo& band = kTwoStages ? bandA : bandB;
    const Stereo high = u - low - q * band;
    band = atLeast(atMost(band + fc * high, both(1.0f)), both(-1.0f));
    low = low + fc * band;
    const Stereo first = response<Response>(low, band, high);
    if constexpr (!kTwoStages) {
      return first;
    } else {
      const Stereo f2 = lesserOf(fc, both(1.0f));
      const Stereo k2 = 2.0f - f2;
      const Stereo high2 = first - lowB - k2 * bandB;
      bandB = bandB + f2 * high2;
      lowB = lowB + f2 * bandB;
      return response<Response>(lowB, bandB, high2);
    }
  }

  // The channels in which some value of the state passes the test.
  Stereo channelsWhere(Stereo (*test)(Stereo)) const {
    return either(either(either(test(inputHistory1), test(inputHistory2)), either(test(lowA), test(bandA))),
                  either(test(lowB), test(bandB)));
  }
  template <typename Change>
  void forEachValue(Change change) {
    change(inputHistory1);
    change(inputHistory2);
    change(lowA);
    change(bandA);
    change(lowB);
    change(bandB);
  }

  template <FilterResponse Response>
  static Stereo response(Stereo low, Stereo band, Stereo high) {
    if constexpr (Response == FilterResponse::kLowPass) return low;
    if constexpr (Response == FilterResponse::kBandPass) return band;
    if constexpr (Response == FilterResponse::kHighPass) return high;
    if constexpr (Response == FilterResponse::kNotch) return low + high;
    if constexpr (Response == FilterResponse::kResonator) return low + band + high;
  }
};

}  // namespace filtrix
