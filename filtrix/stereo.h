// Stereo: one frame's left and right value, computed together.
//
// The chain runs the same steps on both channels, so it keeps each per-channel quantity (the
// filter's integrators, the held inputs, the delay's feedback states and taps, the signal) as
// one SSE register: left in lane 0, right in lane 1. In a signal or a state the two other lanes
// hold 0 and stay there through every step (nothing reads them); a signal that ran in them
// would come to rest on subnormal numbers like a silent channel. stereo() repeats its pair in
// them, which suits a gain or a position, never a signal. Every operation is the
// single-precision operation of each lane on its own, in the order written, so each channel gets
// exactly the float results of the one-channel arithmetic; the two channels cost one
// instruction. A float mixed into an operation stands for the same value in both channels.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace filtrix {

using Stereo = __m128;

inline Stereo stereo(float left, float right) { return _mm_unpacklo_ps(_mm_set1_ps(left), _mm_set1_ps(right)); }
inline Stereo both(float value) { return Stereo{value, value, value, value}; }
// Two samples from where they are kept, the other lanes 0.
inline Stereo loadStereo(const float* left, const float* right) {
  return _mm_unpacklo_ps(_mm_load_ss(left), _mm_load_ss(right));
}
inline float left(Stereo s) { return _mm_cvtss_f32(s); }
inline float right(Stereo s) { return _mm_cvtss_f32(_mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 1, 1, 1))); }
// Left and right change places.
inline Stereo swapped(Stereo s) { return _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 2, 0, 1)); }

// Each channel above `high` becomes `high`, as `if (x > high) x = high` does: a NaN stays.
inline Stereo atMost(Stereo s, Stereo high) { return _mm_min_ps(high, s); }
// Each channel below `low` becomes `low`, as `if (x < low) x = low` does: a NaN stays.
inline Stereo atLeast(Stereo s, Stereo low) { return _mm_max_ps(low, s); }

// Each channel of `a` that is below `b`'s, else `b`'s, as `a < b ? a : b` does: a NaN in `a`
// gives `b`.
inline Stereo lesserOf(Stereo a, Stereo b) { return _mm_min_ps(a, b); }

// Channel masks: all bits set in the lanes of the channels that have the property, 0 elsewhere.
// A value that is not a finite number (an infinity or a NaN).
inline Stereo notFinite(Stereo s) {
  const __m128i exponent = _mm_set1_epi32(0x7f800000);
  return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(s), exponent), exponent));
}
// A subnormal value: below the smallest normal float in magnitude, and not 0.
inline Stereo subnormal(Stereo s) {
  const __m128i bits = _mm_castps_si128(s);
  const __m128i zero = _mm_setzero_si128();
  const __m128i noExponent = _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7f800000)), zero);
  const __m128i notZero =
      _mm_xor_si128(_mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7fffffff)), zero), _mm_set1_epi32(-1));
  return _mm_castsi128_ps(_mm_and_si128(noExponent, notZero));
}
// A value without an exponent: 0 of either sign, or subnormal.
inline Stereo belowNormal(Stereo s) {
  const __m128i exponent = _mm_and_si128(_mm_castps_si128(s), _mm_set1_epi32(0x7f800000));
  return _mm_castsi128_ps(_mm_cmpeq_epi32(exponent, _mm_setzero_si128()));
}
inline Stereo magnitude(Stereo s) { return _mm_andnot_ps(both(-0.0f), s); }
inline Stereo either(Stereo a, Stereo b) { return _mm_or_ps(a, b); }
// Whether the mask holds the left or the right channel.
inline bool anyChannel(Stereo mask) { return (_mm_movemask_ps(mask) & 3) != 0; }
// The value with the channels of the mask set to 0.
inline Stereo clearedIn(Stereo s, Stereo mask) { return _mm_andnot_ps(mask, s); }

// A frame kept as two consecutive floats, left first, moved as one double. The double is read
// and written through a type that may alias the floats: through a plain double, as the
// intrinsics _mm_load_sd and _mm_store_sd do, the compiler may take it for other memory.
typedef double FramePair __attribute__((__may_alias__));
inline Stereo loadFrame(const float* frame) {
  return _mm_castpd_ps(_mm_set_sd(*reinterpret_cast<const FramePair*>(frame)));
}
inline void storeFrame(float* frame, Stereo s) {
  *reinterpret_cast<FramePair*>(frame) = _mm_cvtsd_f64(_mm_castps_pd(s));
}

}  // namespace filtrix
