// Writes the fuzz targets' seed corpus: for each plug-in, scripts (host_script.h) of what a host
// does in ordinary use and of the hostile moments the fuzzer should start from, among them every
// fault the fuzzer was made for. The corpus is committed in tests/fuzz/corpus/<plug-in>/; run
// `fuzz_seeds tests/fuzz/corpus` after a change of the script format.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "tests/fuzz/host_script.h"

namespace {

namespace fs = std::filesystem;
using zel::fuzz::ScriptWriter;
using zel::fuzz::Signal;
using zel::fuzz::TextKind;

struct Plugin {
  const char* name;
  uint8_t parameters;
};

constexpr Plugin kPlugins[] = {{"panswirl", 3}, {"filtrix", 29}, {"ringwarp", 11}, {"pulsegate", 9}};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
// Values outside 0..1 that the faults were found with.
const float kOutside[] = {kNaN, kInfinity, -kInfinity, 2.0f, -1.0f, 1e30f, -1e30f, 2147483648.0f, -3.4e38f, -5.1e33f};

// Ordinary use: parameters within 0..1, a few blocks of each entry, every text.
ScriptWriter ordinaryUse(const Plugin& plugin) {
  ScriptWriter script;
  for (uint8_t p = 0; p < plugin.parameters; ++p)
    script.setParameter(p, static_cast<float>(p + 1) / (plugin.parameters + 1));
  for (int block = 0; block < 8; ++block)
    script.process(block % 2 == 0, 512, Signal::kNoise, static_cast<uint32_t>(block));
  for (uint8_t p = 0; p < plugin.parameters; ++p)
    for (TextKind kind : {TextKind::kName, TextKind::kLabel, TextKind::kDisplay}) script.text(kind, p);
  script.text(TextKind::kProgramName, 0).setProgram(1).process(true, 511, Signal::kSine, 440);
  return script;
}

// Every parameter at values outside 0..1, with its texts.
ScriptWriter textsAtOutsideValues(const Plugin& plugin) {
  ScriptWriter script;
  for (uint8_t p = 0; p < plugin.parameters; ++p) {
    for (float value : kOutside) {
      script.setParameter(p, value).text(TextKind::kDisplay, p);
    }
    script.text(TextKind::kName, p).text(TextKind::kLabel, p).setParameter(p, 0.5f);
  }
  script.text(TextKind::kNullPointer, 0).text(TextKind::kDisplay, 230).text(TextKind::kName, 231);
  return script;
}

// One NaN sample, then suspend, resume and a second of silence, then ordinary input; the same
// with an infinite and a huge sample.
ScriptWriter recoveryFromOneSample() {
  ScriptWriter script;
  script.process(true, 512, Signal::kNoise, 1);
  for (uint8_t sample : {0, 1, 4}) {  // NaN, infinity, 1e30
    script.process(true, 64, Signal::kNoise, 2, {{10, sample}});
    script.suspend().resume();
    for (int block = 0; block < 11; ++block) script.process(true, 4096, Signal::kSilence, 0);
    for (int block = 0; block < 4; ++block) script.process(block % 2 == 0, 512, Signal::kNoise, 3);
  }
  return script;
}

// Each parameter set outside 0..1 for a block, then back within it: the output must be finite
// again within the next block.
ScriptWriter recoveryFromOutsideValues(const Plugin& plugin) {
  ScriptWriter script;
  for (uint8_t p = 0; p < plugin.parameters; ++p) {
    for (float value : {kNaN, kInfinity, -kInfinity, 2.0f, 1e30f, -1e30f}) {
      script.setParameter(p, value).process(true, 256, Signal::kNoise, p);
      script.setParameter(p, p == 12 ? 0.1778279f : 0.5f);
      script.process(true, 256, Signal::kNoise, p + 1u).process(false, 256, Signal::kNoise, p + 2u);
    }
  }
  return script;
}

// Impossible sample rates with the settings sent while they hold, and a return to 44100 Hz with
// the same settings sent again.
ScriptWriter impossibleRates(const Plugin& plugin) {
  ScriptWriter script;
  script.process(true, 512, Signal::kNoise, 7);
  for (float rate : {0.0f, 1e-40f, kNaN, kInfinity, -kInfinity, -44100.0f}) {
    script.sampleRate(rate);
    for (uint8_t p = 0; p < plugin.parameters; ++p) script.setParameter(p, 0.5f);
    script.process(true, 512, Signal::kNoise, 8);
    script.sampleRate(44100.0f);
    for (uint8_t p = 0; p < plugin.parameters; ++p) script.setParameter(p, 0.5f);
    script.process(true, 512, Signal::kNoise, 9).process(true, 512, Signal::kNoise, 10);
  }
  return script;
}

// Programs beyond the bounds, long names, suspend and resume, odd block sizes, a new instance.
ScriptWriter programsAndLifecycle(const Plugin& plugin) {
  ScriptWriter script;
  const std::string longName(100, 'n');
  for (int program : {0, 1, 4, 5, 15, 16, -1, 1000}) {
    script.setProgram(static_cast<int16_t>(program)).setProgramName(longName).text(TextKind::kProgramName, 0);
    script.setParameter(static_cast<uint8_t>(program & 0x7F) % plugin.parameters, 0.25f);
    script.process(true, 7, Signal::kImpulses, 3);
  }
  script.suspend().process(false, 0, Signal::kNoise, 0).resume().process(true, 1, Signal::kNoise, 1);
  script.recreate().process(true, 4096, Signal::kSquare, 5).recreate().process(false, 3, Signal::kDC, 40000);
  return script;
}

// A decaying tail: input of about 1e-39, below the normal range of floats.
ScriptWriter subnormalInput() {
  ScriptWriter script;
  for (int block = 0; block < 16; ++block)
    script.process(block % 2 == 0, 1024, Signal::kSubnormal, static_cast<uint32_t>(block));
  return script;
}

void write(const fs::path& folder, const std::string& name, const ScriptWriter& script) {
  std::ofstream file(folder / name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(script.bytes().data()), static_cast<std::streamsize>(script.bytes().size()));
  file.close();  // a write the buffer still holds fails only here
  if (!file) throw std::runtime_error("cannot write " + (folder / name).string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
    return 2;
  }
  try {
    for (const Plugin& plugin : kPlugins) {
      const fs::path folder = fs::path(argv[1]) / plugin.name;
      fs::create_directories(folder);
      write(folder, "ordinary-use", ordinaryUse(plugin));
      write(folder, "texts-at-outside-values", textsAtOutsideValues(plugin));
      write(folder, "recovery-from-one-sample", recoveryFromOneSample());
      write(folder, "recovery-from-outside-values", recoveryFromOutsideValues(plugin));
      write(folder, "impossible-rates", impossibleRates(plugin));
      write(folder, "programs-and-lifecycle", programsAndLifecycle(plugin));
      write(folder, "subnormal-input", subnormalInput());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
