// zelhost signal: the built-in test signal into an audio file.
#include <cstdio>

#include "host/test_signal.h"
#include "host/zelhost/commands.h"

namespace zelhost {

const Command kSignalCommand = {
    "signal", "OUT.wav [--seconds S] [--rate HZ]", "Write the built-in test signal.",
    "A loop of drums, bass and a chord (two bars of 4/4 at 120 BPM), stereo, made by code: the\n"
    "same file on every run. 32-bit float WAV, or the type the name says as render writes it\n"
    "(natively FLAC, 24-bit, or AIFF).\n"
    "\n"
    "options:\n"
    "  --seconds S  length, default 8\n"
    "  --rate HZ    sample rate, default 44100\n",
    runSignal};

int runSignal(Arguments& arguments) {
  std::string path;
  double seconds = 8.0;
  int32_t rate = 44100;
  while (!arguments.empty()) {
    const std::string item = arguments.take();
    if (item == "--seconds")
      seconds = parseFiniteFloat(arguments.valueOf(item), "--seconds");
    else if (item == "--rate")
      rate = parseInteger(arguments.valueOf(item), "--rate");
    else if (item.size() > 1 && item[0] == '-')
      throw UsageError("unknown option '" + item + "'");
    else if (path.empty())
      path = item;
    else
      throw UsageError("unexpected argument '" + item + "'");
  }
  if (path.empty()) throw UsageError("OUT.wav is missing");
  if (seconds <= 0 || seconds > 3600) throw UsageError("--seconds must be above 0 and at most 3600");
  if (rate < 8000 || rate > 384000) throw UsageError("--rate must be 8000 to 384000");
  const zel::host::AudioFileType type = zel::host::audioFileTypeOf(path);
  const zel::host::AudioData signal = zel::host::makeTestSignal(seconds, rate);
  zel::host::OutputFile file(path);
  zel::host::AudioWriter writer(
      file, signal.sampleRate, signal.channels,
      zel::host::holdsFloatSamples(type) ? zel::host::SampleFormat::float32 : zel::host::SampleFormat::pcm24);
  writer.write(signal.samples.data(), signal.frames());
  writer.finish();
  file.commit();
  std::printf("wrote %s: %lld frames, 2 channels, %d Hz\n", path.c_str(), static_cast<long long>(signal.frames()),
              rate);
  return 0;
}

}  // namespace zelhost
