// The toolkit as a host meets it: the probe plug-in's editor opened in a window of the host, in
// both toolkit variants, on whichever window system the build has (the headless one natively,
// the real one under Wine). The panel is read back and compared with the test bitmaps put together
// by hand; presses are made with the driver (scripted natively, real input on Windows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/aeffect.h"
#include "platform/window_driver.h"
#include "tests/support/editor_window.h"
#include "tests/support/test_support.h"
#include "tests/toolkit/panel_model.h"

namespace {

namespace driver = zel::platform::driver;
using zel::platform::Image;
using zel::platform::kButtonLeft;
using zel::platform::kButtonRight;
using zel::platform::Point;
using namespace toolkit_probe;

constexpr uint32_t kTimerPeriod = zel::test::EditorWindow::kTimerPeriod;

using zel::test::describeAutomations;

class ProbeEditorTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    instance = zel::test::openInstance(zel::test::fixturePath("toolkit_probe_" + GetParam()));
    ASSERT_TRUE(instance);
  }

  void TearDown() override {
    if (editor.isOpen()) editor.close();
    instance.reset();
  }

  bool ringwarpBuild() const { return GetParam() == "ringwarp"; }

  void openEditor() { editor.open(*instance, kEditorWidth, kEditorHeight, "toolkit probe"); }
  void closeEditor() { editor.close(); }
  void idleAndRefresh() { editor.idleAndRefresh(); }

  float counter(int32_t index) { return instance->getParameter(index); }

  // A press at the point and a release there, with nothing in between.
  void click(Point at, uint32_t buttons = kButtonLeft) { driver::press(editor.window, at, buttons, {}); }

  void expectPanel(const Pictures& pictures, const char* when) {
    const Image shown = driver::readPixels(editor.window);
    const Difference difference = compare(shown, expectedPanel(pictures));
    EXPECT_EQ(difference.count, 0) << when << ": " << difference.describe();
  }

  std::unique_ptr<zel::host::PluginInstance> instance;
  zel::test::EditorWindow editor;
};

// The values of the first test and the pictures they stand for.
void setStartValues(zel::host::PluginInstance& instance) {
  instance.setParameter(kKnob, 0.5f);    // image 4 of 10
  instance.setParameter(kColumn, 0.5f);  // the middle button
  instance.setParameter(kRow, 0.6f);     // the third button
  instance.setParameter(kToggle, 1.0f);
  instance.setParameter(kPulse, 0.0f);
  instance.setParameter(kDigits, 0.375f);    // 125000
  instance.setParameter(kHandleKnob, 0.5f);  // handle straight up
  instance.setParameter(kFader, 0.25f);      // handle top at 10 + 0.75 × 72
  instance.setParameter(kValueText, 0.42f);
}

Pictures startPictures() {
  Pictures p;
  p.knobImage = 4;
  p.columnPicture = 1;
  p.rowPicture = 2;
  p.toggleOn = true;
  p.pulseOn = false;
  const int32_t digits[kDigitCount] = {1, 2, 5, 0, 0, 0};
  std::copy(std::begin(digits), std::end(digits), p.digits);
  p.handleX = kHandleKnobBox.left + 15;  // r = (40 − 2 × 5) / 2 = 15 on the circle's top
  p.handleY = kHandleKnobBox.top;
  p.faderTop = 64;
  p.meterImage = 2;  // 0.5 × 12 × 4 = row 24
  return p;
}

TEST_P(ProbeEditorTest, PaintsEveryWidgetFromItsBitmaps) {
  setStartValues(*instance);
  openEditor();
  idleAndRefresh();
  expectPanel(startPictures(), "after the first update");

  const Image shown = driver::readPixels(editor.window);
  // The panel as this window system draws it, to look at: <build>/tests/scratch/<test>/panel.png.
  std::string error;
  EXPECT_TRUE(zel::platform::writePng(zel::test::scratchDirectory() + "/panel.png", shown, error)) << error;
  // The read-out says 500 Hz in its colour over the backdrop, with the darker shadow.
  EXPECT_GT(pixelsNear(shown, kFrequencyBox, zel::platform::pixelOf(90, 210, 210), 40), 8);
  EXPECT_GT(pixelsNear(shown, kFrequencyBox, zel::platform::pixelOf(0, 110, 110), 40), 8);
  // The value text fills its box and writes the value in its ink.
  const uint32_t background = zel::platform::pixelOf(30, 30, 60);
  EXPECT_EQ(shown.at(kValueTextBox.left, kValueTextBox.top), background);
  EXPECT_EQ(shown.at(kValueTextBox.right - 1, kValueTextBox.bottom - 1), background);
  EXPECT_GT(pixelsNear(shown, kValueTextBox, zel::platform::pixelOf(250, 240, 100), 60), 8);
}

// An editor whose bitmaps could not be made (its table of bitmaps is full) draws nothing where its
// widgets are, through paints, updates, timer refreshes, presses and a drag, and crashes nothing.
TEST_P(ProbeEditorTest, WithoutItsBitmapsTheWidgetsDrawNothing) {
  setStartValues(*instance);
  instance->setParameter(kWithholdBitmaps, 1.0f);
  openEditor();
  idleAndRefresh();
  for (const Box& box : {kKnobBox, kColumnBox, kRowBox, kToggleBox, kPulseBox, kHandleKnobBox, kFaderBox, kTwoStateBox,
                         kStepBox, kOwnButtonBox})
    click(Point{box.left + box.width() / 2, box.top + box.height() / 2});
  driver::press(editor.window, Point{kKnobBox.left + 5, kKnobBox.top + 35}, kButtonLeft,
                {{kButtonLeft, Point{kKnobBox.left + 20, kKnobBox.top}},
                 {kButtonLeft, Point{kKnobBox.right, kKnobBox.top + 30}}});
  instance->setParameter(kKnob, 0.9f);
  instance->setParameter(kDigits, 0.8f);
  idleAndRefresh();
  driver::paint(editor.window);

  const Image shown = driver::readPixels(editor.window);
  // What the window shows where nothing is drawn: the bottom-right corner lies outside every widget.
  const uint32_t empty = shown.at(kEditorWidth - 1, kEditorHeight - 1);
  const Box digits{kDigitX[0], kDigitY, kDigitX[kDigitCount - 1] + kDigitWidth, kDigitY + kDigitHeight};
  for (const Box& box :
       {kKnobBox, kColumnBox, kRowBox, kToggleBox, kPulseBox, kFrequencyBox, digits, kHandleKnobBox, kFaderBox,
        kTwoStateBox, kStepBox, kMeterBox, kOwnButtonBox, kOutsideButtonBox, kWhiteKeyedBox, kGradientBox}) {
    const int32_t drawn = box.width() * box.height() - pixelsNear(shown, box, empty, 0);
    EXPECT_EQ(drawn, 0) << "pixels drawn in the box at " << box.left << ", " << box.top;
  }
}

TEST_P(ProbeEditorTest, TimerRepaintsWidgetsWhoseValueChanged) {
  setStartValues(*instance);
  openEditor();
  idleAndRefresh();
  // Something else covers the knob and the row selector; only a changed value repaints.
  const Image cover(40, 40, 0x123456u);
  driver::writePixels(editor.window, cover, Point{kKnobBox.left, kKnobBox.top});
  driver::writePixels(editor.window, Image(kRowBox.width(), kRowBox.height(), 0x123456u),
                      Point{kRowBox.left, kRowBox.top});
  instance->setParameter(kRow, 0.9f);
  instance->setParameter(kKnob, 0.5f);  // the value it showed
  instance->dispatch(zel::kRequestEditorIdle);
  EXPECT_EQ(driver::readPixels(editor.window).at(kRowBox.left + 10, kRowBox.top + 10), 0x123456u)
      << "a stored value is not drawn before the timer";
  driver::passTime(3 * kTimerPeriod);
  const Image shown = driver::readPixels(editor.window);
  Pictures expected = startPictures();
  expected.rowPicture = 3;
  Expectation e = expectedPanel(expected);
  for (int32_t y = kKnobBox.top; y < kKnobBox.bottom; ++y)
    for (int32_t x = kKnobBox.left; x < kKnobBox.right; ++x) e.image.at(x, y) = 0x123456u;
  const Difference difference = compare(shown, e);
  EXPECT_EQ(difference.count, 0) << difference.describe();
}

TEST_P(ProbeEditorTest, KnobFollowsAPressAndDragToItsEnd) {
  openEditor();
  instance->takeAutomations();
  // Straight above the centre (30, 30), then far right of it outside the knob, then far below.
  driver::press(editor.window, Point{30, 10}, kButtonLeft,
                {{kButtonLeft, Point{90, 30}}, {kButtonLeft, Point{30, 100}}});
  const auto automations = instance->takeAutomations();
  ASSERT_EQ(automations.size(), 3u) << describeAutomations(automations);
  EXPECT_EQ(automations[0].index, kKnob);
  EXPECT_FLOAT_EQ(automations[0].value, 0.5f);
  EXPECT_FLOAT_EQ(automations[1].value, 0.8333333f);
  EXPECT_FLOAT_EQ(automations[2].value, 1.0f);
  EXPECT_FLOAT_EQ(instance->getParameter(kKnob), 1.0f);
  idleAndRefresh();
  Pictures expected;
  expected.knobImage = kKnobImages - 1;
  expected.meterImage = kMeterImages - 1;
  expected.faderTop = kFaderLower;
  expectPanel(expected, "after the drag");
}

TEST_P(ProbeEditorTest, RightPressOnAKnobDependsOnTheBuild) {
  openEditor();
  instance->takeAutomations();
  click(Point{30, 10}, kButtonRight);
  const auto automations = instance->takeAutomations();
  if (ringwarpBuild()) {
    EXPECT_TRUE(automations.empty());
    EXPECT_EQ(instance->getParameter(kKnob), 0.0f);
  } else {
    ASSERT_EQ(automations.size(), 1u);
    EXPECT_FLOAT_EQ(automations[0].value, 0.5f);
    EXPECT_FLOAT_EQ(instance->getParameter(kKnob), 0.5f);
  }
}

TEST_P(ProbeEditorTest, SelectorsAndButtonsSetTheirParameters) {
  openEditor();
  instance->takeAutomations();
  click(Point{kColumnBox.left + 10, kColumnBox.top + 50});  // the third button
  click(Point{kRowBox.left + 45, kRowBox.top + 5});         // 45 ≤ trunc(80 × 0.75): the third button
  click(Point{kToggleBox.left + 5, kToggleBox.top + 5});
  click(Point{kPulseBox.left + 5, kPulseBox.top + 5});
  const auto automations = instance->takeAutomations();
  const std::vector<std::pair<int32_t, float>> expected{
      {kColumn, 1.0f}, {kRow, 0.75f}, {kToggle, 1.0f}, {kPulse, 1.0f}, {kPulse, 0.0f}};
  ASSERT_EQ(automations.size(), expected.size()) << describeAutomations(automations);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(automations[i].index, expected[i].first) << "automation " << i;
    EXPECT_FLOAT_EQ(automations[i].value, expected[i].second) << "automation " << i;
  }
  idleAndRefresh();
  Pictures pictures;
  pictures.columnPicture = 2;
  pictures.rowPicture = 2;
  pictures.toggleOn = true;
  expectPanel(pictures, "after the presses");
}

TEST_P(ProbeEditorTest, WidgetsOfTheEditorsOwnReachNeitherEffectNorHost) {
  openEditor();
  instance->takeAutomations();
  const float updatesBefore = counter(kUpdatesCounter);
  click(Point{kOwnButtonBox.left + 5, kOwnButtonBox.top + 5});  // index 12 of a nine-parameter effect
  EXPECT_TRUE(instance->takeAutomations().empty());
  const float updatesAfterOwn = counter(kUpdatesCounter);
  EXPECT_GT(updatesAfterOwn, updatesBefore) << "index 12 runs the editor's update";
  click(Point{kOutsideButtonBox.left + 5, kOutsideButtonBox.top + 5});  // index 21
  EXPECT_TRUE(instance->takeAutomations().empty());
  EXPECT_EQ(counter(kUpdatesCounter), updatesAfterOwn) << "index 21 is ignored";
  for (int32_t i = 0; i < kParameters; ++i) EXPECT_EQ(instance->getParameter(i), 0.0f) << "parameter " << i;
  driver::passTime(3 * kTimerPeriod);
  Pictures pictures;
  pictures.ownButtonOn = true;
  pictures.outsideButtonOn = true;
  expectPanel(pictures, "both buttons toggled on");
}

TEST_P(ProbeEditorTest, OpenAndCloseCyclesLeaveNothingBehind) {
  const int32_t windowsBefore = driver::liveObjects(driver::ObjectKind::window);
  const int32_t bitmapsBefore = driver::liveObjects(driver::ObjectKind::bitmap);
  for (int cycle = 0; cycle < 3; ++cycle) {
    openEditor();
    EXPECT_EQ(counter(kClassUsesCounter), 1.0f);
    EXPECT_EQ(counter(kPanelCounter), 1.0f);
    EXPECT_EQ(counter(kWidgetCounter), static_cast<float>(kWidgetCount));
    idleAndRefresh();
    closeEditor();
    EXPECT_EQ(counter(kClassUsesCounter), 0.0f);
    EXPECT_EQ(counter(kPanelCounter), 0.0f);
    // Counted by the headless world only.
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::window), windowsBefore);
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::bitmap), bitmapsBefore);
  }
  // A host that takes its window away without closing the editor first: the next open releases
  // what the panel left, and so does the editor's end.
  openEditor();
  editor.dropWindow();
  EXPECT_EQ(counter(kClassUsesCounter), 1.0f) << "kept until the next open";
  openEditor();
  EXPECT_EQ(counter(kClassUsesCounter), 1.0f);
  editor.dropWindow();
  instance->close();
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::bitmap), bitmapsBefore);
}

TEST_P(ProbeEditorTest, TwoEditorsOfOneLibraryShareTheWindowClass) {
  openEditor();
  auto second = zel::test::openInstance(zel::test::fixturePath("toolkit_probe_" + GetParam()));
  const zel::platform::Window secondHost = driver::createHostWindow(kEditorWidth, kEditorHeight, "second probe");
  ASSERT_EQ(second->dispatch(zel::kRequestEditorOpen, 0, 0, secondHost), 1);
  EXPECT_EQ(counter(kClassUsesCounter), 2.0f);
  second->dispatch(zel::kRequestEditorClose);
  EXPECT_EQ(counter(kClassUsesCounter), 1.0f);
  driver::destroyHostWindow(secondHost);
  second->close();
}

INSTANTIATE_TEST_SUITE_P(Toolkit, ProbeEditorTest, ::testing::Values("ringwarp", "pulsegate"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
