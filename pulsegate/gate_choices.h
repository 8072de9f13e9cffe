// The gate's three selectors: which waveform, which note resolution, mono or stereo. The
// displays and the processing both decide through these, so the name shown is always what is
// heard. The bounds are 32-bit floats and each belongs to the lower choice; a value outside
// 0..1 selects the outermost choice, and a value that is no number the last one.
#pragma once

namespace pulsegate {

enum class Waveform { kSquare, kSine, kFallingSaw, kRisingSaw };
inline constexpr int kWaveformCount = 4;
inline constexpr const char* kWaveformNames[kWaveformCount] = {"SQUARE", "SINE", "NEG SAW", "POS SAW"};

inline Waveform waveformOf(float value) {
  if (value <= 0.25f) return Waveform::kSquare;
  if (value <= 0.5f) return Waveform::kSine;
  if (value <= 0.75f) return Waveform::kFallingSaw;
  return Waveform::kRisingSaw;
}

// Note resolutions, whole notes to sixteenths. Resolution r runs the gate 2^r times as fast as
// whole notes do.
inline constexpr int kResolutionCount = 5;
inline constexpr const char* kResolutionNames[kResolutionCount] = {"1/1 note", "1/2 note", "1/4 note", "1/8 note",
                                                                   "1/16 note"};

inline int resolutionOf(float value) {
  if (value <= 0.2f) return 0;
  if (value <= 0.4f) return 1;
  if (value <= 0.6f) return 2;
  if (value <= 0.8f) return 3;
  return 4;
}

inline float resolutionFactor(int resolution) { return static_cast<float>(1 << resolution); }

inline bool isStereo(float value) { return value > 0.5f; }

}  // namespace pulsegate
