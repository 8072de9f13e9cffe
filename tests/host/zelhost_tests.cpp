// zelhost's commands as a user runs them: output, files written, and one-line errors with a
// non-zero exit status and nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/audio_file.h"
#include "host/test_signal.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zel::test::runZelhost;

std::string panswirl() { return zel::test::pluginPath("panswirl"); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int countLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A folder with a short stereo test signal in it.
struct Workspace {
  Workspace() : folder(zel::test::scratchDirectory()), input((fs::path(folder) / "in.wav").string()) {
    zel::host::writeAudioFile(input, zel::host::makeTestSignal(1.0, 44100));
  }
  std::string file(const std::string& name) const { return (fs::path(folder) / name).string(); }
  // Everything in the folder besides the input.
  std::vector<std::string> others() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename() != "in.wav") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string folder;
  std::string input;
};

TEST(Zelhost, HelpDocumentsEveryCommandAndOption) {
  const auto overview = runZelhost({"--help"});
  EXPECT_EQ(overview.exitCode, 0);
  for (const char* command : {"info", "render", "signal"}) EXPECT_TRUE(contains(overview.output, command)) << command;
  const auto render = runZelhost({"render", "--help"});
  EXPECT_EQ(render.exitCode, 0);
  for (const char* option : {"--program", "--set", "--block", "--adding", "--format"})
    EXPECT_TRUE(contains(render.output, option)) << option;
  const auto unknown = runZelhost({"frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(contains(unknown.output, "unknown command"));
}

TEST(Zelhost, InfoShowsTheRecordParametersAndPrograms) {
  const auto result = runZelhost({"info", panswirl()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (const char* part : {"DAC1", "mono, replacing", "SweepTime", "400", "4 %", "---------I---------",
                           "l<------------>r", "PANSWIRL  (current)"})
    EXPECT_TRUE(contains(result.output, part)) << part << "\n" << result.output;
}

TEST(Zelhost, InfoShowsWesternCodePageTextsAsUtf8) {
  // The probe's decibel display of 0 is the minus-infinity text with the degree sign (byte 0xB0).
  const auto result = runZelhost({"info", zel::test::fixturePath("probe_panswirl")});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(contains(result.output, "-\xC2\xB0")) << result.output;
  EXPECT_FALSE(contains(result.output, "-\xB0 ")) << "a raw code page byte reached the output";
}

TEST(Zelhost, RenderWritesTheEffectsOutputsAtTheInputsRate) {
  Workspace work;
  const std::string out = work.file("out.wav");
  const auto result = runZelhost({"render", panswirl(), work.input, out, "--set", "Range=0.5", "--block", "100"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(contains(result.output, "taking the left channel")) << result.output;
  const zel::host::AudioData rendered = zel::test::readAudio(out);
  EXPECT_EQ(rendered.channels, 2);
  EXPECT_EQ(rendered.sampleRate, 44100);
  EXPECT_EQ(rendered.frames(), 44100);
  EXPECT_EQ(work.others(), std::vector<std::string>{"out.wav"}) << "no temporary file is left";
}

TEST(Zelhost, RenderFeedsEachInputItsOwnChannelOfALongStereoFile) {
  // The fixture scales both channels by the same gain: with the right channel -0.5 times the
  // left, so must its output be, in every frame of a file several read chunks long.
  Workspace work;
  zel::host::AudioData stereo = zel::host::makeTestSignal(2.0, 44100);
  for (int64_t i = 0; i < stereo.frames(); ++i) stereo.samples[2 * i + 1] = -0.5f * stereo.samples[2 * i];
  const std::string in = work.file("stereo.wav"), out = work.file("out.wav");
  zel::host::writeAudioFile(in, stereo);
  const auto result = runZelhost({"render", zel::test::fixturePath("validate_good"), in, out, "--block", "300"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const zel::host::AudioData rendered = zel::test::readAudio(out);
  ASSERT_EQ(rendered.channels, 2);
  ASSERT_EQ(rendered.frames(), stereo.frames());
  int64_t sounding = 0;
  for (int64_t i = 0; i < rendered.frames(); ++i) {
    ASSERT_EQ(rendered.samples[2 * i + 1], -0.5f * rendered.samples[2 * i]) << "frame " << i;
    if (rendered.samples[2 * i] != 0.0f) ++sounding;
  }
  EXPECT_GT(sounding, rendered.frames() / 2);
}

TEST(Zelhost, RenderAppliesProgramAndSettingsByNameOrIndex) {
  Workspace work;
  // Range 0 makes Panswirl a plain copy of the left input: by the name the plug-in reports, by
  // index, by its whole name, and in its unit.
  for (const char* setting : {"Range=0", "1=0", "Depth=0", "Depth=0 cents"}) {
    const std::string out = work.file("copy.wav");
    const auto result = runZelhost({"render", panswirl(), work.input, out, "--program", "3", "--set", setting});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const zel::host::AudioData input = zel::test::readAudio(work.input);
    const zel::host::AudioData copy = zel::test::readAudio(out);
    ASSERT_EQ(copy.frames(), input.frames());
    for (int64_t i = 0; i < copy.frames(); ++i) {
      ASSERT_EQ(copy.samples[i * 2], input.samples[i * 2]) << setting << " frame " << i;
      ASSERT_EQ(copy.samples[i * 2 + 1], input.samples[i * 2]) << setting << " frame " << i;
    }
  }
}

// A value in its unit sets the host value its unit mapping gives (at the file's rate), in either
// build: the same samples as those host values. Ringwarp's DCO frequency sets its range first,
// and the LFO depth is set in the range that holds.
TEST(Zelhost, RenderSetsAValueInItsUnitAsTheHostValueItMapsTo) {
  Workspace work;
  const struct {
    const char* plugin;
    std::vector<std::string> inUnits, hostValues;
  } kCases[] = {
      {"filtrix",
       {"--set", "Cutoff=1000 Hz", "--set", "Resonance=50 %", "--set", "Filter type=Band pass"},
       {"--set", "0=0.273722321", "--set", "1=0.5", "--set", "20=0.25"}},
      {"ringwarp",
       {"--set", "LFO depth=2000 Hz", "--set", "DCO frequency=12000 Hz", "--set", "Mode=Stereo"},
       {"--set", "10=1", "--set", "0=0.799866617", "--set", "5=0.13333334", "--set", "9=1"}},
      {"panswirl",
       {"--set", "Sweep time=250 ms", "--set", "Depth=30 cents"},
       {"--set", "0=0.125", "--set", "1=0.37575683"}},
  };
  for (const auto& test : kCases) {
    const std::string units = work.file("units.wav"), hostValues = work.file("host.wav");
    std::vector<std::string> first = {"render", zel::test::pluginPath(test.plugin), work.input, units};
    first.insert(first.end(), test.inUnits.begin(), test.inUnits.end());
    std::vector<std::string> second = {"render", zel::test::pluginPath(test.plugin), work.input, hostValues};
    second.insert(second.end(), test.hostValues.begin(), test.hostValues.end());
    ASSERT_EQ(runZelhost(first).exitCode, 0) << test.plugin;
    ASSERT_EQ(runZelhost(second).exitCode, 0) << test.plugin;
    EXPECT_EQ(zel::test::readAudio(units).samples, zel::test::readAudio(hostValues).samples) << test.plugin;
  }
}

TEST(Zelhost, RenderAddingIntoClearedBuffersMatchesReplacingAtTheCentre) {
  Workspace work;
  const std::string replaced = work.file("replaced.wav"), added = work.file("added.wav");
  ASSERT_EQ(runZelhost({"render", panswirl(), work.input, replaced}).exitCode, 0);
  ASSERT_EQ(runZelhost({"render", panswirl(), work.input, added, "--adding", "--set", "PAN=0.5"}).exitCode, 0);
  EXPECT_EQ(zel::test::readAudio(replaced).samples, zel::test::readAudio(added).samples);
}

// Panswirl with Range 0 copies its (left) input to both outputs unchanged: what it renders is what
// the host read and wrote.
std::vector<std::string> plainCopy(const std::string& in, const std::string& out) {
  return {"render", panswirl(), in, out, "--program", "3", "--set", "Range=0"};
}

// The encoding a WAV file's header declares.
zel::host::WavLayout headerOf(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw std::runtime_error(path + ": cannot open");
  return zel::host::readWavHeader(file.get(), path);
}

TEST(Zelhost, RenderWritesEachFormatAndAudioInItComesBackUnchanged) {
  struct FormatCase {
    const char* option;
    zel::host::SampleFormat format;
    uint16_t wavFormat, bits;
  };
  const FormatCase cases[] = {{"16", zel::host::SampleFormat::pcm16, zel::host::kWavFormatPcm, 16},
                              {"24", zel::host::SampleFormat::pcm24, zel::host::kWavFormatPcm, 24},
                              {"float", zel::host::SampleFormat::float32, zel::host::kWavFormatFloat, 32}};
  for (const FormatCase& c : cases) {
    Workspace work;
    // Mono audio already on the format's steps: the plain copy must give back every sample.
    zel::host::AudioData mono = zel::host::makeTestSignal(0.5, 44100);
    for (size_t i = 0; i < mono.samples.size() / 2; ++i) mono.samples[i] = mono.samples[2 * i];
    mono.samples.resize(mono.samples.size() / 2);
    mono.channels = 1;
    const std::string in = work.file("in-" + std::string(c.option) + ".wav"), out = work.file("out.wav");
    zel::host::writeAudioFile(in, mono, c.format);
    std::vector<std::string> arguments = plainCopy(in, out);
    arguments.insert(arguments.end(), {"--format", c.option});
    const auto result = runZelhost(arguments);
    ASSERT_EQ(result.exitCode, 0) << c.option << ": " << result.output;
    const zel::host::WavLayout layout = headerOf(out);
    EXPECT_EQ(layout.format, c.wavFormat) << c.option;
    EXPECT_EQ(layout.bitsPerSample, c.bits) << c.option;
    EXPECT_EQ(layout.channels, 2) << c.option;
    const zel::host::AudioData source = zel::test::readAudio(in), copy = zel::test::readAudio(out);
    ASSERT_EQ(copy.frames(), source.frames()) << c.option;
    for (int64_t i = 0; i < copy.frames(); ++i) {
      ASSERT_EQ(copy.samples[2 * i], source.samples[i]) << c.option << " frame " << i;
      ASSERT_EQ(copy.samples[2 * i + 1], source.samples[i]) << c.option << " frame " << i;
    }
  }
}

// The bytes of a file that name its type: the first four and, where the size is between, the
// four after it ("RIFFWAVE", "FORMAIFF"; FLAC's first four are "fLaC").
std::string signatureOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char bytes[12] = {};
  in.read(bytes, sizeof bytes);
  return std::string(bytes, 4) + std::string(bytes + 8, 4);
}

// The output's name says what it is: natively .flac is FLAC (24-bit unless --format 16, FLAC
// holding no float) and .aif/.aiff AIFF, with the same samples as the WAV file of the format;
// zelhost.exe writes WAV only and refuses them. An audio format neither writes is refused in both,
// in one line and with nothing left behind.
TEST(Zelhost, RenderAndSignalWriteTheAudioTypeTheOutputsNameSays) {
#ifdef _WIN32
  constexpr bool kWritesFlacAndAiff = false;
#else
  constexpr bool kWritesFlacAndAiff = true;
#endif
  Workspace work;
  std::map<std::string, zel::host::AudioData> wav;
  for (const char* format : {"16", "24", "float"}) {
    const std::string out = work.file(std::string("wav-") + format + ".wav");
    std::vector<std::string> arguments = plainCopy(work.input, out);
    arguments.insert(arguments.end(), {"--format", format});
    ASSERT_EQ(runZelhost(arguments).exitCode, 0);
    wav[format] = zel::test::readAudio(out);
  }
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* samplesAs;  // the WAV format whose samples the file holds
    const char* signature;
  } kCases[] = {
      {"out.flac", {}, "24", "fLaC"},
      {"out.FLAC", {"--format", "16"}, "16", "fLaC"},
      {"out.aiff", {}, "float", "FORMAIFC"},
      {"out.aif", {"--format", "24"}, "24", "FORMAIFF"},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    const std::string out = work.file(test.name);
    std::vector<std::string> arguments = plainCopy(work.input, out);
    arguments.insert(arguments.end(), test.options.begin(), test.options.end());
    const auto result = runZelhost(arguments);
    if (!kWritesFlacAndAiff) {
      EXPECT_EQ(result.exitCode, 1) << result.output;
      EXPECT_EQ(countLines(result.output), 1) << result.output;
      EXPECT_TRUE(contains(result.output, "only WAV")) << result.output;
      EXPECT_FALSE(fs::exists(out));
      continue;
    }
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(signatureOf(out).substr(0, std::string(test.signature).size()), test.signature);
    const zel::host::AudioData written = zel::test::readAudio(out);
    EXPECT_EQ(written.channels, 2);
    EXPECT_EQ(written.samples, wav[test.samplesAs].samples) << "the samples of the WAV file of the format";
    fs::remove(out);
  }

  const auto signal = runZelhost({"signal", work.file("signal.flac"), "--seconds", "0.5"});
  EXPECT_EQ(signal.exitCode, kWritesFlacAndAiff ? 0 : 1) << signal.output;
  if (kWritesFlacAndAiff) {
    EXPECT_EQ(signatureOf(work.file("signal.flac")).substr(0, 4), "fLaC");
  }

  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* said;
  } kRefusals[] = {
      {"an audio format neither build writes", plainCopy(work.input, work.file("out.ogg")), 1, "no Ogg"},
      {"float into FLAC",
       {"render", panswirl(), work.input, work.file("out.flac"), "--format", "float"},
       kWritesFlacAndAiff ? 2 : 1,
       kWritesFlacAndAiff ? "FLAC holds no float samples" : "only WAV"},
      {"the signal in a format neither writes", {"signal", work.file("signal.mp3")}, 1, "no MP3"},
  };
  for (const auto& test : kRefusals) {
    SCOPED_TRACE(test.name);
    const std::vector<std::string> before = work.others();
    const auto result = runZelhost(test.arguments);
    EXPECT_EQ(result.exitCode, test.status) << result.output;
    EXPECT_EQ(countLines(result.output), 1) << result.output;
    EXPECT_TRUE(contains(result.output, test.said)) << result.output;
    EXPECT_EQ(work.others(), before) << "nothing is left behind";
  }
}

TEST(Zelhost, RenderRoundsPcmToTheNearestStepAndClipsAtFullScale) {
  // Input samples and the steps each becomes in 16 and 24 bits: halves go up, full scale and
  // beyond clip instead of wrapping round.
  struct Step {
    float sample;
    int32_t at16, at24;
  };
  const Step steps[] = {
      {0.0f, 0, 0},
      {0.25f, 8192, 2097152},
      {-0.25f, -8192, -2097152},
      {1.4f / 32768, 1, 358},
      {-1.6f / 32768, -2, -410},
      {0.5f / 32768, 1, 128},
      {-0.5f / 32768, 0, -128},
      {1.5f / 32768, 2, 384},
      {0.5f / 8388608, 0, 1},
      {-0.5f / 8388608, 0, 0},
      {1.0f, 32767, 8388607},
      {-1.0f, -32768, -8388608},
      {1.5f, 32767, 8388607},
      {-3.0f, -32768, -8388608},
  };
  Workspace work;
  zel::host::AudioData input;
  input.channels = 1;
  for (const Step& step : steps) input.samples.push_back(step.sample);
  const std::string in = work.file("steps.wav");
  zel::host::writeAudioFile(in, input);
  for (int bits : {16, 24}) {
    const std::string out = work.file("steps-" + std::to_string(bits) + ".wav");
    std::vector<std::string> arguments = plainCopy(in, out);
    arguments.insert(arguments.end(), {"--format", std::to_string(bits)});
    const auto result = runZelhost(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const zel::host::AudioData rendered = zel::test::readAudio(out);
    ASSERT_EQ(rendered.frames(), static_cast<int64_t>(std::size(steps)));
    const double fullScale = bits == 16 ? 32768.0 : 8388608.0;
    for (size_t i = 0; i < std::size(steps); ++i) {
      const int32_t expected = bits == 16 ? steps[i].at16 : steps[i].at24;
      EXPECT_EQ(rendered.samples[2 * i] * fullScale, expected) << bits << " bits, sample " << steps[i].sample;
    }
  }
}

TEST(Zelhost, RenderInPlaceReplacesTheInputWithTheResult) {
  Workspace work;
  const std::string elsewhere = work.file("out.wav");
  const std::vector<std::string> vibrato = {"--set", "SweepTime=0.05", "--set", "Range=0.6"};
  auto render = [&](const std::string& out) {
    std::vector<std::string> arguments = {"render", panswirl(), work.input, out};
    arguments.insert(arguments.end(), vibrato.begin(), vibrato.end());
    return runZelhost(arguments);
  };
  ASSERT_EQ(render(elsewhere).exitCode, 0);
  // Over an existing output, and over the input itself.
  const auto again = render(elsewhere);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  const auto inPlace = render(work.input);
  ASSERT_EQ(inPlace.exitCode, 0) << inPlace.output;
  const zel::host::AudioData expected = zel::test::readAudio(elsewhere), result = zel::test::readAudio(work.input);
  EXPECT_EQ(result.channels, 2);
  EXPECT_EQ(result.frames(), 44100);
  EXPECT_EQ(result.samples, expected.samples);
  EXPECT_EQ(work.others(), std::vector<std::string>{"out.wav"}) << "no temporary file is left";
}

TEST(Zelhost, TwoRendersIntoOneFileAtOnceLeaveOneWholeResult) {
  // Each process writes under a temporary name of its own, so the one that renames last leaves
  // its whole result and neither fails.
  Workspace work;
  const std::string input = work.file("long.wav");
  zel::host::writeAudioFile(input, zel::host::makeTestSignal(20.0, 44100));
  const std::vector<std::string> ranges = {"Range=0.2", "Range=0.9"};
  std::vector<zel::host::AudioData> alone;
  for (const std::string& range : ranges) {
    const std::string out = work.file("alone.wav");
    ASSERT_EQ(runZelhost({"render", panswirl(), input, out, "--set", range}).exitCode, 0);
    alone.push_back(zel::test::readAudio(out));
  }
  const std::string shared = work.file("shared.wav");
  std::vector<zel::platform::ProcessResult> results(ranges.size());
  std::vector<std::thread> renders;
  for (size_t i = 0; i < ranges.size(); ++i)
    renders.emplace_back([&, i] {
      results[i] = runZelhost({"render", panswirl(), input, shared, "--set", ranges[i]});
    });
  for (std::thread& render : renders) render.join();
  for (const auto& result : results) EXPECT_EQ(result.exitCode, 0) << result.output;
  const zel::host::AudioData result = zel::test::readAudio(shared);
  EXPECT_TRUE(result.samples == alone[0].samples || result.samples == alone[1].samples);
  const std::vector<std::string> left = work.others();
  EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& name) { return name.rfind('.', 0) == 0; }), 0)
      << "no temporary file is left";
}

TEST(Zelhost, RenderOfAFileShorterThanItsHeaderWarnsAndRendersWhatIsThere) {
  Workspace work;
  const std::string whole = work.file("whole.wav"), cut = work.file("cut.wav"), cutIn = work.file("cut-in.wav");
  ASSERT_EQ(runZelhost({"render", panswirl(), work.input, whole}).exitCode, 0);
  // 1000 frames and half of the next one survive.
  fs::copy_file(work.input, cutIn);
  const uint64_t header = fs::file_size(work.input) - 44100 * 8;
  fs::resize_file(cutIn, header + 1000 * 8 + 4);
  const auto result = runZelhost({"render", panswirl(), cutIn, cut});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  int warnings = 0;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);)
    if (contains(line, "ends after 1000 frames") && contains(line, "announces 44100")) ++warnings;
  EXPECT_EQ(warnings, 1) << result.output;
  const zel::host::AudioData rendered = zel::test::readAudio(cut), complete = zel::test::readAudio(whole);
  ASSERT_EQ(rendered.frames(), 1000);
  EXPECT_TRUE(std::equal(rendered.samples.begin(), rendered.samples.end(), complete.samples.begin()))
      << "the frames that are there render as in the whole file";
}

TEST(Zelhost, RenderOfAFileWhoseHeaderSaysToTheEndRendersItWhole) {
  Workspace work;
  const std::string whole = work.file("whole.wav"), open = work.file("open.wav"), openIn = work.file("open-in.wav");
  ASSERT_EQ(runZelhost({"render", panswirl(), work.input, whole}).exitCode, 0);
  // The data size of a writer that could not go back to fill it in.
  std::string bytes;
  {
    std::ifstream in(work.input, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t data = bytes.find("data");
  ASSERT_NE(data, std::string::npos);
  bytes.replace(data + 4, 4, "\xFF\xFF\xFF\xFF");
  std::ofstream(openIn, std::ios::binary) << bytes;
  const auto result = runZelhost({"render", panswirl(), openIn, open});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_FALSE(contains(result.output, "announces")) << result.output;
  const zel::host::AudioData rendered = zel::test::readAudio(open), complete = zel::test::readAudio(whole);
  EXPECT_EQ(rendered.frames(), 44100);
  EXPECT_EQ(rendered.samples, complete.samples);
}

struct ErrorCase {
  const char* what;
  std::vector<std::string> arguments;  // PLUGIN, IN and OUT stand for the workspace's files
  int exitCode;
  const char* message;
};

TEST(Zelhost, ErrorsAreOneLineWithAStatusAndNoOutputFile) {
  const std::string probe = zel::test::fixturePath("probe_panswirl");
  const ErrorCase cases[] = {
      {"missing plug-in", {"render", "/nonexistent/plug.so", "IN", "OUT"}, 1, "/nonexistent/plug.so"},
      {"library without main", {"render", zel::test::fixturePath("broken_no_entry"), "IN", "OUT"}, 1, "no 'main'"},
      {"plug-in that refuses", {"render", zel::test::fixturePath("broken_refuses"), "IN", "OUT"}, 1, "refused"},
      {"record without the tag", {"render", zel::test::fixturePath("broken_bad_tag"), "IN", "OUT"}, 1, "tag"},
      {"set without =", {"render", "PLUGIN", "IN", "OUT", "--set", "Range"}, 2, "PARAM=VALUE"},
      {"index out of range", {"render", "PLUGIN", "IN", "OUT", "--set", "9=0.5"}, 2, "out of range"},
      {"value not a number", {"render", "PLUGIN", "IN", "OUT", "--set", "Range=wide"}, 2, "must be a number"},
      {"unknown name", {"render", "PLUGIN", "IN", "OUT", "--set", "Width=1"}, 2, "no parameter named 'Width'"},
      {"value in another unit",
       {"render", "PLUGIN", "IN", "OUT", "--set", "Sweep time=250 Hz"},
       2,
       "Sweep time is in ms, not Hz"},
      {"unknown position",
       {"render", zel::test::pluginPath("filtrix"), "IN", "OUT", "--set", "Filter type=Bandpass"},
       2,
       "Filter type takes 'Low pass', 'Band pass', 'High pass', 'Notch', 'Resonator' or a host value"},
      {"unit of a plug-in zelhost does not know",
       {"render", probe, "IN", "OUT", "--set", "float=3 Hz"},
       2,
       "zelhost knows no unit of this parameter"},
      {"ambiguous name", {"render", probe, "IN", "OUT", "--set", "samples=3"}, 2, "ambiguous"},
      {"program out of range", {"render", "PLUGIN", "IN", "OUT", "--program", "16"}, 2, "out of range"},
      {"unreadable audio", {"render", "PLUGIN", "NOTAUDIO", "OUT"}, 1, "notaudio.wav"},
      {"missing audio", {"render", "PLUGIN", "/nonexistent/in.wav", "OUT"}, 1, "/nonexistent/in.wav"},
      {"missing argument", {"render", "PLUGIN", "IN"}, 2, "render takes"},
      {"bad block size", {"render", "PLUGIN", "IN", "OUT", "--block", "0"}, 2, "--block"},
      {"bad format", {"render", "PLUGIN", "IN", "OUT", "--format", "8"}, 2, "--format must be 16, 24 or float"},
      {"output folder missing", {"render", "PLUGIN", "IN", "/nonexistent/out.wav"}, 1, "/nonexistent/"},
      {"info without plug-in", {"info"}, 2, "PLUGIN is missing"},
  };
  for (const ErrorCase& c : cases) {
    Workspace work;
    const std::string notAudio = work.file("notaudio.wav");
    std::ofstream(notAudio) << "this is not audio\n";
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
      if (argument == "PLUGIN")
        arguments.push_back(panswirl());
      else if (argument == "IN")
        arguments.push_back(work.input);
      else if (argument == "OUT")
        arguments.push_back(work.file("out.wav"));
      else if (argument == "NOTAUDIO")
        arguments.push_back(notAudio);
      else
        arguments.push_back(argument);
    }
    const auto result = runZelhost(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.output;
    EXPECT_EQ(countLines(result.output), 1) << c.what << ": " << result.output;
    EXPECT_TRUE(contains(result.output, c.message)) << c.what << ": " << result.output;
    EXPECT_EQ(work.others(), std::vector<std::string>{"notaudio.wav"}) << c.what << ": a file was left behind";
  }
}

TEST(Zelhost, SignalWritesTheSameTestSignalEveryTime) {
  Workspace work;
  const std::string first = work.file("first.wav"), second = work.file("second.wav");
  ASSERT_EQ(runZelhost({"signal", first, "--seconds", "2"}).exitCode, 0);
  ASSERT_EQ(runZelhost({"signal", second, "--seconds", "2"}).exitCode, 0);
  const zel::host::AudioData a = zel::test::readAudio(first);
  EXPECT_EQ(a.frames(), 88200);
  EXPECT_EQ(a.channels, 2);
  EXPECT_EQ(a.samples, zel::test::readAudio(second).samples);
  float peak = 0.0f;
  for (float sample : a.samples) peak = std::max(peak, std::fabs(sample));
  EXPECT_GT(peak, 0.3f);
  EXPECT_LT(peak, 1.0f);
}

}  // namespace
