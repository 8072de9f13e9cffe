// Ringwarp's editor as a host meets it: the built library's editor opened in a window of the host
// on whichever window system the build has (headless natively, the real one under Wine), pressed
// and dragged with the driver (a scripted mouse natively, real input on Windows), checked on the
// parameters, on what the host was told (opcode 0), and on the pixels.
//
// The expected panel is put together from the library's own bitmap files, picture by picture, at
// the widgets' places. The read-outs are text, which each window system renders its own way: the
// expected read-outs are drawn by a reference panel of this program's own, on the same window
// system, with the toolkit's read-out widget set to the frequencies the editor should show.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/aeffect.h"
#include "framework/plugin_entry.h"
#include "platform/window.h"
#include "platform/window_driver.h"
#include "ringwarp/ringwarp_layout.h"
#include "tests/ringwarp/ringwarp_fixture.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/editor_window.h"
#include "tests/support/test_support.h"
#include "toolkit/panel.h"
#include "toolkit/skin_bitmap.h"
#include "toolkit/value_displays.h"

// The reference panel's bitmaps are resources of this program.
void* hInstance = zel::platform::moduleContaining(&hInstance);

namespace {

namespace driver = zel::platform::driver;
using zel::platform::Image;
using zel::platform::kButtonLeft;
using zel::platform::kButtonRight;
using zel::platform::Point;
using zel::platform::driver::PointerMoment;

namespace layout = ringwarp::layout;

constexpr int32_t kWidth = layout::kWidth;
constexpr int32_t kHeight = layout::kHeight;
constexpr uint32_t kTimerPeriod = zel::test::EditorWindow::kTimerPeriod;

using namespace ringwarp_test;

// Where each widget is, from the editor's layout, and which bitmap it shows.
using zel::test::Place;
using zel::test::place;
constexpr Place place(const layout::Group& g) { return place(g.rect, g.strip); }
// The knobs, in the editor's order: DCO frequency, LFO frequency, input, mix, output, LFO depth.
constexpr Place kKnobs[6] = {
    place(layout::kDcoFreqKnob, layout::kKnobStrip), place(layout::kLfoFreqKnob, layout::kKnobStrip),
    place(layout::kInputKnob, layout::kKnobStrip),   place(layout::kMixKnob, layout::kKnobStrip),
    place(layout::kOutputKnob, layout::kKnobStrip),  place(layout::kLfoDepthKnob, layout::kKnobStrip)};
enum Knob { kDcoKnob, kLfoKnob, kInputKnob, kMixKnob, kOutputKnob, kDepthKnob };
constexpr Place kDcoRangeGroup = place(layout::kDcoRangeGroup);
constexpr Place kLfoRangeGroup = place(layout::kLfoRangeGroup);
constexpr Place kLfoSwitchGroup = place(layout::kLfoSwitchGroup);
constexpr Place kModeGroup = place(layout::kModeGroup);
constexpr Place kWaveformGroup = place(layout::kWaveformGroup);
// The read-outs: DCO frequency, LFO frequency, LFO depth.
constexpr Place kReadouts[3] = {place(layout::kDcoReadout, layout::kBackdrop),
                                place(layout::kLfoReadout, layout::kBackdrop),
                                place(layout::kDepthReadout, layout::kBackdrop)};

// A point in a group, `row` rows below its top.
Point inGroup(const Place& group, int32_t row) { return Point{group.left + group.width / 2, group.top + row}; }
// A point `dx` right of and `dy` below a knob's top-left corner.
Point onKnob(Knob knob, int32_t dx, int32_t dy) { return Point{kKnobs[knob].left + dx, kKnobs[knob].top + dy}; }

const Image& bitmap(int32_t number) { return zel::test::artworkBitmap("ringwarp", number); }
using zel::test::pastePicture;

// The three read-outs as the window system draws them for the frequencies: a panel of this
// program's own on the backdrop, with nothing but the toolkit's read-out widgets, each in the
// editor's place and colours. Kept per set of frequencies.
const Image& readoutReference(float dco, float lfo, float depth) {
  static std::map<std::tuple<float, float, float>, Image> drawn;
  const auto key = std::make_tuple(dco, lfo, depth);
  auto found = drawn.find(key);
  if (found != drawn.end()) return found->second;
  const zel::platform::Window window = driver::createHostWindow(kWidth, kHeight, "read-out reference");
  Image image;
  {
    SkinBitmap backdrop(layout::kBackdrop);
    Panel panel(PixelRect(0, 0, kWidth, kHeight), window);
    panel.setBackdrop(&backdrop);
    const float values[3] = {dco, lfo, depth};
    for (int i = 0; i < 3; ++i) {
      const Place& r = kReadouts[i];
      const PixelRect box(r.left, r.top, r.left + r.width, r.top + r.height);
      auto* text = new FrequencyText(box, nullptr, 11 + i, box, rgbColour(layout::kReadoutColour),
                                     rgbColour(layout::kReadoutShadow), layout::kReadoutFont, &backdrop);
      text->storeValue(values[i]);
      panel.addWidget(text);
    }
    driver::paint(window);
    image = driver::readPixels(window);
  }
  driver::destroyHostWindow(window);
  return drawn.emplace(key, image).first->second;
}

// What the panel shows: the picture of each widget and the read-outs' frequencies. The defaults
// are factory program 0 after the first update.
struct Shown {
  int32_t knobImages[6] = {13, 0, 27, 27, 27, 2};  // DCO 0.5, LFO 0, levels 1, depth 0.1
  int32_t dcoRange = 0;
  int32_t lfoRange = 0;
  int32_t lfoSwitch = 1;
  int32_t mode = 0;
  int32_t waveform = 0;
  float readouts[3] = {3800.0f, 0.0001f, 750.0f};
};

// Factory program 4 "ultra fast LFO sine": 1 × 9 + 1 = 10 Hz in the fifth LFO range, depth
// 0.75 × 7500 = 5625 Hz.
void showsProgram4(Shown& s) {
  s.knobImages[kLfoKnob] = 27;
  s.knobImages[kDepthKnob] = 20;
  s.lfoRange = 4;
  s.readouts[1] = 10.0f;
  s.readouts[2] = 5625.0f;
}

Image expectedPanel(const Shown& shown) {
  const Image& backdrop = bitmap(layout::kBackdrop);
  Image panel(kWidth, kHeight);
  pastePicture(panel, backdrop, 0, 0, kWidth, kHeight, 0, 0);
  for (int k = 0; k < 6; ++k) {
    const Place& p = kKnobs[k];
    pastePicture(panel, bitmap(p.bitmap), 0, shown.knobImages[k] * p.height, p.width, p.height, p.left, p.top);
  }
  for (const auto& [p, picture] : {std::pair{kDcoRangeGroup, shown.dcoRange},
                                   {kLfoRangeGroup, shown.lfoRange},
                                   {kLfoSwitchGroup, shown.lfoSwitch},
                                   {kModeGroup, shown.mode}})
    pastePicture(panel, bitmap(p.bitmap), 0, picture * p.height, p.width, p.height, p.left, p.top);
  // The read-outs come after the groups above and before the waveform group. Their boxes are the
  // reference's; text that reaches beyond a box is taken where it differs from the backdrop.
  const Image& reference = readoutReference(shown.readouts[0], shown.readouts[1], shown.readouts[2]);
  constexpr int32_t kReach = 10;
  for (const Place& r : kReadouts)
    for (int32_t y = r.top - kReach; y < r.top + r.height + kReach; ++y)
      for (int32_t x = r.left - kReach; x < r.left + r.width + kReach; ++x) {
        const bool inBox = x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
        if (inBox || reference.at(x, y) != backdrop.at(x, y)) panel.at(x, y) = reference.at(x, y);
      }
  pastePicture(panel, bitmap(kWaveformGroup.bitmap), 0, shown.waveform * kWaveformGroup.height, kWaveformGroup.width,
               kWaveformGroup.height, kWaveformGroup.left, kWaveformGroup.top);
  return panel;
}

using zel::test::describeAutomations;
using zel::test::pictureDifferences;

class RingwarpEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { reopenInstance(); }

  void TearDown() override {
    if (editor.isOpen()) editor.close();
    instance.reset();
  }

  // A new instance: the factory values again.
  void reopenInstance() {
    instance = zel::test::openInstance(zel::test::pluginPath("ringwarp"));
    ASSERT_TRUE(instance);
  }

  void openEditor() { editor.open(*instance, kWidth, kHeight, "Ringwarp"); }
  void closeEditor() { editor.close(); }
  void idleAndRefresh() { editor.idleAndRefresh(); }

  // A press at the point and a release there.
  void click(Point at, uint32_t buttons = kButtonLeft) { driver::press(editor.window, at, buttons, {}); }

  void expectShown(const Shown& shown, const std::string& when) {
    EXPECT_EQ(pictureDifferences(driver::readPixels(editor.window), expectedPanel(shown)), "") << when;
  }

  std::string display(int32_t index) { return instance->parameterTexts(index).display; }

  void savePanel(const std::string& file) {
    std::string error;
    EXPECT_TRUE(zel::platform::writePng(file, driver::readPixels(editor.window), error)) << error;
  }

  std::unique_ptr<zel::host::PluginInstance> instance;
  zel::test::EditorWindow editor;
};

TEST_F(RingwarpEditorTest, ReadoutsShowNothingUntilTheFirstUpdateThenTheProgramsFrequencies) {
  struct Case {
    int32_t program;
    std::function<void(Shown&)> shows;
  };
  const Case cases[] = {
      {0, [](Shown&) {}},
      // 0.055 Hz in the third LFO range, depth 0.55 × 7500 = 4125 Hz.
      {3,
       [](Shown& s) {
         s.knobImages[kLfoKnob] = 13;
         s.knobImages[kDepthKnob] = 14;
         s.lfoRange = 2;
         s.readouts[1] = 0.055f;
         s.readouts[2] = 4125.0f;
       }},
      {4, showsProgram4},
  };
  // The panel as this window system draws it, to look at: <build>/tests/scratch/<test>/*.png.
  const std::string scratch = zel::test::scratchDirectory();
  for (const Case& c : cases) {
    SCOPED_TRACE("program " + std::to_string(c.program));
    instance->setProgram(c.program);
    openEditor();
    Shown shown;
    c.shows(shown);
    Shown unset = shown;
    for (float& readout : unset.readouts) readout = 0.0f;
    expectShown(unset, "as opened: every read-out says 0 Hz");
    driver::passTime(3 * kTimerPeriod);
    expectShown(unset, "the timer alone changes nothing");
    if (c.program == 0) savePanel(scratch + "/panel-opened.png");
    idleAndRefresh();
    expectShown(shown, "after the first idle");
    if (c.program == 0) savePanel(scratch + "/panel.png");
    closeEditor();
  }
}

// A press on a control sets its parameter through the host's automation; the read-outs follow at
// once, before any idle of the host (the editor updates itself after every change).
TEST_F(RingwarpEditorTest, ControlsMoveTheirParametersAndTheReadoutsFollowAtOnce) {
  struct Case {
    const char* what;
    Point at;
    uint32_t buttons;
    std::vector<PointerMoment> path;
    int32_t index;
    std::vector<float> automated;
    const char* display;  // the effect's own text for the parameter afterwards
    std::function<void(Shown&)> shows;
  };
  const Case cases[] = {
      {"DCO RANGE, lower button: 0.5 × 14990 + 10 Hz, and twice the depth",
       inGroup(kDcoRangeGroup, 19),
       kButtonLeft,
       {},
       kDcoRange,
       {1.0f},
       "10...15 k",
       [](Shown& s) {
         s.dcoRange = 1;
         s.readouts[0] = 7505.0f;
         s.readouts[2] = 1500.0f;
       }},
      {"DCO RANGE, upper button at its last row: no change",
       inGroup(kDcoRangeGroup, 18),
       kButtonLeft,
       {},
       kDcoRange,
       {},
       "100...7.5 k",
       [](Shown&) {}},
      {"LFO RANGE, fourth button at its first row",
       inGroup(kLfoRangeGroup, 63),
       kButtonLeft,
       {},
       kLfoRange,
       {0.66f},
       "0.1...1.0",
       [](Shown& s) {
         s.lfoRange = 3;
         s.readouts[1] = 0.1f;
       }},
      {"LFO RANGE, fourth button at its last row",
       inGroup(kLfoRangeGroup, 82),
       kButtonLeft,
       {},
       kLfoRange,
       {0.66f},
       "0.1...1.0",
       [](Shown& s) {
         s.lfoRange = 3;
         s.readouts[1] = 0.1f;
       }},
      {"LFO RANGE, fifth button at its first row",
       inGroup(kLfoRangeGroup, 83),
       kButtonLeft,
       {},
       kLfoRange,
       {0.83f},
       "1.0...10.0",
       [](Shown& s) {
         s.lfoRange = 4;
         s.readouts[1] = 1.0f;
       }},
      {"LFO RANGE, dragged from the second button to below the group",
       inGroup(kLfoRangeGroup, 30),
       kButtonLeft,
       {{kButtonLeft, inGroup(kLfoRangeGroup, 140)}},
       kLfoRange,
       {0.33f, 1.0f},
       "10.0...100.0",
       [](Shown& s) {
         s.lfoRange = 5;
         s.readouts[1] = 10.0f;
       }},
      {"WAVEFORM, third button",
       inGroup(kWaveformGroup, 50),
       kButtonLeft,
       {},
       kLfoWaveform,
       {0.6f},
       "POS SAW",
       [](Shown& s) { s.waveform = 2; }},
      {"WAVEFORM, last button",
       inGroup(kWaveformGroup, 104),
       kButtonLeft,
       {},
       kLfoWaveform,
       {1.0f},
       "TRIANGLE",
       [](Shown& s) { s.waveform = 4; }},
      {"LFO OFF",
       inGroup(kLfoSwitchGroup, 5),
       kButtonLeft,
       {},
       kEnableLfo,
       {0.0f},
       "OFF",
       [](Shown& s) { s.lfoSwitch = 0; }},
      {"MODE, STEREO", inGroup(kModeGroup, 30), kButtonLeft, {}, kMode, {1.0f}, "Stereo", [](Shown& s) { s.mode = 1; }},
      {"a right press changes nothing", inGroup(kModeGroup, 30), kButtonRight, {}, kMode, {}, "Mono", [](Shown&) {}},
      {"LFO FREQUENCY knob in the dead zone right of straight down: the top of the first range",
       onKnob(kLfoKnob, 32, 50),
       kButtonLeft,
       {},
       kLfoFreq,
       {1.0f},
       "0.0010",
       [](Shown& s) {
         s.knobImages[kLfoKnob] = 27;
         s.readouts[1] = 0.001f;
       }},
      {"LFO DEPTH knob to the right",
       onKnob(kDepthKnob, 52, 26),
       kButtonLeft,
       {},
       kFmToDco,
       {0.8333333f},
       "   6249",
       [](Shown& s) {
         s.knobImages[kDepthKnob] = 22;
         s.readouts[2] = 6249.0f;
       }},
      {"INPUT knob to the left",
       onKnob(kInputKnob, 0, 26),
       kButtonLeft,
       {},
       kInLevel,
       {0.16666663f},
       "   16",
       [](Shown& s) { s.knobImages[kInputKnob] = 4; }},
      {"MIX knob straight up",
       onKnob(kMixKnob, 26, 0),
       kButtonLeft,
       {},
       kEffect,
       {0.5f},
       "   50",
       [](Shown& s) { s.knobImages[kMixKnob] = 13; }},
      {"OUTPUT knob in the dead zone left of straight down",
       onKnob(kOutputKnob, 10, 50),
       kButtonLeft,
       {},
       kOutLevel,
       {0.0f},
       "   0",
       [](Shown& s) { s.knobImages[kOutputKnob] = 0; }},
      {"a right press on a knob changes nothing",
       onKnob(kOutputKnob, 26, 0),
       kButtonRight,
       {},
       kOutLevel,
       {},
       "   100",
       [](Shown&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openEditor();
    idleAndRefresh();
    instance->takeAutomations();
    driver::press(editor.window, c.at, c.buttons, c.path);
    ASSERT_NO_FATAL_FAILURE(zel::test::expectAutomations(instance->takeAutomations(), c.index, c.automated));
    if (!c.automated.empty()) {
      EXPECT_EQ(instance->getParameter(c.index), c.automated.back());
    }
    EXPECT_EQ(display(c.index), c.display);
    Shown shown;
    c.shows(shown);
    driver::passTime(3 * kTimerPeriod);
    expectShown(shown, "after the press, before any idle");
    idleAndRefresh();
    expectShown(shown, "after an idle");
    closeEditor();
    reopenInstance();
  }
}

// The DCO knob from its minimum to its maximum: a press in the dead zone left of straight down,
// then a drag over the top into the dead zone's right half.
TEST_F(RingwarpEditorTest, DcoKnobDraggedFromBottomLeftToBottomRightSweepsTheReadout) {
  openEditor();
  idleAndRefresh();
  instance->takeAutomations();
  click(onKnob(kDcoKnob, 20, 50));
  auto automations = instance->takeAutomations();
  ASSERT_EQ(automations.size(), 1u) << describeAutomations(automations);
  EXPECT_EQ(automations[0].index, kDcoFreq);
  EXPECT_EQ(automations[0].value, 0.0f);
  driver::passTime(3 * kTimerPeriod);
  Shown shown;
  shown.knobImages[kDcoKnob] = 0;
  shown.readouts[0] = 100.0f;
  expectShown(shown, "at the bottom left");

  driver::press(editor.window, onKnob(kDcoKnob, 20, 50), kButtonLeft,
                {{kButtonLeft, onKnob(kDcoKnob, 4, 10)},
                 {kButtonLeft, onKnob(kDcoKnob, 26, -20)},
                 {kButtonLeft, onKnob(kDcoKnob, 60, 20)},
                 {kButtonLeft, onKnob(kDcoKnob, 32, 50)}});
  automations = instance->takeAutomations();
  ASSERT_GE(automations.size(), 3u) << describeAutomations(automations);
  for (size_t i = 1; i < automations.size(); ++i) {
    EXPECT_EQ(automations[i].index, kDcoFreq);
    EXPECT_GT(automations[i].value, automations[i - 1].value)
        << "clockwise grows, " << describeAutomations(automations);
  }
  EXPECT_EQ(automations.back().value, 1.0f);
  EXPECT_EQ(instance->getParameter(kDcoFreq), 1.0f);
  EXPECT_EQ(display(kDcoFreq), "   7500");
  driver::passTime(3 * kTimerPeriod);
  shown.knobImages[kDcoKnob] = 27;
  shown.readouts[0] = 7500.0f;
  expectShown(shown, "at the bottom right");
}

// Changes from the host (automation, a program switch) reach the widgets and the read-outs at the
// next idle, not before; what the widgets show is not stored back.
TEST_F(RingwarpEditorTest, HostChangesReachTheWidgetsAtTheNextIdle) {
  struct Case {
    const char* what;
    std::function<void(zel::host::PluginInstance&)> change;
    std::function<void(Shown&)> shows;
  };
  const Case cases[] = {
      {"every parameter",
       [](zel::host::PluginInstance& i) {
         i.setParameter(kDcoFreq, 0.25f);
         i.setParameter(kLfoRange, 0.7f);
         i.setParameter(kLfoFreq, 0.5f);
         i.setParameter(kLfoWaveform, 0.45f);  // between two buttons: the third
         i.setParameter(kEnableLfo, 0.5f);     // not above 0.5: off
         i.setParameter(kFmToDco, 0.35f);
         i.setParameter(kInLevel, 0.0f);
         i.setParameter(kEffect, 0.5f);
         i.setParameter(kOutLevel, 0.75f);
         i.setParameter(kMode, 0.9f);
         i.setParameter(kDcoRange, 1.0f);
       },
       [](Shown& s) {
         s.knobImages[kDcoKnob] = 6;
         s.knobImages[kLfoKnob] = 13;
         s.knobImages[kDepthKnob] = 9;
         s.knobImages[kInputKnob] = 0;
         s.knobImages[kMixKnob] = 13;
         s.knobImages[kOutputKnob] = 20;
         s.lfoRange = 4;
         s.waveform = 2;
         s.lfoSwitch = 0;
         s.mode = 1;
         s.dcoRange = 1;
         // 0.25 × 14990 + 10 = 3757.5, shown whole; 0.5 × 9 + 1; 0.35 × 15000 = 5249.99.
         s.readouts[0] = 3757.0f;
         s.readouts[1] = 5.5f;
         s.readouts[2] = 5249.0f;
       }},
      {"a depth below 1 Hz is shown whole too", [](zel::host::PluginInstance& i) { i.setParameter(kFmToDco, 0.0001f); },
       [](Shown& s) {
         s.knobImages[kDepthKnob] = 0;
         s.readouts[2] = 0.0f;
       }},
      {"program 4", [](zel::host::PluginInstance& i) { i.setProgram(4); }, showsProgram4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openEditor();
    idleAndRefresh();
    instance->takeAutomations();
    c.change(*instance);
    driver::passTime(3 * kTimerPeriod);
    expectShown(Shown{}, "before the idle");
    idleAndRefresh();
    Shown shown;
    c.shows(shown);
    expectShown(shown, "after the idle");
    EXPECT_TRUE(instance->takeAutomations().empty()) << "the editor tells the host nothing of the host's changes";
    closeEditor();
    reopenInstance();
  }
  openEditor();
  instance->setParameter(kLfoWaveform, 0.45f);
  idleAndRefresh();
  EXPECT_EQ(instance->getParameter(kLfoWaveform), 0.45f) << "a shown value is not stored back";
}

// The panel, its widgets and its bitmaps go with each close (or with the window, at the next
// open); an idle without a panel touches none of them, and the next open shows what changed.
TEST_F(RingwarpEditorTest, OpenAndCloseCyclesLeaveNothingBehind) {
  instance->setParameter(kDcoRange, 1.0f);
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorIdle), 0) << "idle before the first open";
  const int32_t windowsBefore = driver::liveObjects(driver::ObjectKind::window);
  const int32_t bitmapsBefore = driver::liveObjects(driver::ObjectKind::bitmap);
  const int32_t contextsBefore = driver::liveObjects(driver::ObjectKind::context);
  const int32_t fontsBefore = driver::liveObjects(driver::ObjectKind::font);
  Shown shown;
  shown.dcoRange = 1;
  shown.readouts[0] = 7505.0f;
  shown.readouts[2] = 1500.0f;
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    openEditor();
    idleAndRefresh();
    expectShown(shown, "opened");
    closeEditor();
    // Counted by the headless world only (the real one returns -1 throughout).
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::window), windowsBefore);
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::bitmap), bitmapsBefore);
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::context), contextsBefore);
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::font), fontsBefore);
    instance->setParameter(kMode, cycle % 2 == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(instance->dispatch(zel::kRequestEditorIdle), 0) << "idle after the close";
    shown.mode = cycle % 2 == 0 ? 1 : 0;
  }
  // A host that takes its window away without closing the editor, and idles on.
  openEditor();
  editor.dropWindow();
  instance->setParameter(kLfoWaveform, 1.0f);
  instance->dispatch(zel::kRequestEditorIdle);
  openEditor();
  idleAndRefresh();
  shown.waveform = 4;
  expectShown(shown, "opened after the window went away");
  zel::test::expectEditorRect(*instance, kWidth, kHeight);
  closeEditor();
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::bitmap), bitmapsBefore);
}

}  // namespace
