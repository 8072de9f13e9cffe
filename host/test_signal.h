// The built-in test signal: a loop of drums, bass and a chord, made by code, the same on every
// run and every machine.
#pragma once

#include "host/audio_file.h"

namespace zel::host {

// `seconds` of the loop (two bars of 4/4 at 120 BPM repeat every four seconds), stereo.
AudioData makeTestSignal(double seconds = 8.0, int sampleRate = 44100);

}  // namespace zel::host
