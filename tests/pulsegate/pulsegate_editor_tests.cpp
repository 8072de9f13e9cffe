// Pulsegate's editor as a host meets it: the built library's editor opened in a window of the
// host on whichever window system the build has (headless natively, the real one under Wine),
// pressed with the driver (a scripted mouse natively, real input on Windows), checked on the
// parameters, on what the host was told (opcode 0), and on the pixels. The expected panel is put
// together from the library's own bitmap files, picture by picture, at the widgets' places.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/aeffect.h"
#include "platform/window_driver.h"
#include "pulsegate/pulsegate_layout.h"
#include "tests/pulsegate/pulsegate_fixture.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/editor_window.h"
#include "tests/support/test_support.h"

namespace {

namespace driver = zel::platform::driver;
using zel::platform::Image;
using zel::platform::kButtonLeft;
using zel::platform::kButtonRight;
using zel::platform::Point;
using zel::platform::driver::PointerMoment;

namespace layout = pulsegate::layout;

constexpr int32_t kWidth = layout::kWidth;
constexpr int32_t kHeight = layout::kHeight;
constexpr uint32_t kTimerPeriod = zel::test::EditorWindow::kTimerPeriod;
using pulsegate_test::kTempo;

// Where each widget is, from the editor's layout, and which bitmap it shows.
using zel::test::Place;
using zel::test::place;
constexpr Place kKnobs[4] = {
    place(layout::kInputKnob, layout::kInputKnobStrip), place(layout::kIntensityKnob, layout::kIntensityKnobStrip),
    place(layout::kMixKnob, layout::kMixKnobStrip), place(layout::kOutputKnob, layout::kOutputKnobStrip)};
constexpr Place kWaveform = place(layout::kWaveformRow, layout::kWaveformStrip);
constexpr Place kResolution = place(layout::kResolutionRow, layout::kResolutionStrip);
constexpr Place kStereo = place(layout::kStereoSwitch, layout::kStereoStrip);
constexpr const int32_t (&kDigitX)[layout::kDigits] = layout::kDigitX;
constexpr int32_t kDigitY = layout::kDigitTop, kDigitWidth = layout::kDigitWidth, kDigitHeight = layout::kDigitHeight;
constexpr int32_t kDigitStrip = layout::kDigitStrip;
constexpr int32_t kUpTop = layout::kUpTop, kDownTop = layout::kDownTop, kStepWidth = layout::kStepWidth,
                  kStepHeight = layout::kStepHeight;
constexpr int32_t kUpStrip = layout::kUpButtonStrip, kDownStrip = layout::kDownButtonStrip;

// The middle of the step button under digit i.
Point stepButton(bool up, int32_t digit) { return Point{kDigitX[digit] + 3, (up ? kUpTop : kDownTop) + 4}; }

const Image& bitmap(int32_t number) { return zel::test::artworkBitmap("pulsegate", number); }
using zel::test::pastePicture;

// What the panel shows: the picture of each widget. The defaults are factory program 0.
struct Shown {
  int32_t knobImages[4] = {22, 26, 26, 26};  // input 0.85, intensity, mix and output 1
  int32_t waveformPicture = 1;               // SINE
  int32_t resolutionPicture = 0;             // 1/1 note
  bool stereoOn = false;
  std::string digits = "080000";
};

Image expectedPanel(const Shown& shown) {
  Image panel(kWidth, kHeight);
  pastePicture(panel, bitmap(layout::kBackdrop), 0, 0, kWidth, kHeight, 0, 0);
  for (int k = 0; k < 4; ++k) {
    const Place& p = kKnobs[k];
    pastePicture(panel, bitmap(p.bitmap), 0, shown.knobImages[k] * p.height, p.width, p.height, p.left, p.top);
  }
  for (const auto& [p, picture] : {std::pair{kWaveform, shown.waveformPicture},
                                   {kResolution, shown.resolutionPicture},
                                   {kStereo, shown.stereoOn ? 1 : 0}})
    pastePicture(panel, bitmap(p.bitmap), 0, picture * p.height, p.width, p.height, p.left, p.top);
  for (int i = 0; i < 6; ++i) {
    const int32_t digit = shown.digits.at(static_cast<size_t>(i)) - '0';
    pastePicture(panel, bitmap(kDigitStrip), digit * kDigitWidth, 0, kDigitWidth, kDigitHeight, kDigitX[i], kDigitY);
    pastePicture(panel, bitmap(kUpStrip), 0, 0, kStepWidth, kStepHeight, kDigitX[i] - 2, kUpTop);
    pastePicture(panel, bitmap(kDownStrip), 0, 0, kStepWidth, kStepHeight, kDigitX[i] - 2, kDownTop);
  }
  return panel;
}

using zel::test::describeAutomations;
using zel::test::pictureDifferences;

class PulsegateEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = zel::test::openInstance(zel::test::pluginPath("pulsegate"));
    ASSERT_TRUE(instance);
  }

  void TearDown() override {
    if (editor.isOpen()) editor.close();
    instance.reset();
  }

  void openEditor() { editor.open(*instance, kWidth, kHeight, "Pulsegate"); }
  void closeEditor() { editor.close(); }
  void idleAndRefresh() { editor.idleAndRefresh(); }

  // A press at the point and a release there.
  void click(Point at, uint32_t buttons = kButtonLeft) { driver::press(editor.window, at, buttons, {}); }

  void expectShown(const Shown& shown, const std::string& when) {
    EXPECT_EQ(pictureDifferences(driver::readPixels(editor.window), expectedPanel(shown)), "") << when;
  }

  std::unique_ptr<zel::host::PluginInstance> instance;
  zel::test::EditorWindow editor;
};

TEST_F(PulsegateEditorTest, OpensOnTheCurrentProgram) {
  struct Case {
    int32_t program;
    Shown shown;
  };
  Shown square;
  square.waveformPicture = 0;
  Shown sawUp;
  sawUp.waveformPicture = 3;
  sawUp.digits = "120000";
  Shown fast;
  fast.digits = "160000";
  for (const Case& c : {Case{0, Shown{}}, Case{2, fast}, Case{3, square}, Case{4, sawUp}}) {
    SCOPED_TRACE("program " + std::to_string(c.program));
    instance->setProgram(c.program);
    openEditor();
    expectShown(c.shown, "as opened");
    if (c.program == 0) {
      // The panel as this window system draws it, to look at: <build>/tests/scratch/<test>/panel.png.
      std::string error;
      EXPECT_TRUE(zel::platform::writePng(zel::test::scratchDirectory() + "/panel.png",
                                          driver::readPixels(editor.window), error))
          << error;
    }
    idleAndRefresh();
    expectShown(c.shown, "after an idle");
    closeEditor();
  }
}

// A step sets parameter 8 on the effect and nothing else: no automation reaches the host, and
// parameter 0 (the normalised tempo) keeps its value.
TEST_F(PulsegateEditorTest, StepButtonsStepTheTempoWithoutTellingTheHost) {
  struct Case {
    const char* what;
    int32_t start;
    bool up;
    int32_t digit;
    uint32_t buttons;
    int32_t tempo;
    const char* digits;
  };
  const Case cases[] = {
      {"up under the second digit", 80000, true, 1, kButtonLeft, 90000, "090000"},
      {"up under the first digit, beyond the display's top", 180000, true, 0, kButtonLeft, 280000, "250000"},
      {"down under the last digit", 80000, false, 5, kButtonLeft, 79999, "079999"},
      {"down under the first digit, below the display's bottom", 80000, false, 0, kButtonLeft, -20000, "050000"},
      {"up under the fifth digit, carrying", 99995, true, 4, kButtonLeft, 100005, "100005"},
      {"up under the fourth digit with the right button", 80000, true, 3, kButtonRight, 80100, "080100"},
      {"down under the third digit with the right button", 140000, false, 2, kButtonRight, 139000, "139000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    instance->setParameter(kTempo, static_cast<float>(c.start));
    const float bpm = instance->getParameter(0);
    openEditor();
    idleAndRefresh();
    instance->takeAutomations();
    click(stepButton(c.up, c.digit), c.buttons);
    const auto automations = instance->takeAutomations();
    EXPECT_TRUE(automations.empty()) << describeAutomations(automations);
    EXPECT_EQ(instance->getParameter(kTempo), static_cast<float>(c.tempo));
    EXPECT_EQ(instance->getParameter(0), bpm);
    idleAndRefresh();
    Shown shown;
    shown.digits = c.digits;
    expectShown(shown, "after the step");
    EXPECT_EQ(instance->getParameter(kTempo), static_cast<float>(c.tempo)) << "the display's limit stays its own";
    closeEditor();
  }
}

TEST_F(PulsegateEditorTest, EachPressMakesOneStepFromTheNumberShown) {
  openEditor();
  for (int press = 1; press <= 3; ++press) click(stepButton(true, 2));
  EXPECT_EQ(instance->getParameter(kTempo), 83000.0f);
  // Beyond the top the display keeps 250000 as its own number, and the next step starts there,
  // while the effect was given the unlimited sum.
  instance->setParameter(kTempo, 180000.0f);
  idleAndRefresh();
  click(stepButton(true, 0));
  EXPECT_EQ(instance->getParameter(kTempo), 280000.0f);
  idleAndRefresh();
  Shown shown;
  shown.digits = "250000";
  expectShown(shown, "at the top");
  click(stepButton(false, 0));
  EXPECT_EQ(instance->getParameter(kTempo), 150000.0f);
  idleAndRefresh();
  shown.digits = "150000";
  expectShown(shown, "one step down from the top");
  EXPECT_TRUE(instance->takeAutomations().empty());
}

TEST_F(PulsegateEditorTest, HostTempoChangesReachTheDigitsAtTheNextIdle) {
  struct Case {
    const char* what;
    std::function<void(zel::host::PluginInstance&)> change;
    const char* digits;
  };
  const Case cases[] = {
      {"parameter 8 set", [](zel::host::PluginInstance& i) { i.setParameter(kTempo, 123456.0f); }, "123456"},
      {"a fraction, truncated", [](zel::host::PluginInstance& i) { i.setParameter(kTempo, 99999.9f); }, "099999"},
      {"above the top", [](zel::host::PluginInstance& i) { i.setParameter(kTempo, 300000.0f); }, "250000"},
      {"below the bottom", [](zel::host::PluginInstance& i) { i.setParameter(kTempo, 10000.0f); }, "050000"},
      {"program 1", [](zel::host::PluginInstance& i) { i.setProgram(1); }, "140000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    instance->setProgram(0);
    instance->setParameter(kTempo, 80000.0f);
    openEditor();
    idleAndRefresh();
    c.change(*instance);
    driver::passTime(3 * kTimerPeriod);
    expectShown(Shown{}, "before the idle");
    idleAndRefresh();
    Shown shown;
    shown.digits = c.digits;
    expectShown(shown, "after the idle");
    closeEditor();
  }
}

// Every other control sets its parameter through the host's automation and shows its picture.
TEST_F(PulsegateEditorTest, KnobsSelectorsAndTheSwitchMoveTheirParameters) {
  struct Case {
    const char* what;
    Point at;
    uint32_t buttons;
    std::vector<PointerMoment> path;
    int32_t index;
    std::vector<float> automated;
    float value;
    std::function<void(Shown&)> shows;
  };
  const Case cases[] = {
      {"input knob straight up", {47, 37}, kButtonLeft, {}, 1, {0.5f}, 0.5f, [](Shown& s) { s.knobImages[0] = 13; }},
      {"intensity knob to the right, right button",
       {319, 62},
       kButtonRight,
       {},
       2,
       {0.8333333f},
       0.8333333f,
       [](Shown& s) { s.knobImages[1] = 21; }},
      {"mix knob dragged from bottom left over the top to the right",
       {284, 168},
       kButtonLeft,
       {{kButtonLeft, {294, 120}}, {kButtonLeft, {319, 145}}},
       3,
       {0.0f, 0.5f, 0.8333333f},
       0.8333333f,
       [](Shown& s) { s.knobImages[2] = 21; }},
      {"output knob to the left",
       {351, 62},
       kButtonLeft,
       {},
       4,
       {0.16666663f},
       0.16666663f,
       [](Shown& s) { s.knobImages[3] = 4; }},
      {"first waveform at its last column",
       {123, 57},
       kButtonLeft,
       {},
       5,
       {0.25f},
       0.25f,
       [](Shown& s) { s.waveformPicture = 0; }},
      {"the lit waveform again: no change", {124, 57}, kButtonLeft, {}, 5, {}, 0.5f, [](Shown&) {}},
      {"last waveform, right button",
       {181, 57},
       kButtonRight,
       {},
       5,
       {1.0f},
       1.0f,
       [](Shown& s) { s.waveformPicture = 3; }},
      {"dragged across the waveforms to the third",
       {104, 57},
       kButtonLeft,
       {{kButtonLeft, {150, 60}}},
       5,
       {0.25f, 0.75f},
       0.75f,
       [](Shown& s) { s.waveformPicture = 2; }},
      {"first resolution at its last column", {160, 129}, kButtonLeft, {}, 6, {0.2f}, 0.2f, [](Shown&) {}},
      {"second resolution at its first column",
       {161, 129},
       kButtonLeft,
       {},
       6,
       {0.4f},
       0.4f,
       [](Shown& s) { s.resolutionPicture = 1; }},
      {"resolution at the right edge",
       {228, 129},
       kButtonLeft,
       {},
       6,
       {1.0f},
       1.0f,
       [](Shown& s) { s.resolutionPicture = 4; }},
      {"stereo switch", {211, 58}, kButtonLeft, {}, 7, {1.0f}, 1.0f, [](Shown& s) { s.stereoOn = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openEditor();
    idleAndRefresh();
    instance->takeAutomations();
    driver::press(editor.window, c.at, c.buttons, c.path);
    ASSERT_NO_FATAL_FAILURE(zel::test::expectAutomations(instance->takeAutomations(), c.index, c.automated));
    EXPECT_FLOAT_EQ(instance->getParameter(c.index), c.value);
    EXPECT_EQ(instance->getParameter(kTempo), 80000.0f);
    idleAndRefresh();
    Shown shown;
    c.shows(shown);
    expectShown(shown, "after the press");
    closeEditor();
    instance = zel::test::openInstance(zel::test::pluginPath("pulsegate"));  // factory values again
    ASSERT_TRUE(instance);
  }
}

TEST_F(PulsegateEditorTest, SwitchPressedTwiceIsOffAgain) {
  openEditor();
  instance->takeAutomations();
  // The second press away from the first, so that the two make no double click.
  click(Point{kStereo.left + 5, kStereo.top + 5});
  click(Point{kStereo.left + 24, kStereo.top + 20});
  const auto automations = instance->takeAutomations();
  ASSERT_EQ(automations.size(), 2u) << describeAutomations(automations);
  EXPECT_EQ(automations[0].value, 1.0f);
  EXPECT_EQ(automations[1].value, 0.0f);
  EXPECT_EQ(instance->getParameter(7), 0.0f);
  idleAndRefresh();
  expectShown(Shown{}, "off again");
}

// Host changes of the other parameters reach their widgets at the next idle as well.
TEST_F(PulsegateEditorTest, HostChangesOfTheOtherParametersShowAfterTheIdle) {
  openEditor();
  idleAndRefresh();
  instance->setParameter(1, 0.0f);
  instance->setParameter(2, 0.5f);
  instance->setParameter(5, 0.45f);  // between two thresholds: the second waveform's picture
  instance->setParameter(6, 0.7f);
  instance->setParameter(7, 1.0f);
  driver::passTime(3 * kTimerPeriod);
  expectShown(Shown{}, "before the idle");
  idleAndRefresh();
  Shown shown;
  shown.knobImages[0] = 0;
  shown.knobImages[1] = 13;
  shown.waveformPicture = 1;
  shown.resolutionPicture = 3;
  shown.stereoOn = true;
  expectShown(shown, "after the idle");
  EXPECT_FLOAT_EQ(instance->getParameter(5), 0.45f) << "a shown value is not stored back";
}

// The panel, its widgets and its bitmaps go with each close (or with the window, at the next
// open); an idle without a panel touches none of them, and the next open shows what changed.
TEST_F(PulsegateEditorTest, OpenAndCloseCyclesLeaveNothingBehind) {
  instance->setParameter(2, 0.5f);
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorIdle), 0) << "idle before the first open";
  const int32_t windowsBefore = driver::liveObjects(driver::ObjectKind::window);
  const int32_t bitmapsBefore = driver::liveObjects(driver::ObjectKind::bitmap);
  const int32_t contextsBefore = driver::liveObjects(driver::ObjectKind::context);
  Shown shown;
  shown.knobImages[1] = 13;
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    openEditor();
    expectShown(shown, "opened");
    idleAndRefresh();
    closeEditor();
    // Counted by the headless world only (the real one returns -1 throughout).
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::window), windowsBefore);
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::bitmap), bitmapsBefore);
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::context), contextsBefore);
    instance->setParameter(7, cycle % 2 == 0 ? 1.0f : 0.0f);
    instance->dispatch(zel::kRequestEditorIdle);
    shown.stereoOn = cycle % 2 == 0;
  }
  // A host that takes its window away without closing the editor, and idles on.
  openEditor();
  editor.dropWindow();
  instance->setParameter(kTempo, 100000.0f);
  instance->dispatch(zel::kRequestEditorIdle);
  openEditor();
  shown.digits = "100000";
  expectShown(shown, "opened after the window went away");
  zel::test::expectEditorRect(*instance, kWidth, kHeight);
  closeEditor();
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::bitmap), bitmapsBefore);
}

}  // namespace
