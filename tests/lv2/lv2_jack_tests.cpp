// Real time in a host we did not write: a JACK server of the test's own (the dummy backend, in a
// /dev/shm of the test's own: scripts/with-own-shm runs the program), jalv running each of the four
// effects in it, and a client of the test that sends a tone through every effect and takes what
// comes back. For ten seconds at a period of 64 and of 256 frames the graph must run and every
// effect must give audio; the xruns JACK counts are printed, not judged, since they measure the
// machine's load as much as the effects (make bench measures the effects' speed against their
// peers). Last, each editor's UI in jalv.gtk3 on an X display.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/image.h"
#include "tests/lv2/lv2_test_support.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/child_process.h"
#include "tests/support/pointer_cases.h"
#include "tests/support/test_support.h"
#include "tests/support/window_capture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr double kSeconds = 10.0;

using zel::test::ChildProcess;

// The test's own client: one port sends a tone to every effect, one port per effect output
// takes it back; it counts the frames, the xruns JACK reports and the loudest sample returned.
class Monitor {
 public:
  // Waits up to fifteen seconds for the server to take clients.
  explicit Monitor(const std::string& server) {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    // The library's complaints while the server is still starting say nothing.
    jack_set_error_function([](const char*) {});
    while (!client_ && Clock::now() < deadline) {
      jack_status_t status;
      client_ = jack_client_open("zel-monitor", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                 &status, server.c_str());
      if (!client_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    jack_set_error_function(nullptr);
    if (!client_) return;
    send_ = jack_port_register(client_, "send", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, process, this);
    jack_set_xrun_callback(client_, onXrun, this);
  }
  ~Monitor() {
    if (client_) jack_client_close(client_);
  }

  bool connected() const { return client_ != nullptr; }
  jack_client_t* client() const { return client_; }
  const char* sendName() const { return jack_port_name(send_); }

  // A return port for an effect output, before activation.
  std::string addReturn() {
    const int index = static_cast<int>(returns_.size());
    returns_.push_back(jack_port_register(client_, ("return_" + std::to_string(index)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                          JackPortIsInput, 0));
    peaks_[index] = 0.0f;
    return jack_port_name(returns_.back());
  }
  bool activate() { return jack_activate(client_) == 0; }

  void restart() {
    xruns_ = 0;
    frames_ = 0;
    for (size_t i = 0; i < returns_.size(); ++i) peaks_[i] = 0.0f;
  }
  int xruns() const { return xruns_; }
  int64_t frames() const { return frames_; }
  float peak(size_t index) const { return peaks_[index]; }

 private:
  static int process(jack_nframes_t frames, void* argument) {
    auto* self = static_cast<Monitor*>(argument);
    auto* out = static_cast<float*>(jack_port_get_buffer(self->send_, frames));
    for (jack_nframes_t i = 0; i < frames; ++i)
      out[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(self->phase_++ % kRate) / kRate);
    for (size_t index = 0; index < self->returns_.size(); ++index) {
      const auto* in = static_cast<const float*>(jack_port_get_buffer(self->returns_[index], frames));
      float peak = self->peaks_[index];
      for (jack_nframes_t i = 0; i < frames; ++i) peak = std::fmax(peak, std::fabs(in[i]));
      self->peaks_[index] = peak;
    }
    self->frames_ += frames;
    return 0;
  }
  static int onXrun(void* argument) {
    ++static_cast<Monitor*>(argument)->xruns_;
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* send_ = nullptr;
  std::vector<jack_port_t*> returns_;
  std::atomic<float> peaks_[16];
  std::atomic<int> xruns_{0};
  std::atomic<int64_t> frames_{0};
  uint64_t phase_ = 0;
};

std::vector<std::string> portsOf(jack_client_t* client, const std::string& owner, unsigned long flags) {
  std::vector<std::string> names;
  const char** ports = jack_get_ports(client, ("^" + owner + ":").c_str(), JACK_DEFAULT_AUDIO_TYPE, flags);
  for (const char** port = ports; port && *port; ++port) names.push_back(*port);
  jack_free(ports);
  return names;
}

// What one set of plug-ins did in the server.
struct PluginsRun {
  std::string failure;                               // what kept the run from being measured; empty when it was
  int xruns = 0;                                     // in the window
  int64_t frames = 0;                                // the frames the test's client took in the window
  std::vector<std::pair<std::string, float>> peaks;  // each plug-in output, its loudest sample in the window
};

// Each plug-in in a jalv of its own, fed a tone by the test's client, which takes every output
// back for a window of kSeconds.
PluginsRun runPlugins(const std::string& server, const std::vector<std::string>& uris, const fs::path& logs) {
  PluginsRun run;
  fs::create_directories(logs);
  Monitor monitor(server);
  if (!monitor.connected()) {
    run.failure = "no JACK server '" + server + "'";
    return run;
  }
  const std::vector<std::string> environment = {"JACK_DEFAULT_SERVER=" + server,
                                                "LV2_PATH=" + zel::lv2test::bundlesAndSystemLv2Path()};
  std::vector<std::unique_ptr<ChildProcess>> jalvs;
  std::vector<std::string> names;
  for (size_t i = 0; i < uris.size(); ++i) {
    names.push_back("zel-plugin-" + std::to_string(i));
    jalvs.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"jalv", "-x", "-n", names.back(), uris[i]},
                                                   (logs / ("jalv-" + std::to_string(i) + ".log")).string(),
                                                   environment));
  }

  // Each jalv has its ports once it runs the plug-in.
  std::vector<std::vector<std::string>> inputs(jalvs.size()), outputs(jalvs.size());
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (size_t i = 0; i < jalvs.size(); ++i) {
    while (Clock::now() < deadline && jalvs[i]->running()) {
      inputs[i] = portsOf(monitor.client(), names[i], JackPortIsInput);
      outputs[i] = portsOf(monitor.client(), names[i], JackPortIsOutput);
      if (!inputs[i].empty() && !outputs[i].empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (inputs[i].empty() || outputs[i].empty()) {
      run.failure = "jalv of " + uris[i] + " has no audio ports:\n" + jalvs[i]->output();
      return run;
    }
  }
  std::vector<std::string> returns;
  for (size_t i = 0; i < jalvs.size(); ++i)
    for (size_t channel = 0; channel < outputs[i].size(); ++channel) returns.push_back(monitor.addReturn());
  if (!monitor.activate()) {
    run.failure = "the test's client could not start";
    return run;
  }
  for (size_t i = 0, next = 0; i < jalvs.size(); ++i) {
    for (const std::string& input : inputs[i]) jack_connect(monitor.client(), monitor.sendName(), input.c_str());
    for (const std::string& output : outputs[i])
      jack_connect(monitor.client(), output.c_str(), returns[next++].c_str());
  }

  // The connections settle; then the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  monitor.restart();
  std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
  run.xruns = monitor.xruns();
  run.frames = monitor.frames();
  for (size_t i = 0, next = 0; i < jalvs.size(); ++i) {
    if (!jalvs[i]->running()) run.failure = "jalv of " + uris[i] + " ended:\n" + jalvs[i]->output();
    for (const std::string& output : outputs[i])
      run.peaks.push_back({output + " (" + uris[i] + ")", monitor.peak(next++)});
  }
  return run;
}

class Jack : public ::testing::TestWithParam<int> {};

TEST_P(Jack, JalvRunsEveryEffectTenSecondsWithAudio) {
  const int period = GetParam();
  const fs::path folder = zel::test::scratchDirectory();
  const std::string server = "zel-lv2-test-" + std::to_string(getpid()) + "-" + std::to_string(period);
  // Made before its clients, so that it ends after them: a server that ends with a client still on
  // it leaves the client's semaphore behind.
  ChildProcess jackd({"jackd", "-n", server, "-R", "-d", "dummy", "-r", std::to_string(kRate), "-p",
                      std::to_string(period), "-w", std::to_string(period * 1000000 / kRate)},
                     (folder / "jackd.log").string());
  ASSERT_TRUE(jackd.started());

  std::vector<std::string> ours;
  for (const auto& effect : zel::lv2test::effects()) ours.push_back(effect.uri);
  const PluginsRun run = runPlugins(server, ours, folder / "ours");
  ASSERT_TRUE(run.failure.empty()) << run.failure << "\n" << jackd.output();
  // A second's worth tells a graph that runs from one that stalls, on a machine however busy.
  EXPECT_GE(run.frames, static_cast<int64_t>(kRate)) << "the graph did not run:\n" << jackd.output();
  for (const auto& [output, peak] : run.peaks) EXPECT_GT(peak, 0.01f) << output << " gave no audio";
  std::printf("period %d: %d xruns in %g s\n", period, run.xruns, kSeconds);
}

INSTANTIATE_TEST_SUITE_P(Periods, Jack, ::testing::Values(64, 256),
                         [](const auto& info) { return "period_" + std::to_string(info.param); });

// Runs a program to its end and returns what it printed; a failure of the test when it fails.
std::string outputOf(const std::vector<std::string>& argv) {
  const auto run = zel::platform::runProcess(argv, 60);
  EXPECT_EQ(run.exitCode, 0) << argv[0] << ": " << run.output;
  return run.output;
}

// The patch:value of the last patch:Set of the property that jalv dumped (-d), if there is one.
std::optional<float> lastDumpedValue(const std::string& dump, const std::string& property) {
  const size_t at = dump.rfind("patch:property <" + property + ">");
  if (at == std::string::npos) return std::nullopt;
  const size_t value = dump.find("patch:value \"", at);
  if (value == std::string::npos) return std::nullopt;
  return std::strtof(dump.c_str() + value + 13, nullptr);
}

// Each editor in jalv.gtk3 (suil embeds the X11 UI in its GTK window) under the dummy backend, on
// the X display (ctest -L display, under xvfb-run): the editor's X window is in jalv's at the
// editor's size; a value jalv sets from its command line (-c) shows on the panel, pixel for pixel
// as the headless snapshot with that value; a knob drag and a button press by the X pointer (the
// gestures of the real-pointer cases) move their ports, whose new values jalv reports from the
// plug-in (-d). Each wait is for what it waits for, with a deadline: the screen until it shows
// the picture, jalv's report until it has the moves.
struct JalvCase {
  const char* effect;
  const char* title;       // jalv's window
  const char* hostSymbol;  // what jalv sets from its command line, the parameter it is and the
  int hostIndex;           // host value (jalv gets it in the port's unit)
  float hostValue;
  // The real-pointer cases whose gestures are made.
  const char* dragCase;
  const char* pressCase;
};

const JalvCase kJalvCases[] = {
    {"ringwarp", "Ringwarp", "dco_freq", 0, 0.9f, "ringwarp_dco_knob_drag", "ringwarp_lfo_range_press"},
    {"filtrix", "Filtrix", "resnance", 1, 0.5f, "filtrix_dial_drag", "filtrix_switch_press"},
    {"pulsegate", "Pulsegate", "intensity", 2, 0.5f, "pulsegate_mix_drag", "pulsegate_waveform_press"},
};

class JalvEditor : public ::testing::TestWithParam<JalvCase> {};

TEST_P(JalvEditor, TheEditorIsInJalvsWindowShowsTheHostsValueAndItsGesturesMoveThePorts) {
  const JalvCase& c = GetParam();
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run the display tests under xvfb-run";
  const fs::path folder = zel::test::scratchDirectory();
  const std::string headless = (folder / "headless.png").string();
  outputOf({zel::test::zelhostPath(), "editor", zel::test::pluginPath(c.effect), "--program", "0", "--set",
            std::to_string(c.hostIndex) + "=" + zel::test::exactText(c.hostValue), "--snapshot", headless});
  zel::platform::Image expected;
  std::string error;
  ASSERT_TRUE(zel::platform::readPng(headless, expected, error)) << error;

  const std::string server = "zel-lv2-editor-" + std::to_string(getpid());
  // Made before its clients (the test's and jalv), so that it ends after them.
  ChildProcess jackd({"jackd", "-n", server, "-d", "dummy", "-r", "44100", "-p", "512"},
                     (folder / "jackd.log").string());
  ASSERT_TRUE(jackd.started());
  Monitor monitor(server);
  ASSERT_TRUE(monitor.connected()) << "no JACK server '" << server << "':\n" << jackd.output();
  const std::string uri = zel::lv2test::effect(c.effect).uri;
  const std::string hostPortValue =
      zel::test::exactText(zel::lv2test::portValueOf(c.effect, c.hostIndex, c.hostValue).value);
  // Its report line by line as it writes it (stdbuf), not at its end as a program writing to a
  // file does.
  ChildProcess jalv({"stdbuf", "-oL", "jalv.gtk3", "-d", "-c", std::string(c.hostSymbol) + "=" + hostPortValue, uri},
                    (folder / "jalv.log").string(),
                    {"JACK_DEFAULT_SERVER=" + server, "LV2_PATH=" + zel::lv2test::bundleFolder()});
  ASSERT_TRUE(jalv.started());

  // The editor's X window carries the class Zel.
  std::string editor;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (editor.empty() && Clock::now() < deadline && jalv.running()) {
    const auto found = zel::platform::runProcess({"xdotool", "search", "--class", "^Zel$"}, 30);
    std::istringstream ids(found.output);
    ids >> editor;
    if (editor.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(editor.empty()) << "no editor window in jalv:\n" << jalv.output();
  const std::string geometry = outputOf({"xdotool", "getwindowgeometry", "--shell", editor});
  EXPECT_NE(geometry.find("WIDTH=" + std::to_string(expected.width)), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=" + std::to_string(expected.height)), std::string::npos) << geometry;
  // The tree as the server has it (a walk that meets a window going away fails: ask again).
  const std::string holder = "\"" + std::string(c.title) + "\": (\"jalv.gtk3\"";
  std::string tree;
  for (const auto until = Clock::now() + std::chrono::seconds(10);
       tree.find(holder) == std::string::npos && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(200)))
    tree = zel::platform::runProcess({"xwininfo", "-root", "-tree"}, 60).output;
  EXPECT_NE(tree.find(holder), std::string::npos) << "jalv's window holds the editor:\n" << tree;

  // jalv's idle calls and the panel's timer bring the value to the screen.
  std::string failure;
  const zel::platform::Image shown = zel::test::photographUntil(
      editor, (folder / "jalv.png").string(), 10,
      [&](const zel::platform::Image& picture) { return zel::test::pictureDifferences(picture, expected).empty(); },
      failure);
  ASSERT_TRUE(failure.empty()) << failure;
  EXPECT_EQ(zel::test::pictureDifferences(shown, expected), "") << "the editor in jalv; both pictures in " << folder;

  const zel::test::PointerCase gestures[] = {zel::test::pointerCase(c.dragCase), zel::test::pointerCase(c.pressCase)};
  // Each move as the port that shows the parameter reports it, in the port's unit.
  std::vector<zel::lv2test::ExpectedMove> moves;
  for (const auto& gesture : gestures)
    moves.push_back(zel::lv2test::expectedMove(c.effect, gesture.expected[0].index, gesture.expected[0].value,
                                               gesture.expected[0].tolerance));
  for (const auto& gesture : gestures) outputOf(zel::test::xdotoolGesture(gesture, editor));
  // A few blocks carry the moves to the plug-in, whose reports reach jalv's at its next updates.
  const auto reportedAll = [&] {
    const std::string report = jalv.output();
    return std::all_of(moves.begin(), moves.end(), [&](const zel::lv2test::ExpectedMove& moved) {
      const std::optional<float> reported = lastDumpedValue(report, uri + "#" + moved.symbol);
      return reported && std::fabs(*reported - moved.value) <= moved.tolerance;
    });
  };
  for (const auto until = Clock::now() + std::chrono::seconds(10);
       !reportedAll() && jalv.running() && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(jalv.running()) << jalv.output();
  jalv.stop();
  for (const zel::lv2test::ExpectedMove& moved : moves) {
    const std::optional<float> reported = lastDumpedValue(jalv.output(), uri + "#" + moved.symbol);
    ASSERT_TRUE(reported) << "jalv reported no move of the port " << moved.symbol << ":\n" << jalv.output();
    EXPECT_NEAR(*reported, moved.value, moved.tolerance) << moved.symbol << "\n" << jalv.output();
  }
}

INSTANTIATE_TEST_SUITE_P(Editors, JalvEditor, ::testing::ValuesIn(kJalvCases),
                         [](const ::testing::TestParamInfo<JalvCase>& info) { return std::string(info.param.effect); });

}  // namespace
