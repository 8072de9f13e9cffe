// CFiltrixProgram: one of Filtrix's sixteen programs. It keeps the internal values of the
// parameters (not the normalised host values), in this slot order, and a name. A new program is
// "Init": a 24 dB low pass fully open, no resonance, no drive, full output, centred, no delay in
// the mix, no rate reduction, no ring modulation, LFO and envelope without effect, active.
#pragma once

#include <cstring>

#include "framework/shared_value.h"

struct CFiltrixProgram {
  static constexpr int kNameSize = 32;

  CFiltrixProgram() { std::strcpy(name, "Init"); }

  // Each slot is written by whoever sets a parameter and read by program changes, on any thread.
  zel::SharedFloat cutoff{1.9f};          // 0  cutoff coefficient, 0 .. 1.9
  zel::SharedFloat resonance{1.0f};       // 1  damping factor, 1 (none) .. 0 (self-oscillating)
  zel::SharedFloat slope{1.0f};           // 2  1: 24 dB, otherwise 12 dB
  zel::SharedFloat filterType{0.0f};      // 3  0 low pass .. 4 resonator
  zel::SharedFloat drive{1.0f};           // 4  overdrive gain, 1 (off) .. 401
  zel::SharedFloat outputLevel{1.0f};     // 5  linear gain
  zel::SharedFloat pan{0.5f};             // 6  0 left .. 1 right
  zel::SharedFloat delayMix{0.0f};        // 7  0 dry .. 1 delay only
  zel::SharedFloat sampleRateStep{1.0f};  // 8  samples taken per sample
  zel::SharedFloat oscFrequency{0.1f};    // 9  radians per sample, 0 .. 1
  zel::SharedFloat oscShape{0.0f};        // 10 sine, triangle, sawtooth
  zel::SharedFloat ringPosition{0.0f};    // 11 0 before the filter, 1 after it
  zel::SharedFloat ringAmount{0.0f};      // 12 0 .. 1
  zel::SharedFloat delayTime{0.5f};       // 13 units of two seconds, unsynchronised
  zel::SharedFloat delayFeedback{0.5f};   // 14 -0.9999999 .. 0.9999999
  zel::SharedFloat delayDamping{0.0f};    // 15 -1 .. 0.9999999
  zel::SharedFloat delayCross{0.0f};      // 16 0 normal, 1 ping-pong
  zel::SharedFloat tempo{0.0f};           // 17 BPM, 0: no note values
  zel::SharedFloat envDecay{0.999999f};   // 18 envelope factor per sample
  zel::SharedFloat envAmount{0.0f};       // 19 -4 .. 4
  zel::SharedFloat lfoSpeed{0.001f};      // 20 radians per sample, unsynchronised
  zel::SharedFloat lfoShape{0.0f};        // 21 sine, triangle, sawtooth
  zel::SharedFloat lfoReset{0.0f};        // 22 restart on onset when non-zero
  zel::SharedFloat lfoDepth{0.0f};        // 23 on the cutoff, -1 .. 1
  zel::SharedFloat lfoPan{0.0f};          // 24 on the panning, -1 .. 1
  zel::SharedFloat lfoOsc{0.0f};          // 25 on the oscillator frequency, -1 .. 1
  zel::SharedFloat bypass{0.0f};          // 26 non-zero: bypassed
  zel::SharedFloat version{110.0f};       // 27 kept as it comes
  char name[kNameSize];                   // zero-terminated [ui thread]
};
