// The three analyses of zelhost analyze. Each drives fresh instances of the subject with steady
// signals and returns a figure: its panels, one curve per run and output, and a note on how it
// was measured. The command adds the title and the settings.
//
// response   magnitude (dB) and phase (degrees) of each output against the input, for sines
//            24 per octave from 20 Hz to 20 kHz (or 0.45 of the sample rate). Each frequency
//            runs on an instance of its own and is measured once the output has settled: after
//            the run's settling time (settlingSamples: 0.25 to 4 s), as soon as two windows of at
//            least 50 ms of whole cycles in a row agree to 1e-4 (0.001 dB, 0.006 degrees). A run
//            whose output does not settle within 2 s more (it varies with time, or rings that
//            long) is measured over a stated window instead: 1 s from its settling time (0.5 s at
//            the earliest), for every frequency.
// gain       the gain (output RMS over input RMS) and the pitch of each output over time, for
//            one sine from its first sample on, in rows 1 ms apart. The RMS window is one cycle
//            of the sine (10 ms for a constant input); the pitch comes from the output's upward
//            zero crossings in 3.5 cycles (3 ms), in cents from the input's frequency
//            (in hertz for a constant input), where the output is no more than 60 dB below the
//            input and its periods and level (within 1 dB) are steady.
// harmonics  the spectrum of each output in dBFS for a sine whose whole cycles fit the window:
//            2^n samples (at least a second), from the run's settling time (0.5 to 4 s) on,
//            through a 4-term Blackman-Harris window; and the fundamental and harmonics of each
//            curve, in dB relative to the fundamental, with the total harmonic distortion.
#pragma once

#include <string>
#include <vector>

#include "host/analysis/effect_run.h"
#include "host/plot/figure.h"

namespace zel::analysis {

plot::Figure measureResponse(const Subject& subject, double amplitude);
plot::Figure measureGain(const Subject& subject, double frequency, double amplitude, double seconds);
// The notes end with a line per curve: its fundamental, harmonics and distortion.
plot::Figure measureHarmonics(const Subject& subject, double frequency, double amplitude);

}  // namespace zel::analysis
