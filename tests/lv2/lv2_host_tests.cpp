// The bridge driven by a small lilv host of our own, block by block: what it hands the Zel
// record (sample rate, block size, resume and suspend, changed controls only), the audio entries
// it uses, the editor's automations on the way out, the host's tempo on the way in, a new effect
// on each activation after a deactivation, and bundles it cannot use.
#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "host/known_effects.h"
#include "host/test_signal.h"
#include "tests/framework/probe_protocol.h"
#include "tests/lv2/lv2_test_support.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zel::lv2test::Host;
using zel::lv2test::stderrOf;
using zel::lv2test::World;

constexpr int kBlock = 512;

float readParameter(AEffect* record, int32_t index) { return record->getParameter(record, index); }

std::string displayOf(AEffect* record, int32_t index) {
  char text[256] = {};
  record->dispatcher(record, zel::kRequestParameterDisplay, index, 0, text, 0.0f);
  return text;
}

// The input through the host's instance in blocks, as interleaved frames of its outputs.
zel::host::AudioData renderThrough(Host& host, const zel::host::AudioData& input,
                                   const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  zel::host::AudioData output;
  output.sampleRate = input.sampleRate;
  output.channels = static_cast<int>(outputs.size());
  output.samples.resize(static_cast<size_t>(input.frames()) * outputs.size());
  for (int64_t start = 0; start < input.frames(); start += kBlock) {
    const int count = static_cast<int>(std::min<int64_t>(kBlock, input.frames() - start));
    for (size_t channel = 0; channel < inputs.size(); ++channel)
      for (int i = 0; i < count; ++i)
        host.audio(inputs[channel])[i] = input.samples[static_cast<size_t>(start + i) * input.channels + channel];
    host.run(static_cast<uint32_t>(count));
    for (size_t channel = 0; channel < outputs.size(); ++channel)
      for (int i = 0; i < count; ++i)
        output.samples[static_cast<size_t>(start + i) * outputs.size() + channel] = host.audio(outputs[channel])[i];
  }
  return output;
}

// ---- The probe: what reaches the record ----

class ProbeBridge : public ::testing::Test {
 protected:
  World world{{zel::lv2test::fixtureBundlePath("probe")}};
};

TEST_F(ProbeBridge, TheRecordGetsTheSampleRateTheLongestBlockAndResumeAndSuspend) {
  auto host = Host::open(world, "urn:zel:probe", {48000.0, 256, 8192});
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(readParameter(record, probe::kReadSampleRate), 48000.0f);
  EXPECT_EQ(readParameter(record, probe::kReadBlockSize), 256.0f);
  EXPECT_EQ(readParameter(record, probe::kReadResumes), 0.0f);
  host->activate();
  EXPECT_EQ(readParameter(record, probe::kReadResumes), 1.0f);
  host->run(64);
  host->deactivate();
  EXPECT_EQ(readParameter(record, probe::kReadSuspends), 1.0f);
}

// The block size is a promise to the effect: it is told the longest block the host will hand
// (else 4096 frames, or the host's usual block where that is longer), and a longer block reaches
// it in parts of that length, at the same frames for every channel.
TEST_F(ProbeBridge, TheEffectIsToldItsLongestBlockAndALongerOneComesInParts) {
  const struct {
    const char* what;
    int32_t maxBlock, nominalBlock;
    float told;
  } kCases[] = {{"a longest block", 256, -1, 256},
                {"no block lengths", 0, 0, 4096},
                {"a short usual block only", 0, 128, 4096},
                {"a long usual block only", 0, 8192, 8192},
                {"a longest block beyond what the bridge takes", 1 << 30, -1, 65536}};
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.what);
    auto host = Host::open(world, "urn:zel:probe", {44100.0, test.maxBlock, 8192, test.nominalBlock});
    ASSERT_TRUE(host);
    AEffect* record = host->record();
    EXPECT_EQ(readParameter(record, probe::kReadBlockSize), test.told);
    host->activate();
    const uint32_t frames = 2 * static_cast<uint32_t>(test.told) + 100;
    std::vector<float> in(frames), left(frames, 7.0f), right(frames, 7.0f);
    for (uint32_t i = 0; i < frames; ++i) in[i] = std::sin(0.01f * static_cast<float>(i));
    host->connectAudio("in", in.data());
    host->connectAudio("out_left", left.data());
    host->connectAudio("out_right", right.data());
    host->run(frames);
    EXPECT_EQ(readParameter(record, probe::kReadLongestBlock), test.told);
    // The probe adds its input to the first output, which the bridge cleared.
    EXPECT_TRUE(zel::lv2test::sameSamples(in, left));
    EXPECT_TRUE(zel::lv2test::sameSamples(std::vector<float>(frames, 0.0f), right));
  }
}

TEST_F(ProbeBridge, OnlyAControlThatChangedIsHandedToTheEffect) {
  auto host = Host::open(world, "urn:zel:probe");
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  host->activate();
  // A value the bridge did not hand stays while the port keeps its value...
  record->setParameter(record, 0, 0.9f);
  host->run(32);
  EXPECT_EQ(readParameter(record, 0), 0.9f);
  // ...a new port value is handed before the block...
  host->control("float") = 0.25f;
  host->run(32);
  EXPECT_EQ(readParameter(record, 0), 0.25f);
  record->setParameter(record, 0, 0.9f);
  host->run(32);
  EXPECT_EQ(readParameter(record, 0), 0.9f) << "the same port value was handed again";
  // ...and the comparison is exact.
  host->control("float") = std::nextafter(0.25f, 1.0f);
  host->run(32);
  EXPECT_EQ(readParameter(record, 0), std::nextafter(0.25f, 1.0f));
}

TEST_F(ProbeBridge, AnEffectWithOnlyTheAddingEntryAddsIntoClearedOutputs) {
  auto host = Host::open(world, "urn:zel:probe");
  ASSERT_TRUE(host);
  host->activate();
  for (int i = 0; i < 100; ++i) host->audio("in")[i] = 0.01f * i;
  std::fill(host->audio("out_left").begin(), host->audio("out_left").end(), 7.0f);
  std::fill(host->audio("out_right").begin(), host->audio("out_right").end(), 7.0f);
  host->run(100);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(host->audio("out_left")[i], 0.01f * i) << "frame " << i;
    ASSERT_EQ(host->audio("out_right")[i], 0.0f) << "frame " << i;
  }
  EXPECT_EQ(host->audio("out_left")[100], 7.0f) << "the bridge wrote past the block";
}

TEST_F(ProbeBridge, AnInputOnAnOutputsBufferIsReadBeforeTheOutputsAreCleared) {
  struct Case {
    int32_t maxBlock;  // 0: no options, so the copies hold 4096 frames
    uint32_t frames;
  };
  for (const Case& test : {Case{256, 256}, Case{0, 5000}}) {
    auto host = Host::open(world, "urn:zel:probe", {44100.0, test.maxBlock, 8192});
    ASSERT_TRUE(host);
    host->activate();
    std::vector<float> shared(test.frames), expected(test.frames);
    for (uint32_t i = 0; i < test.frames; ++i) shared[i] = expected[i] = std::sin(0.01f * static_cast<float>(i));
    std::vector<float> right(test.frames, 7.0f);
    host->connectAudio("in", shared.data());
    host->connectAudio("out_left", shared.data());
    host->connectAudio("out_right", right.data());
    host->run(test.frames);
    EXPECT_TRUE(zel::lv2test::sameSamples(expected, shared)) << test.frames << " frames";
    EXPECT_TRUE(zel::lv2test::sameSamples(std::vector<float>(test.frames, 0.0f), right));
  }
}

TEST_F(ProbeBridge, AnEditorsAutomationReachesTheNotificationPortAndTheUiOnce) {
  auto host = Host::open(world, "urn:zel:probe");
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  const ZelLv2Access* access = host->access();
  ASSERT_NE(access, nullptr);
  host->activate();
  host->run(32);
  EXPECT_TRUE(host->notifications().empty());

  // The probe's editor moves control 0 twice before the block: setParameterAutomated(0, v).
  record->setParameter(record, probe::kActAutomate, 0.125f);
  record->setParameter(record, probe::kActAutomate, 0.625f);
  host->run(32);
  const auto notifications = host->notifications();
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].property, "urn:zel:probe#float");
  EXPECT_EQ(notifications[0].value, 0.625f);
  EXPECT_EQ(readParameter(record, 0), 0.625f);

  ZelLv2Automation automations[8];
  ASSERT_EQ(access->takeAutomations(host->handle(), automations, 8), 1u);
  EXPECT_EQ(automations[0].port, host->port("float"));
  EXPECT_EQ(automations[0].value, 0.625f);
  EXPECT_EQ(access->takeAutomations(host->handle(), automations, 8), 0u);
  EXPECT_EQ(access->portOfParameter(host->handle(), 0), host->port("float"));
  EXPECT_EQ(access->portOfParameter(host->handle(), 5), UINT32_MAX);

  // The port still holds the host's old value; the effect keeps the editor's until the host
  // changes the port: to the editor's value (a UI passed the move on), then to one of its own.
  host->run(32);
  EXPECT_TRUE(host->notifications().empty());
  EXPECT_EQ(readParameter(record, 0), 0.625f);
  host->control("float") = 0.625f;
  host->run(32);
  EXPECT_EQ(readParameter(record, 0), 0.625f);
  host->control("float") = 0.5f;
  host->run(32);
  EXPECT_EQ(readParameter(record, 0), 0.5f);
}

TEST_F(ProbeBridge, ANotificationBufferTooSmallForAMessageStaysAValidSequence) {
  auto host = Host::open(world, "urn:zel:probe", {44100.0, 512, 64});
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  host->activate();
  record->setParameter(record, probe::kActAutomate, 0.5f);
  host->run(32);
  EXPECT_TRUE(host->notifications().empty());
  EXPECT_EQ(readParameter(record, 0), 0.5f);
}

// Without URIDs the bridge could put no sequence on the notification port (a host would read its
// own buffer as one), nor read the options or the host's time: it requires urid:map, which the
// bundle says, and a host without it gets no instance and one line.
TEST_F(ProbeBridge, AHostWithoutAUridMapGetsNoInstanceAndOneLine) {
  const LilvPlugin* plugin = world.plugin("urn:zel:probe");
  ASSERT_NE(plugin, nullptr);
  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  LilvNode* map = lilv_new_uri(world.get(), LV2_URID__map);
  EXPECT_TRUE(lilv_nodes_contains(required, map));
  lilv_node_free(map);
  lilv_nodes_free(required);

  std::unique_ptr<Host> host;
  const std::string said = stderrOf([&] {
    host = Host::open(world, "urn:zel:probe", {44100.0, 512, 8192, -1, false});
  });
  EXPECT_FALSE(host);
  EXPECT_EQ(said, "zel-lv2: urn:zel:probe: the host gives no URID map (urid:map), which the plug-in requires\n");
}

// ---- Host tempo ----

class TempoBridge : public ::testing::Test {
 protected:
  World world{{zel::lv2test::bundlePath("pulsegate"), zel::lv2test::bundlePath("filtrix")}};
};

// Pulsegate at 140 BPM from the host gates as zelhost renders it with its own tempo at 140 BPM;
// with the toggle off its own tempo holds.
TEST_F(TempoBridge, PulsegateGatesAtTheHostsTempoWhileItFollowsIt) {
  const std::string folder = zel::test::scratchDirectory();
  const zel::host::AudioData signal = zel::host::makeTestSignal(2.0, 44100);
  const std::string in = folder + "/in.wav";
  zel::host::writeAudioFile(in, signal);
  const std::string plugin = zel::test::pluginPath("pulsegate");
  ASSERT_EQ(zel::test::runZelhost({"render", plugin, in, folder + "/140.wav", "--set", "Digit=140000"}).exitCode, 0);
  ASSERT_EQ(zel::test::runZelhost({"render", plugin, in, folder + "/own.wav"}).exitCode, 0);
  const auto at140 = zel::test::readAudio(folder + "/140.wav");
  const auto own = zel::test::readAudio(folder + "/own.wav");
  ASSERT_FALSE(zel::lv2test::sameSamples(own.samples, at140.samples)) << "the two tempos sound alike";

  for (const bool following : {true, false}) {
    auto host = Host::open(world, zel::lv2test::effect("pulsegate").uri);
    ASSERT_TRUE(host);
    host->control("follow_host_tempo") = following ? 1.0f : 0.0f;
    host->activate();
    host->sendTempo(140.0);
    const auto output = renderThrough(*host, signal, {"in_left", "in_right"}, {"out_left", "out_right"});
    EXPECT_TRUE(zel::lv2test::sameSamples(following ? at140.samples : own.samples, output.samples))
        << (following ? "following the host" : "not following");
  }
}

TEST_F(TempoBridge, PulsegateLandsOnTheHostsTempoToAThousandthWithinItsRange) {
  auto host = Host::open(world, zel::lv2test::effect("pulsegate").uri);
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  host->activate();
  const struct {
    double bpm;
    float digit;
  } kCases[] = {{140.0, 140000.0f}, {123.4567, 123457.0f}, {99.9994, 99999.0f}, {300.0, 250000.0f}, {20.0, 50000.0f}};
  for (const auto& test : kCases) {
    host->sendTempo(test.bpm);
    host->run(64);
    EXPECT_EQ(readParameter(record, 8), test.digit) << test.bpm << " BPM";
  }
  // Off: the port's own tempo; on again: the host's latest.
  host->control("follow_host_tempo") = 0.0f;
  host->run(64);
  EXPECT_EQ(readParameter(record, 8), 80000.0f);
  host->control("follow_host_tempo") = 1.0f;
  host->run(64);
  EXPECT_EQ(readParameter(record, 8), 50000.0f);
}

// A sequence for the time port, event by event, in the host's URIDs.
class TimeEvents {
 public:
  explicit TimeEvents(Host& host) : host_(host), buffer_(128) {
    lv2_atom_forge_init(&forge_, host.uridMap());
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(buffer_.data()), buffer_.size() * 8);
    lv2_atom_forge_sequence_head(&forge_, &sequence_, 0);
  }
  // An object of the type at the frame whose beatsPerMinute `writeTempo` forges.
  TimeEvents& object(int64_t frame, const char* type, const std::function<void(LV2_Atom_Forge&)>& writeTempo) {
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_object(&forge_, &object, 0, host_.map(type));
    lv2_atom_forge_key(&forge_, host_.map(LV2_TIME__beatsPerMinute));
    writeTempo(forge_);
    lv2_atom_forge_pop(&forge_, &object);
    return *this;
  }
  TimeEvents& tempo(int64_t frame, float bpm) {
    return object(frame, LV2_TIME__Position, [bpm](LV2_Atom_Forge& forge) { lv2_atom_forge_float(&forge, bpm); });
  }
  // The sequence as the host hands it, its size `cut` bytes short of what its events hold.
  std::vector<uint8_t> atom(uint32_t cut = 0) {
    lv2_atom_forge_pop(&forge_, &sequence_);
    auto* sequence = reinterpret_cast<LV2_Atom*>(buffer_.data());
    sequence->size -= cut;
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer_.data());
    return {bytes, bytes + sizeof(LV2_Atom) + sequence->size + cut};
  }

 private:
  Host& host_;
  std::vector<uint64_t> buffer_;
  LV2_Atom_Forge forge_{};
  LV2_Atom_Forge_Frame sequence_{};
};

// What a careless host may put on the time port, each after a good tempo of 140 BPM: tempos
// that are none, objects of other types, events out of order, an event longer than its sequence
// (whose tempo lies in the buffer beyond the sequence's end). The bridge reads nothing past the
// sequence and passes over what is no good tempo: Pulsegate keeps the last good one.
TEST_F(TempoBridge, ACarelessHostsTimeEventsLeaveTheLastGoodTempo) {
  auto host = Host::open(world, zel::lv2test::effect("pulsegate").uri);
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  host->activate();
  const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInfinity = std::numeric_limits<float>::infinity();
  const auto text = [](LV2_Atom_Forge& forge) { lv2_atom_forge_string(&forge, "120", 3); };
  const auto hugeWhole = [](LV2_Atom_Forge& forge) { lv2_atom_forge_long(&forge, INT64_MAX); };
  const auto ninety = [](LV2_Atom_Forge& forge) { lv2_atom_forge_float(&forge, 90.0f); };
  // The event, its object and the tempo property: the property alone lies past a sequence cut
  // short by its 24 bytes.
  constexpr uint32_t kTempoPropertyBytes = sizeof(LV2_Atom_Property_Body) + 8;
  const struct {
    const char* what;
    std::function<std::vector<uint8_t>(TimeEvents&)> events;
    float digit;
  } kCases[] = {
      {"a tempo that is not a number", [&](TimeEvents& e) { return e.tempo(0, kNaN).atom(); }, 140000.0f},
      {"an infinite tempo", [&](TimeEvents& e) { return e.tempo(0, kInfinity).atom(); }, 140000.0f},
      {"a tempo of 0", [](TimeEvents& e) { return e.tempo(0, 0.0f).atom(); }, 140000.0f},
      {"a negative tempo", [](TimeEvents& e) { return e.tempo(0, -120.0f).atom(); }, 140000.0f},
      {"a huge tempo", [](TimeEvents& e) { return e.tempo(0, 1e30f).atom(); }, 140000.0f},
      {"a huge whole tempo", [&](TimeEvents& e) { return e.object(0, LV2_TIME__Position, hugeWhole).atom(); },
       140000.0f},
      {"a tempo as a text", [&](TimeEvents& e) { return e.object(0, LV2_TIME__Position, text).atom(); }, 140000.0f},
      {"a tempo on an object of another type",
       [&](TimeEvents& e) { return e.object(0, LV2_PATCH__Set, ninety).atom(); }, 140000.0f},
      {"an event longer than its sequence", [](TimeEvents& e) { return e.tempo(0, 90.0f).atom(kTempoPropertyBytes); },
       140000.0f},
      {"events out of order, the later first",
       [](TimeEvents& e) { return e.tempo(100, 90.0f).tempo(10, 180.0f).atom(); }, 90000.0f},
      {"a good tempo among bad ones",
       [&](TimeEvents& e) { return e.tempo(0, kNaN).tempo(5, 100.0f).tempo(6, 1e30f).atom(); }, 100000.0f},
  };
  for (const auto& test : kCases) {
    host->sendTempo(140.0);
    host->run(64);
    ASSERT_EQ(readParameter(record, 8), 140000.0f);
    TimeEvents events(*host);
    host->sendTimeAtom(test.events(events));
    host->run(64);
    EXPECT_EQ(readParameter(record, 8), test.digit) << test.what;
  }
}

// Filtrix's tempo takes the host's to 0.1 BPM, and the delay's note value takes the new tempo
// although its own port did not change.
TEST_F(TempoBridge, FiltrixsTempoAndDelayFollowTheHost) {
  auto host = Host::open(world, zel::lv2test::effect("filtrix").uri);
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  host->activate();
  // 540.8 ms is 0.2704 of two seconds: 25.96 ticks (96ths of a bar) at 120 BPM, taken down to
  // 25; at 60 BPM 12.98 ticks, taken down to an eighth. Kept at 25 ticks of 120 BPM it would be
  // 12.5 ticks at 60, no note value at all.
  host->control("dly_time") = 540.8f;
  host->sendTempo(120.0);
  host->run(64);
  EXPECT_EQ(displayOf(record, 17), " 25/96  ");
  host->sendTempo(60.0);
  host->run(64);
  EXPECT_EQ(displayOf(record, 17), "  1/ 8  ");

  // 97.26 BPM is 97.3 to the step: the value any 97.3-BPM setting of the tempo reports.
  auto reference = zel::test::openInstance(zel::test::pluginPath("filtrix"));
  reference->setParameter(10, (97.33f - 30.0f) / 270.0f);
  host->sendTempo(97.26);
  host->run(64);
  EXPECT_EQ(readParameter(record, 10), reference->getParameter(10));
  EXPECT_EQ(displayOf(record, 10), reference->parameterDisplay(10));

  // Not following, the tempo port's own value holds, in BPM.
  host->control("tempo") = 140.0f;
  host->control("follow_host_tempo") = 0.0f;
  host->run(64);
  EXPECT_EQ(displayOf(record, 10), "140.0000");
}

// ---- Ports in units ----

std::string trimmedDisplay(AEffect* record, int32_t index) {
  return zel::host::trimmed(zel::host::fromWesternCodePage(displayOf(record, index)));
}

// A port's value in its unit becomes the host value of the unit mapping at the instance's sample
// rate: Filtrix's cutoff and crush show what their ports say at 44.1 and 48 kHz; the top of a
// range that depends on the rate is the effect's top at any rate, and a value the rate cannot
// reach goes to the nearest it reaches.
TEST(UnitPorts, FiltrixTakesHertzAtTheInstancesRate) {
  World world({zel::lv2test::bundlePath("filtrix")});
  const struct {
    double rate;
    float cutoff, sampleRate;
    const char *cutoffShown, *sampleRateShown;  // null: the effect's own top at the rate
  } kCases[] = {{44100.0, 1000.0f, 8000.0f, "1000.000", "8000.000"},
                {48000.0, 1000.0f, 8000.0f, "1000.000", "8000.000"},
                {48000.0, 20000.0f, 192000.0f, nullptr, nullptr},
                {22050.0, 15000.0f, 30000.0f, nullptr, nullptr}};
  for (const auto& test : kCases) {
    SCOPED_TRACE(std::to_string(test.rate) + " Hz");
    auto host = Host::open(world, zel::lv2test::effect("filtrix").uri, {test.rate, 512, 8192});
    ASSERT_TRUE(host);
    AEffect* record = host->record();
    host->activate();
    host->control("cutoff") = test.cutoff;
    host->control("sample_rt") = test.sampleRate;
    host->run(64);
    auto top = zel::test::openInstance(zel::test::pluginPath("filtrix"));
    top->setSampleRate(static_cast<float>(test.rate));
    top->setParameter(0, 1.0f);
    top->setParameter(16, 1.0f);
    EXPECT_EQ(trimmedDisplay(record, 0),
              test.cutoffShown ? test.cutoffShown : zel::host::trimmed(top->parameterDisplay(0)));
    EXPECT_EQ(trimmedDisplay(record, 16),
              test.sampleRateShown ? test.sampleRateShown : zel::host::trimmed(top->parameterDisplay(16)));
    if (!test.cutoffShown) {
      EXPECT_EQ(readParameter(record, 0), 1.0f) << "fully open";
    }
  }
}

// Ringwarp's DCO frequency sets the DCO range it lies in, and the LFO depth, in Hz, stays where
// its port says across the range's change (up to what the range reaches); the LFO frequency sets
// the LFO's range.
TEST(UnitPorts, RingwarpsFrequenciesSetTheirRangesAndTheDepthKeepsItsHertz) {
  World world({zel::lv2test::bundlePath("ringwarp")});
  auto host = Host::open(world, zel::lv2test::effect("ringwarp").uri);
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  host->activate();
  host->control("dco_freq") = 12000.0f;
  host->control("fm_dco") = 5000.0f;
  host->control("lfo_freq") = 5.0f;
  host->run(64);
  EXPECT_EQ(trimmedDisplay(record, 10), "10...15 k");
  EXPECT_EQ(trimmedDisplay(record, 0), "12000");
  EXPECT_EQ(trimmedDisplay(record, 5), "5000");
  EXPECT_EQ(trimmedDisplay(record, 1), "1.0...10.0");
  EXPECT_EQ(trimmedDisplay(record, 2), "5.0000");

  host->control("dco_freq") = 3000.0f;
  host->run(64);
  EXPECT_EQ(trimmedDisplay(record, 10), "100...7.5 k");
  EXPECT_EQ(trimmedDisplay(record, 0), "3000");
  EXPECT_EQ(trimmedDisplay(record, 5), "5000") << "the depth through the range's change";
  host->control("fm_dco") = 9000.0f;
  host->run(64);
  EXPECT_EQ(trimmedDisplay(record, 5), "7500") << "the most the low range reaches";
  host->control("lfo_freq") = 0.05f;
  host->run(64);
  EXPECT_EQ(trimmedDisplay(record, 1), "0.01...0.1");
  EXPECT_EQ(trimmedDisplay(record, 2), "0.0500");
}

// What a musician types into a port is a number the effect's display shows. Set a port to it and
// the effect shows it again: for every port whose unit is its display's, at settings across its
// range, at two rates. Filtrix's displays show seven digits, as many as a float port holds: there
// the number may come back one unit of its last digit away, and nowhere else.
TEST(UnitPorts, ANumberTheDisplayShowsTypedIntoItsPortShowsAgain) {
  enum class Shown { kNumber, kSecondShare, kOther };
  // The ports whose display shows another number: the envelope's decay (its display the share
  // left after 500 samples), Panswirl's depth (its display a share) and balance (a bar),
  // Pulsegate's tempo (the digits, on its panel); and the shares of Filtrix's panning and delay
  // mix, of which the port is the second.
  const std::map<std::string, Shown> kShown = {{"env_decay", Shown::kOther},     {"range", Shown::kOther},
                                               {"pan", Shown::kOther},           {"digit", Shown::kOther},
                                               {"panning", Shown::kSecondShare}, {"delay_mix", Shown::kSecondShare}};
  const auto numberOf = [](const std::string& text, Shown shown, double& number, double& step) {
    std::string digits = text;
    if (shown == Shown::kSecondShare) {
      if (text == "Center")
        digits = "50";
      else if (text.find(':') != std::string::npos)
        digits = text.substr(text.find(':') + 1);
    }
    while (!digits.empty() && !std::isdigit(static_cast<unsigned char>(digits.back()))) digits.pop_back();
    char* end = nullptr;
    number = std::strtod(digits.c_str(), &end);
    if (end == digits.c_str() || *end != '\0') return false;
    const size_t point = digits.find('.');
    step = point == std::string::npos ? 1.0 : std::pow(10.0, -static_cast<double>(digits.size() - point - 1));
    return true;
  };
  int compared = 0;
  for (const auto& effect : zel::lv2test::effects()) {
    World world({zel::lv2test::bundlePath(effect.name)});
    const auto table = zel::lv2test::bundleTable(zel::lv2test::bundlePath(effect.name));
    auto probe = zel::test::openInstance(zel::test::pluginPath(effect.name));
    const zel::host::UnitMappings* units = zel::host::knownUnitMappings(probe->record().uniqueID);
    ASSERT_NE(units, nullptr);
    for (const auto& port : table.ports) {
      const zel::host::UnitMapping* mapping = units->of(port.number);
      if (port.role != zel::lv2::PortRole::kParameter || !mapping || mapping->isSwitch()) continue;
      const auto shown = kShown.count(port.symbol) ? kShown.at(port.symbol) : Shown::kNumber;
      if (shown == Shown::kOther) continue;
      for (const double rate : {44100.0, 48000.0}) {
        for (const double share : {0.1, 0.3, 0.5, 0.7, 0.9}) {
          const double u = mapping->logarithmic
                               ? mapping->minimum * std::pow(mapping->maximum / mapping->minimum, share)
                               : mapping->minimum + (mapping->maximum - mapping->minimum) * share;
          SCOPED_TRACE(effect.name + " " + port.symbol + " at " + std::to_string(u) + ", " + std::to_string(rate));
          auto host = Host::open(world, effect.uri, {rate, 512, 8192});
          ASSERT_TRUE(host);
          host->control(port.symbol) = static_cast<float>(u);
          host->run(16);
          const std::string first = trimmedDisplay(host->record(), port.number);
          double typed, step;
          if (!numberOf(first, shown, typed, step)) continue;  // a note value, an overflow text
          host->control(port.symbol) = static_cast<float>(typed);
          host->run(16);
          const std::string again = trimmedDisplay(host->record(), port.number);
          double back, ignored;
          ASSERT_TRUE(numberOf(again, shown, back, ignored)) << again;
          if (effect.name == "filtrix")
            EXPECT_LE(std::fabs(back - typed), step * 1.5) << first << " typed, " << again << " shown";
          else
            EXPECT_EQ(again, first);
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 250) << "the ports compared";
}

// A round number typed into a port shows on the effect's display as that number, to its last digit.
TEST(UnitPorts, ARoundNumberShowsAsItIs) {
  const struct {
    const char* effect;
    const char* symbol;
    int32_t parameter;
    float typed;
    const char* shown;
  } kCases[] = {
      {"filtrix", "cutoff", 0, 1000.0f, "1000.000"},      {"filtrix", "resnance", 1, 50.0f, "50.00000"},
      {"filtrix", "output", 3, -6.0f, "-6.00000"},        {"filtrix", "overdrve", 2, 12.0f, "12.00000"},
      {"filtrix", "dly_time", 17, 250.0f, "250.00ms"},    {"filtrix", "lfo_speed", 12, 5.0f, "5.0000Hz"},
      {"filtrix", "tempo", 10, 120.0f, "120.0000"},       {"filtrix", "osc_freq", 6, 440.0f, "440.0000"},
      {"filtrix", "sample_rt", 16, 11025.0f, "11025.00"}, {"filtrix", "env_follw", 11, -100.0f, "-100.000"},
      {"filtrix", "dly_fdbk", 8, 40.0f, "40.00000"},      {"ringwarp", "dco_freq", 0, 440.0f, "440"},
      {"ringwarp", "lfo_freq", 2, 0.5f, "0.5000"},        {"ringwarp", "fm_dco", 5, 1200.0f, "1200"},
      {"ringwarp", "in_level", 6, 29.0f, "29"},           {"pulsegate", "intensity", 2, 150.0f, "150"},
      {"pulsegate", "output_level", 4, 29.0f, "29"},      {"panswirl", "sweep_time", 0, 250.0f, "250"},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(std::string(test.effect) + " " + test.symbol);
    World world({zel::lv2test::bundlePath(test.effect)});
    auto host = Host::open(world, zel::lv2test::effect(test.effect).uri);
    ASSERT_TRUE(host);
    host->control(test.symbol) = test.typed;
    host->run(16);
    EXPECT_EQ(trimmedDisplay(host->record(), test.parameter), test.shown);
  }
}

// Panswirl runs its adding entry, which applies its balance: outputs on one buffer (a host that
// puts both in place on the input) carry the output once, not added twice.
TEST(UnitPorts, PanswirlsBalanceActsAndOutputsOnOneBufferCarryItOnce) {
  World world({zel::lv2test::bundlePath("panswirl")});
  for (const bool oneBuffer : {false, true}) {
    auto host = Host::open(world, zel::lv2test::effect("panswirl").uri);
    ASSERT_TRUE(host);
    host->control("range") = 0.0f;  // no vibrato: the input as it is
    host->control("pan") = 25.0f;   // to the left: the right at half level
    host->activate();
    std::vector<float> shared(64, 0.5f);
    if (oneBuffer) {
      host->connectAudio("in", shared.data());
      host->connectAudio("out_left", shared.data());
      host->connectAudio("out_right", shared.data());
    } else {
      std::fill(host->audio("in").begin(), host->audio("in").begin() + 64, 0.5f);
    }
    host->run(64);
    for (int i = 0; i < 64; ++i) {
      if (oneBuffer) {
        ASSERT_EQ(shared[static_cast<size_t>(i)], 0.25f) << "frame " << i << ": the right output, the last";
      } else {
        ASSERT_EQ(host->audio("out_left")[static_cast<size_t>(i)], 0.5f) << "frame " << i;
        ASSERT_EQ(host->audio("out_right")[static_cast<size_t>(i)], 0.25f) << "frame " << i;
      }
    }
  }
}

// The probe with a level that sets its range and a depth within the range: the editor moving the
// range is reported on every port whose value it changes, in their units, and a UI that passes
// the reports on does not undo the move.
class ProbeInUnits : public ::testing::Test {
 protected:
  World world{{zel::lv2test::fixtureBundlePath("probe_in_units")}};
};

TEST_F(ProbeInUnits, ALevelSetsItsRangeAndTheDepthKeepsItsShareAcrossIt) {
  auto host = Host::open(world, "urn:zel:probe-in-units");
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  EXPECT_FALSE(host->hasPort("float")) << "the range has no port: the level sets it";
  host->activate();
  host->control("d_b") = 150.0f;
  host->control("samples") = 80.0f;
  host->run(32);
  EXPECT_EQ(readParameter(record, 0), 1.0f) << "wide";
  EXPECT_EQ(readParameter(record, 1), 0.75f);
  EXPECT_EQ(readParameter(record, 2), 0.4f);
  host->control("d_b") = 50.0f;
  host->run(32);
  EXPECT_EQ(readParameter(record, 0), 0.0f) << "narrow: the first range that reaches 50 %";
  EXPECT_EQ(readParameter(record, 1), 0.5f);
  EXPECT_EQ(readParameter(record, 2), 0.8f) << "the depth stays 80 %";
}

TEST_F(ProbeInUnits, TheEditorsMoveOfTheRangeIsReportedInUnitsOnTheLevelAndTheDepth) {
  auto host = Host::open(world, "urn:zel:probe-in-units");
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  const ZelLv2Access* access = host->access();
  host->activate();
  host->control("d_b") = 50.0f;
  host->control("samples") = 80.0f;
  host->run(32);
  ASSERT_EQ(readParameter(record, 0), 0.0f);
  EXPECT_EQ(access->portOfParameter(host->handle(), 0), host->port("d_b")) << "the range's port is the level's";

  // The probe's editor switches the range to wide: the level now plays 100 %, the depth 160 %.
  record->setParameter(record, probe::kActAutomate, 1.0f);
  host->run(32);
  std::map<std::string, float> reported;
  for (const auto& notification : host->notifications()) reported[notification.property] = notification.value;
  EXPECT_EQ(reported, (std::map<std::string, float>{{"urn:zel:probe-in-units#d_b", 100.0f},
                                                    {"urn:zel:probe-in-units#samples", 160.0f}}));
  ZelLv2Automation automations[8];
  ASSERT_EQ(access->takeAutomations(host->handle(), automations, 8), 2u);
  std::map<uint32_t, float> toUi;
  for (int i = 0; i < 2; ++i) toUi[automations[i].port] = automations[i].value;
  EXPECT_EQ(toUi, (std::map<uint32_t, float>{{host->port("d_b"), 100.0f}, {host->port("samples"), 160.0f}}));

  // The host sets the ports to the reported values (100 % would be the narrow range's top): the
  // editor's range stays.
  host->control("d_b") = 100.0f;
  host->control("samples") = 160.0f;
  host->run(32);
  EXPECT_EQ(readParameter(record, 0), 1.0f);
  EXPECT_EQ(readParameter(record, 1), 0.5f);
  EXPECT_EQ(readParameter(record, 2), 0.8f);
}

// ---- Activation ----

// Ringwarp's carrier runs on from block to block: an activation after a deactivation starts it
// afresh, with the ports' values, as a new instance sounds; while a UI holds the record (it drives
// the editor of that effect) the effect stays and sounds on from where it was.
TEST(Activation, AnActivationAfterADeactivationStartsTheEffectAfresh) {
  World world{{zel::lv2test::bundlePath("ringwarp")}};
  const zel::host::AudioData signal = zel::host::makeTestSignal(0.5, 44100);
  const std::vector<std::string> inputs = {"in_left", "in_right"}, outputs = {"out_left", "out_right"};
  const auto open = [&] {
    auto host = Host::open(world, zel::lv2test::effect("ringwarp").uri);
    EXPECT_TRUE(host);
    // A setting away from the default, which the new effect must be handed too.
    for (const auto& control : host->controlInputs())
      if (control.port == host->port("mode")) host->controlAt(control.port) = control.maximum;
    host->activate();
    return host;
  };
  auto fresh = open();
  ASSERT_TRUE(fresh);
  const auto expected = renderThrough(*fresh, signal, inputs, outputs);

  for (const bool uiHolds : {false, true}) {
    auto host = open();
    ASSERT_TRUE(host);
    if (uiHolds) {
      ASSERT_NE(host->record(), nullptr);
    }
    renderThrough(*host, signal, inputs, outputs);
    host->deactivate();
    host->activate();
    const auto output = renderThrough(*host, signal, inputs, outputs);
    if (uiHolds)
      EXPECT_FALSE(zel::lv2test::sameSamples(expected.samples, output.samples)) << "the held effect started afresh";
    else
      EXPECT_TRUE(zel::lv2test::sameSamples(expected.samples, output.samples));
  }
}

// ---- The entry points ----

// A host that knows only lv2_descriptor gets the plug-in of the bundle the binary was loaded
// from; lv2_lib_descriptor returns the bundle it is given.
TEST(Entry, BothDescriptorsNameThePluginOfTheBundle) {
  for (const auto& effect : zel::lv2test::effects()) {
    const std::string bundle = zel::lv2test::bundlePath(effect.name);
    std::string error;
    auto library = zel::platform::DynamicLibrary::load(bundle + "/zel_lv2.so", error);
    ASSERT_TRUE(library.loaded()) << error;
    const auto descriptorAt = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(library.symbol("lv2_descriptor"));
    const auto libraryOf = reinterpret_cast<const LV2_Lib_Descriptor* (*)(const char*, const LV2_Feature* const*)>(
        library.symbol("lv2_lib_descriptor"));
    ASSERT_TRUE(descriptorAt && libraryOf);
    ASSERT_NE(descriptorAt(0), nullptr);
    EXPECT_EQ(std::string(descriptorAt(0)->URI), effect.uri);
    EXPECT_EQ(descriptorAt(1), nullptr);
    const LV2_Lib_Descriptor* described = libraryOf((bundle + "/").c_str(), nullptr);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(std::string(described->get_plugin(described->handle, 0)->URI), effect.uri);
    EXPECT_EQ(described->get_plugin(described->handle, 1), nullptr);
    described->cleanup(described->handle);
    // A folder without a bridge table holds no plug-in of ours.
    EXPECT_EQ(libraryOf(zel::test::scratchDirectory().c_str(), nullptr), nullptr);
  }
}

// ---- Bundles the bridge cannot use ----

TEST(BadBundles, ABundleWhoseLibraryIsMissingOrRefusesGivesNoInstanceAndOneLine) {
  const fs::path folder = zel::test::scratchDirectory();
  const struct {
    const char* name;
    const char* library;  // what stands in for panswirl.so; null: nothing
    const char* said;
  } kCases[] = {{"missing", nullptr, "cannot load the plug-in library"},
                {"refusing", "broken_refuses", "refused to start"}};
  for (const auto& test : kCases) {
    const fs::path bundle = folder / test.name / "panswirl.lv2";
    fs::create_directories(bundle.parent_path());
    fs::copy(zel::lv2test::bundlePath("panswirl"), bundle, fs::copy_options::recursive);
    fs::remove(bundle / "panswirl.so");
    if (test.library) fs::copy_file(zel::test::fixturePath(test.library), bundle / "panswirl.so");

    World world({bundle.string()});
    std::unique_ptr<Host> host;
    const std::string said = stderrOf([&] { host = Host::open(world, zel::lv2test::effect("panswirl").uri); });
    EXPECT_FALSE(host) << test.name;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << test.name << ": " << said;
    EXPECT_EQ(said.rfind("zel-lv2: ", 0), 0u) << said;
    EXPECT_NE(said.find((bundle / "panswirl.so").string()), std::string::npos) << said;
    EXPECT_NE(said.find(test.said), std::string::npos) << said;
  }
  // The host carries on with a bundle that works.
  World world({zel::lv2test::bundlePath("panswirl")});
  auto host = Host::open(world, zel::lv2test::effect("panswirl").uri);
  ASSERT_TRUE(host);
  host->activate();
  host->audio("in")[0] = 1.0f;
  host->run(64);
  EXPECT_TRUE(std::isfinite(host->audio("out_left")[0]));
}

}  // namespace
