#include <algorithm>
#include <cstdio>
#include <optional>

#include "host/audio_file.h"
#include "host/zelhost/commands.h"
#include "platform/system.h"

namespace zelhost {

const Command kRenderCommand = {
    "render", "PLUGIN IN.wav OUT.wav [--program N] [--set PARAM=VALUE]... [--block FRAMES] [--adding]",
    "Stream an audio file through a plug-in and write what comes out.",
    "The file is read whole and handed to the effect in blocks, with the sample rate set from the\n"
    "file; the effect is resumed before the first block and suspended after the last. The output\n"
    "has the effect's output channels, at the input's sample rate, as 32-bit float WAV. It\n"
    "appears only when complete.\n"
    "\n"
    "Channels: a mono file into a stereo-input effect feeds both inputs; a file with more\n"
    "channels than the effect has inputs gives it the first ones (a stereo file into a mono\n"
    "effect: the left channel), and says so.\n"
    "\n"
    "options:\n"
    "  --program N        select program N before rendering\n"
    "  --set PARAM=VALUE  set a parameter (after --program); PARAM is an index or a name as the\n"
    "                     plug-in reports it (without padding blanks); may be repeated\n"
    "  --block FRAMES     frames per block, default 512\n"
    "  --adding           use the adding entry into cleared buffers instead of the replacing one\n",
    runRender};

namespace {

constexpr double kProgressAfterSeconds = 5.0;

class ProgressBar {
 public:
  explicit ProgressBar(bool shown) : shown_(shown) {}
  void show(int64_t done, int64_t total) {
    if (!shown_ || total <= 0) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == last_) return;
    last_ = percent;
    const int filled = percent * 30 / 100;
    std::fprintf(stderr, "\rrendering [%.*s%.*s] %3d%%", filled, "##############################", 30 - filled,
                 "..............................", percent);
    if (done >= total) std::fprintf(stderr, "\n");
    std::fflush(stderr);
  }

 private:
  bool shown_;
  int last_ = -1;
};

}  // namespace

int runRender(Arguments& arguments) {
  std::vector<std::string> positional;
  std::optional<int32_t> program;
  std::vector<ParameterSetting> settings;
  int32_t block = 512;
  bool adding = false;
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

  auto instance = zel::host::PluginInstance::create(zel::host::PluginLibrary::open(pluginPath));
  const zel::host::AudioData input = zel::host::readAudioFile(inputPath);

  instance->setSampleRate(static_cast<float>(input.sampleRate));
  instance->setBlockSize(block);
  applySettings(*instance, program, settings);

  const int inputs = std::max(0, instance->numInputs());
  const int outputs = std::max(0, instance->numOutputs());
  if (outputs == 0) throw zel::host::HostError(pluginPath + ": the plug-in has no outputs");
  if (input.channels > inputs && inputs > 0)
    std::fprintf(stderr, "zelhost render: %s has %d channels, the plug-in %d input%s: taking the %s\n",
                 inputPath.c_str(), input.channels, inputs, inputs == 1 ? "" : "s",
                 inputs == 1 ? "left channel" : "first channels");
  if (input.channels > 1 && input.channels < inputs)
    std::fprintf(stderr, "zelhost render: %s has %d channels, the plug-in %d inputs: the others get silence\n",
                 inputPath.c_str(), input.channels, inputs);
  if (!adding && !(instance->record().capabilityFlags & zel::kCanProcessReplacing)) {
    std::fprintf(stderr, "zelhost render: the plug-in has no replacing entry: using the adding one\n");
    adding = true;
  }

  // The source channel for each input: a mono file feeds every input.
  auto sourceChannel = [&](int channel) -> int {
    if (input.channels == 1) return 0;
    return channel < input.channels ? channel : -1;
  };

  std::vector<std::vector<float>> inputBuffers(inputs, std::vector<float>(block));
  std::vector<std::vector<float>> outputBuffers(outputs, std::vector<float>(block));
  std::vector<float*> inputPointers, outputPointers;
  for (auto& buffer : inputBuffers) inputPointers.push_back(buffer.data());
  for (auto& buffer : outputBuffers) outputPointers.push_back(buffer.data());

  zel::host::AudioData output;
  output.sampleRate = input.sampleRate;
  output.channels = outputs;
  const int64_t frames = input.frames();
  output.samples.resize(static_cast<size_t>(frames) * outputs);

  ProgressBar progress(zel::platform::stderrIsTerminal() &&
                       static_cast<double>(frames) / input.sampleRate > kProgressAfterSeconds);
  instance->resume();
  for (int64_t start = 0; start < frames; start += block) {
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(block, frames - start));
    for (int channel = 0; channel < inputs; ++channel) {
      const int source = sourceChannel(channel);
      for (int32_t i = 0; i < count; ++i)
        inputBuffers[channel][i] =
            source < 0 ? 0.0f : input.samples[static_cast<size_t>(start + i) * input.channels + source];
    }
    if (adding) {
      for (auto& buffer : outputBuffers) std::fill(buffer.begin(), buffer.end(), 0.0f);
      instance->process(inputPointers.data(), outputPointers.data(), count);
    } else {
      instance->processReplacing(inputPointers.data(), outputPointers.data(), count);
    }
    for (int channel = 0; channel < outputs; ++channel)
      for (int32_t i = 0; i < count; ++i)
        output.samples[static_cast<size_t>(start + i) * outputs + channel] = outputBuffers[channel][i];
    progress.show(start + count, frames);
  }
  instance->suspend();
  instance->close();

  zel::host::OutputFile file(outputPath);
  zel::host::writeAudioFile(file.temporaryPath(), output);
  file.commit();
  std::printf("wrote %s: %lld frames, %d channel%s, %d Hz\n", outputPath.c_str(), static_cast<long long>(frames),
              outputs, outputs == 1 ? "" : "s", input.sampleRate);
  return 0;
}

}  // namespace zelhost
