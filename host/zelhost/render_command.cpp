// zelhost render: an audio file through a plug-in, block by block, into an audio file.
#include <emmintrin.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "host/audio_file.h"
#include "host/zelhost/commands.h"
#include "platform/system.h"

namespace zelhost {

const Command kRenderCommand = {
    "render",
    "PLUGIN IN.wav OUT.wav [--program N] [--set PARAM=VALUE]... [--block FRAMES] [--adding] [--format 16|24|float]",
    "Stream an audio file through a plug-in and write what comes out.",
    "The file is read, handed to the effect and written in blocks, so that a long file needs no\n"
    "more memory than a short one; the sample rate is set from the file, the effect is resumed\n"
    "before the first block and suspended after the last. The output has the effect's output\n"
    "channels, at the input's sample rate, as WAV, or as the type its name says where this build\n"
    "writes it (natively OUT.flac is FLAC, OUT.aif and OUT.aiff AIFF; zelhost.exe writes WAV only).\n"
    "It appears only when complete, so OUT.wav may be IN.wav itself. A file that holds fewer\n"
    "frames than its header announces is rendered as far as it goes, with a warning.\n"
    "\n"
    "Channels: a mono file into a stereo-input effect feeds both inputs; a file with more\n"
    "channels than the effect has inputs gives it the first ones (a stereo file into a mono\n"
    "effect: the left channel), and says so.\n"
    "\n"
    "options:\n"
    "  --program N        select program N before rendering\n"
    "  --set PARAM=VALUE  set a parameter (after --program); may be repeated. PARAM is an index, a\n"
    "                     name as the plug-in reports it (without padding blanks) or, for our\n"
    "                     effects, the whole name (\"Resonance\"). VALUE is the host value or, for\n"
    "                     our effects, a value in the parameter's unit (\"1000 Hz\", at the file's\n"
    "                     sample rate) or a switch's position (\"Band pass\")\n"
    "  --block FRAMES     frames per block, default 512\n"
    "  --adding           use the adding entry into cleared buffers instead of the replacing one\n"
    "  --format F         the output's samples: 16 or 24 (PCM, rounded to the nearest step and\n"
    "                     clipped at full scale, without dither) or float (32-bit, the default;\n"
    "                     FLAC, which holds no float, is 24-bit unless --format 16)\n",
    runRender};

namespace {

constexpr double kProgressAfterSeconds = 5.0;

// Frames read, processed and written at a time: a whole number of blocks, few system calls, and
// buffers that stay in the cache.
constexpr int64_t kChunkFrames = 16384;

zel::host::SampleFormat parseFormat(const std::string& text) {
  if (text == "16") return zel::host::SampleFormat::pcm16;
  if (text == "24") return zel::host::SampleFormat::pcm24;
  if (text == "float") return zel::host::SampleFormat::float32;
  throw UsageError("--format must be 16, 24 or float");
}

// One channel of interleaved frames into a block buffer. Every second sample of stereo frames, the
// common case, four at a time with SSE2 (both builds have it). The two loads of a group reach the
// next frame's first sample, so the last group is left to the plain loop: for the right channel at
// the end of the chunk that sample lies past the buffer.
void gatherChannel(const float* frames, int stride, float* channel, int32_t count) {
  int32_t i = 0;
  if (stride == 1) {
    std::copy(frames, frames + count, channel);
    return;
  }
  if (stride == 2)
    for (; i + 4 < count; i += 4) {
      const __m128 first = _mm_loadu_ps(frames + 2 * i), second = _mm_loadu_ps(frames + 2 * i + 4);
      _mm_storeu_ps(channel + i, _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    }
  for (; i < count; ++i) channel[i] = frames[static_cast<size_t>(i) * stride];
}

// The output blocks into interleaved frames; a stereo pair four frames at a time.
void interleaveChannels(const std::vector<float*>& blocks, float* frames, int32_t count) {
  const int channels = static_cast<int>(blocks.size());
  if (channels == 2) {
    const float* left = blocks[0];
    const float* right = blocks[1];
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
      const __m128 l = _mm_loadu_ps(left + i), r = _mm_loadu_ps(right + i);
      _mm_storeu_ps(frames + 2 * i, _mm_unpacklo_ps(l, r));
      _mm_storeu_ps(frames + 2 * i + 4, _mm_unpackhi_ps(l, r));
    }
    for (; i < count; ++i) {
      frames[2 * i] = left[i];
      frames[2 * i + 1] = right[i];
    }
    return;
  }
  for (int channel = 0; channel < channels; ++channel)
    for (int32_t i = 0; i < count; ++i) frames[static_cast<size_t>(i) * channels + channel] = blocks[channel][i];
}

}  // namespace

int runRender(Arguments& arguments) {
  std::vector<std::string> positional;
  std::optional<int32_t> program;
  std::vector<ParameterSetting> settings;
  int32_t block = 512;
  bool adding = false;
  std::optional<zel::host::SampleFormat> format;
  while (!arguments.empty()) {
    const std::string item = arguments.take();
    if (item == "--program")
      program = parseInteger(arguments.valueOf(item), "--program");
    else if (item == "--set")
      settings.push_back(parseSetting(arguments.valueOf(item)));
    else if (item == "--block")
      block = parseInteger(arguments.valueOf(item), "--block");
    else if (item == "--adding")
      adding = true;
    else if (item == "--format")
      format = parseFormat(arguments.valueOf(item));
    else if (item.size() > 1 && item[0] == '-')
      throw UsageError("unknown option '" + item + "'");
    else
      positional.push_back(item);
  }
  if (positional.size() != 3) throw UsageError("render takes PLUGIN IN.wav OUT.wav");
  if (block < 1 || block > 1 << 20) throw UsageError("--block must be 1 to 1048576 frames");
  const std::string& pluginPath = positional[0];
  const std::string& inputPath = positional[1];
  const std::string& outputPath = positional[2];
  const zel::host::AudioFileType outputType = zel::host::audioFileTypeOf(outputPath);
  const bool floatOutput = zel::host::holdsFloatSamples(outputType);
  if (format == zel::host::SampleFormat::float32 && !floatOutput)
    throw UsageError(std::string(zel::host::audioFileTypeName(outputType)) +
                     " holds no float samples: --format 16 or 24");
  if (!format) format = floatOutput ? zel::host::SampleFormat::float32 : zel::host::SampleFormat::pcm24;

  auto instance = zel::host::PluginInstance::create(zel::host::PluginLibrary::open(pluginPath));
  zel::host::AudioReader reader(inputPath);
  const int rate = reader.sampleRate();
  const int channels = reader.channels();
  const int64_t announced = reader.announcedFrames();

  instance->setSampleRate(static_cast<float>(rate));
  instance->setBlockSize(block);
  applySettings(*instance, program, settings, rate);

  const int inputs = std::max(0, instance->numInputs());
  const int outputs = std::max(0, instance->numOutputs());
  if (outputs == 0) throw zel::host::HostError(pluginPath + ": the plug-in has no outputs");
  if (outputType == zel::host::AudioFileType::wav &&
      announced > static_cast<int64_t>(zel::host::maximumWavFrames(*format, outputs)))
    throw zel::host::HostError(inputPath + ": " + std::to_string(announced) + " frames of " + std::to_string(outputs) +
                               " channels are too long for a WAV file in this format");
  // The result's file is made before any work, so that an output that cannot be written fails
  // at once.
  zel::host::OutputFile file(outputPath);
  zel::host::AudioWriter writer(file, rate, outputs, *format);
  if (channels > inputs && inputs > 0)
    std::fprintf(stderr, "zelhost render: %s has %d channels, the plug-in %d input%s: taking the %s\n",
                 inputPath.c_str(), channels, inputs, inputs == 1 ? "" : "s",
                 inputs == 1 ? "left channel" : "first channels");
  if (channels > 1 && channels < inputs)
    std::fprintf(stderr, "zelhost render: %s has %d channels, the plug-in %d inputs: the others get silence\n",
                 inputPath.c_str(), channels, inputs);
  if (!adding && !(instance->record().capabilityFlags & zel::kCanProcessReplacing)) {
    std::fprintf(stderr, "zelhost render: the plug-in has no replacing entry: using the adding one\n");
    adding = true;
  }

  // The source channel for each input: a mono file feeds every input.
  auto sourceChannel = [&](int channel) -> int {
    if (channels == 1) return 0;
    return channel < channels ? channel : -1;
  };

  std::vector<std::vector<float>> inputBuffers(inputs, std::vector<float>(block));
  std::vector<std::vector<float>> outputBuffers(outputs, std::vector<float>(block));
  std::vector<float*> inputPointers, outputPointers;
  for (auto& buffer : inputBuffers) inputPointers.push_back(buffer.data());
  for (auto& buffer : outputBuffers) outputPointers.push_back(buffer.data());
  const int64_t chunk = std::max<int64_t>(1, kChunkFrames / block) * block;
  std::vector<float> fileFrames(static_cast<size_t>(chunk * channels));
  std::vector<float> renderedFrames(static_cast<size_t>(chunk * outputs));

  ProgressBar progress(
      "rendering", zel::platform::stderrIsTerminal() && static_cast<double>(announced) / rate > kProgressAfterSeconds,
      announced);
  instance->resume();
  int64_t frames = 0;
  for (;;) {
    const int64_t got = reader.read(fileFrames.data(), chunk);
    // The blocks start at whole multiples of the block size from the file's start, as if the
    // file had been read whole: a chunk is a whole number of blocks, and only the last chunk,
    // at the end of the file, is short.
    for (int64_t start = 0; start < got; start += block) {
      const int32_t count = static_cast<int32_t>(std::min<int64_t>(block, got - start));
      for (int channel = 0; channel < inputs; ++channel) {
        const int source = sourceChannel(channel);
        float* buffer = inputBuffers[channel].data();
        if (source < 0) {
          std::fill(buffer, buffer + count, 0.0f);
          continue;
        }
        gatherChannel(fileFrames.data() + start * channels + source, channels, buffer, count);
      }
      if (adding) {
        for (auto& buffer : outputBuffers) std::fill(buffer.begin(), buffer.end(), 0.0f);
        instance->process(inputPointers.data(), outputPointers.data(), count);
      } else {
        instance->processReplacing(inputPointers.data(), outputPointers.data(), count);
      }
      interleaveChannels(outputPointers, renderedFrames.data() + start * outputs, count);
    }
    writer.write(renderedFrames.data(), got);
    frames += got;
    progress.show(frames);
    if (got < chunk) break;
  }
  progress.finish();
  instance->suspend();
  instance->close();
  // The input is let go of before the result takes its place, which it may.
  reader.close();
  writer.finish();
  file.commit();
  if (announced > frames)
    std::fprintf(stderr,
                 "zelhost render: %s ends after %lld frames, its header announces %lld: rendered what is there\n",
                 inputPath.c_str(), static_cast<long long>(frames), static_cast<long long>(announced));
  std::printf("wrote %s: %lld frames, %d channel%s, %d Hz\n", outputPath.c_str(), static_cast<long long>(frames),
              outputs, outputs == 1 ? "" : "s", rate);
  return 0;
}

}  // namespace zelhost
