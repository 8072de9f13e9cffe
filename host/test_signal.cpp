#include "host/test_signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zel::host {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 0.5;  // seconds at 120 BPM

// A small deterministic noise source (a linear congruential generator).
class Noise {
 public:
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state_)) / 2147483648.0f;
  }

 private:
  uint32_t state_ = 0x1234567u;
};

double noteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// A band-limited-enough sawtooth: the first harmonics of the series.
double saw(double phase, int harmonics) {
  double sum = 0.0;
  for (int k = 1; k <= harmonics; ++k) sum += std::sin(2.0 * kPi * k * phase) / k;
  return sum * (2.0 / kPi);
}

}  // namespace

AudioData makeTestSignal(double seconds, int sampleRate) {
  AudioData audio;
  audio.sampleRate = sampleRate;
  audio.channels = 2;
  const int64_t frames = static_cast<int64_t>(seconds * sampleRate);
  audio.samples.assign(static_cast<size_t>(frames) * 2, 0.0f);

  // Two bars: A minor, then F major; the bass walks the roots in eighths.
  static const int kBassLine[16] = {45, 45, 57, 45, 48, 45, 55, 43, 41, 41, 53, 41, 43, 43, 55, 47};
  static const int kChords[2][3] = {{57, 60, 64}, {53, 57, 60}};
  Noise noise;
  double bassPhase = 0.0, lowpassed = 0.0;
  double chordPhase[3] = {0.0, 0.0, 0.0};
  const double dt = 1.0 / sampleRate;

  for (int64_t n = 0; n < frames; ++n) {
    const double t = n * dt;
    const double inLoop = std::fmod(t, 8 * kBeat);
    const double inBeat = std::fmod(inLoop, kBeat);
    const int beat = static_cast<int>(inLoop / kBeat);
    const double inEighth = std::fmod(inLoop, kBeat / 2);
    const int eighth = static_cast<int>(inLoop / (kBeat / 2));
    const float white = noise.next();

    // Kick on every beat: a falling sine with a fast decay.
    const double kickFrequency = 45.0 + 110.0 * std::exp(-inBeat * 30.0);
    const double kick = std::sin(2.0 * kPi * kickFrequency * inBeat) * std::exp(-inBeat * 9.0);
    // Snare on beats 2 and 4: noise with a tone.
    double snare = 0.0;
    if (beat % 2 == 1) snare = (0.6 * white + 0.4 * std::sin(2.0 * kPi * 190.0 * inBeat)) * std::exp(-inBeat * 18.0);
    // Closed hi-hat on the off-beat eighths: bright noise.
    double hat = 0.0;
    if (eighth % 2 == 1) hat = white * std::exp(-inEighth * 60.0);

    // Bass: a sawtooth, low-passed, with a short decay per eighth.
    bassPhase += noteFrequency(kBassLine[eighth % 16]) * dt;
    bassPhase -= std::floor(bassPhase);
    lowpassed += 0.08 * (saw(bassPhase, 12) - lowpassed);
    const double bass = lowpassed * (0.55 + 0.45 * std::exp(-inEighth * 8.0));

    // The chord: three soft sawtooths, one chord per bar, spread across the stereo field.
    const int* chord = kChords[beat / 4];
    double chordLeft = 0.0, chordRight = 0.0;
    for (int voice = 0; voice < 3; ++voice) {
      chordPhase[voice] += noteFrequency(chord[voice]) * (1.0 + 0.002 * (voice - 1)) * dt;
      chordPhase[voice] -= std::floor(chordPhase[voice]);
      const double tone = saw(chordPhase[voice], 6);
      chordLeft += tone * (0.5 + 0.25 * (1 - voice));
      chordRight += tone * (0.5 - 0.25 * (1 - voice));
    }
    const double swell = 0.6 + 0.4 * std::sin(2.0 * kPi * t / (8 * kBeat));

    const double centre = 0.45 * kick + 0.28 * snare + 0.32 * bass;
    const double left = centre + 0.10 * hat + 0.09 * chordLeft * swell;
    const double right = centre + 0.07 * hat + 0.09 * chordRight * swell;
    audio.samples[static_cast<size_t>(n) * 2] = static_cast<float>(std::clamp(left, -0.99, 0.99));
    audio.samples[static_cast<size_t>(n) * 2 + 1] = static_cast<float>(std::clamp(right, -0.99, 0.99));
  }
  return audio;
}

}  // namespace zel::host
