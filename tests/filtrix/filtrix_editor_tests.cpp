// The Filtrix editor as a host meets it: the built library's editor opened in a window of the
// host's, on whichever window system the build has (the headless one natively, the real one under
// Wine with real input). Presses and drags are made with the driver; what they did is read from
// the parameters, the automations the host was told of (opcode 0) and the window's pixels, which
// are compared with the library's own bitmaps as the build drew them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filtrix/filtrix_layout.h"
#include "framework/aeffect.h"
#include "platform/window_driver.h"
#include "tests/filtrix/filtrix_fixture.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/test_support.h"

namespace {

namespace driver = zel::platform::driver;
using filtrix_test::kBypass;
using filtrix_test::kCutoff;
using filtrix_test::kResonance;
using filtrix_test::kSlope;
using filtrix_test::kType;
using filtrix_test::kVersion;
using zel::host::Automation;
using zel::platform::Image;
using zel::platform::kButtonLeft;
using zel::platform::Point;
using zel::test::describeAutomations;

namespace layout = filtrix::layout;

constexpr int32_t kWidth = layout::kPanelWidth;
constexpr int32_t kHeight = layout::kPanelHeight;

// A rectangle as the editor's layout gives it.
struct Area {
  int32_t top, left, bottom, right;
  Area(int32_t top, int32_t left, int32_t bottom, int32_t right) : top(top), left(left), bottom(bottom), right(right) {}
  Area(const layout::Area& a) : Area(a.top, a.left, a.bottom, a.right) {}  // NOLINT: the layout's areas are these
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The panel's controls as the layout's placement table has them.
bool isKnob(const layout::Place& place) { return place.kind == layout::Kind::knob; }
Area areaOf(int32_t parameter) { return layout::placeOf(parameter)->area; }

Area valueBoxOf(int32_t knob) {
  const Area a = areaOf(knob);
  return {a.top, a.left, a.top + layout::kValueBoxHeight, a.right};
}
Area dialOf(int32_t knob) {
  const Area a = areaOf(knob);
  return {a.bottom - layout::kDialSize, a.left + layout::kDialInset, a.bottom, a.right - layout::kDialInset};
}
Point dialCentre(int32_t knob) {
  const Area dial = dialOf(knob);
  return {dial.left + layout::kDialSize / 2, dial.bottom - layout::kDialSize / 2};
}

// ---- The library's bitmaps, as the build drew them ----------------------------------------

struct Bitmaps {
  const Image& panel;
  const Image& helpPage;
  const Image& led;
  const Image& dots;
};

const Bitmaps& bitmaps() {
  static const Bitmaps loaded{zel::test::artworkBitmap("filtrix", layout::kPanelTrueColour),
                              zel::test::artworkBitmap("filtrix", layout::kHelpPage),
                              zel::test::artworkBitmap("filtrix", layout::kLedBitmap),
                              zel::test::artworkBitmap("filtrix", layout::kDotBitmap)};
  return loaded;
}

// What a masked copy of a 'size' wide frame leaves over the panel at (x, y).
Image maskedOver(const Image& bitmap, int32_t frame, int32_t size, int32_t x, int32_t y) {
  Image result(size, bitmap.height);
  for (int32_t row = 0; row < bitmap.height; ++row)
    for (int32_t column = 0; column < size; ++column)
      result.at(column, row) =
          (bitmaps().panel.at(x + column, y + row) & bitmap.at(column, row)) | bitmap.at(frame * size + column, row);
  return result;
}

// ---- Comparing pixels ----------------------------------------------------------------------

// How many pixels of the area differ from the reference at the same place.
int32_t differences(const Image& shown, const Image& reference, const Area& area) {
  int32_t count = 0;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x)
      if (shown.at(x, y) != reference.at(x, y)) ++count;
  return count;
}

// How many pixels of the area differ from the picture whose top-left corner is at the area's.
int32_t differencesFromPicture(const Image& shown, const Image& picture, int32_t x, int32_t y) {
  int32_t count = 0;
  for (int32_t row = 0; row < picture.height; ++row)
    for (int32_t column = 0; column < picture.width; ++column)
      if (shown.at(x + column, y + row) != picture.at(column, row)) ++count;
  return count;
}

int32_t pixelsOfColour(const Image& shown, const Area& area, uint32_t colour) {
  int32_t count = 0;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x)
      if (shown.at(x, y) == colour) ++count;
  return count;
}

// Pixels close to the value text's lime, as any font renderer leaves some.
int32_t textPixels(const Image& shown, const Area& area) {
  int32_t count = 0;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) {
      const uint32_t p = shown.at(x, y);
      if (zel::platform::pixelRed(p) > 150 && zel::platform::pixelGreen(p) > 200 && zel::platform::pixelBlue(p) < 60)
        ++count;
    }
  return count;
}

// Outside every control area the window shows the panel.
int32_t differencesOutsideControls(const Image& shown) {
  int32_t count = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      bool inControl = false;
      for (const layout::Place& place : layout::kPlaces) inControl = inControl || Area(place.area).contains(x, y);
      if (!inControl && shown.at(x, y) != bitmaps().panel.at(x, y)) ++count;
    }
  return count;
}

constexpr uint32_t kCover = 0x123456u;

// ---- The fixture ---------------------------------------------------------------------------

class FiltrixEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(bitmaps().panel.width, kWidth) << "the panel bitmap cannot be read";
    ASSERT_EQ(bitmaps().helpPage.width, kWidth);
    instance = zel::test::openInstance(zel::test::pluginPath("filtrix"));
    ASSERT_TRUE(instance);
  }

  void TearDown() override {
    if (host != nullptr) closeEditor();
    instance.reset();
  }

  // Opens the editor in a new window of the host's and delivers the paint it posts.
  void openEditor() {
    host = driver::createHostWindow(kWidth, kHeight, "filtrix");
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(instance->dispatch(zel::kRequestEditorOpen, 0, 0, host), 1);
    driver::processMessages();
  }

  // Opened and idled once: every control drawn; nothing told to the host yet; and, on a real
  // display, time for the new windows to reach the screen before anyone presses in them.
  void openAndIdle() {
    openEditor();
    idle();
    letTheWindowAppear();
    instance->takeAutomations();
  }

  void letTheWindowAppear() { driver::passTime(kAppearMilliseconds); }
  static constexpr uint32_t kAppearMilliseconds = 250;

  void closeEditor() {
    instance->dispatch(zel::kRequestEditorClose);
    driver::destroyHostWindow(host);
    host = nullptr;
  }

  void idle() {
    instance->dispatch(zel::kRequestEditorIdle);
    driver::processMessages();
  }

  Image shown() { return driver::readPixels(host); }

  // A press with the left button at the point, through the moments of the path, released where
  // the pointer was last.
  void drag(Point at, const std::vector<Point>& path) {
    std::vector<driver::PointerMoment> moments;
    for (const Point& p : path) moments.push_back({kButtonLeft, p});
    driver::press(host, at, kButtonLeft, moments);
  }
  void click(Point at) { drag(at, {}); }

  void coverWindow() { driver::writePixels(host, Image(kWidth, kHeight, kCover), Point{0, 0}); }

  std::unique_ptr<zel::host::PluginInstance> instance;
  zel::platform::Window host = nullptr;
};

TEST_F(FiltrixEditorTest, TheRectangleIsThePanelsBeforeAndWhileOpen) {
  for (bool open : {false, true}) {
    if (open) openEditor();
    ERect* rect = nullptr;
    EXPECT_EQ(instance->dispatch(zel::kRequestEditorRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, kHeight);
    EXPECT_EQ(rect->right, kWidth);
  }
}

// The posted paint copies the background; the dots, texts and LEDs wait for the host's idle.
TEST_F(FiltrixEditorTest, OpenShowsTheBackgroundAndTheNextIdleTheControls) {
  instance->setParameter(kType, 0.75f);
  instance->setParameter(kResonance, 0.5f);
  openEditor();
  const Image painted = shown();
  EXPECT_EQ(differences(painted, bitmaps().panel, {0, 0, kHeight, kWidth}), 0) << "before the first idle";

  idle();
  const Image drawn = shown();
  std::string error;
  // The panel as this window system draws it, to look at: <build>/tests/scratch/<test>/panel.png.
  EXPECT_TRUE(zel::platform::writePng(zel::test::scratchDirectory() + "/panel.png", drawn, error)) << error;
  EXPECT_EQ(differencesOutsideControls(drawn), 0);
  for (const layout::Place& place : layout::kPlaces) {
    if (isKnob(place)) {
      EXPECT_GT(textPixels(drawn, valueBoxOf(place.parameter)), 5) << "no value text on knob " << place.parameter;
      EXPECT_GT(differences(drawn, bitmaps().panel, dialOf(place.parameter)), 20)
          << "no dot on knob " << place.parameter;
    } else {
      EXPECT_GT(differences(drawn, bitmaps().panel, place.area), 20) << "no lit LED on switch " << place.parameter;
    }
  }
  // Notch, the type's state 3, is lit at the top left of its rectangle; Low (state 0) is not.
  EXPECT_EQ(differencesFromPicture(drawn, maskedOver(bitmaps().led, 1, 16, 212, 24), 212, 24), 0);
  EXPECT_EQ(differences(drawn, bitmaps().panel, {8, 176, 24, 192}), 0);
  EXPECT_TRUE(instance->takeAutomations().empty());
}

// A host that paints its whole window after the open, as hosts do, sees the same: the background
// at once, the controls after the idle.
TEST_F(FiltrixEditorTest, APaintOfTheHostsWindowShowsTheBackground) {
  host = driver::createHostWindow(kWidth, kHeight, "filtrix");
  ASSERT_EQ(instance->dispatch(zel::kRequestEditorOpen, 0, 0, host), 1);
  driver::paint(host);
  EXPECT_EQ(differences(shown(), bitmaps().panel, {0, 0, kHeight, kWidth}), 0) << "after the host's paint";
  idle();
  driver::paint(host);
  idle();
  EXPECT_EQ(differencesOutsideControls(shown()), 0);
  for (const layout::Place& place : layout::kPlaces) {
    if (isKnob(place)) {
      EXPECT_GT(textPixels(shown(), valueBoxOf(place.parameter)), 5) << "no value text on knob " << place.parameter;
    }
  }
}

// At 0.5 a knob's dot sits straight above the dial's centre; Cutoff's dot is the red one.
TEST_F(FiltrixEditorTest, TheDotOfAKnobAtHalfSitsAboveTheCentre) {
  struct Case {
    int32_t knob;
    int32_t frame;  // 1 grey, 2 red
  };
  for (const Case& c : {Case{kCutoff, 2}, Case{kResonance, 1}}) {
    instance->setParameter(c.knob, 0.5f);
    openAndIdle();
    const Area dial = dialOf(c.knob);
    const int32_t x = dial.left + 12;
    const int32_t y = dial.bottom - 30;
    const Image shownNow = shown();
    const Image dot = maskedOver(bitmaps().dots, c.frame, 8, x, y);
    EXPECT_EQ(differencesFromPicture(shownNow, dot, x, y), 0) << "knob " << c.knob;
    // Nothing else of the dial moved.
    Image expected = bitmaps().panel;
    zel::test::pastePicture(expected, dot, 0, 0, 8, 8, x, y);
    EXPECT_EQ(differences(shownNow, expected, dial), 0) << "knob " << c.knob;
    closeEditor();
  }
}

// A press on the value text starts a drag and changes nothing; each step changes the value by
// 0.008 a pixel of the direction that moved more (upward and rightward positive).
TEST_F(FiltrixEditorTest, ValueTextDragsFollowTheDominantDirection) {
  struct Case {
    const char* what;
    std::vector<Point> path;
    float change;
  };
  const Point start{92, 15};
  const std::vector<Case> cases = {
      {"25 up", {{92, -10}}, 0.2f},
      {"25 left", {{67, 15}}, -0.2f},
      {"10 up and 20 right", {{112, 5}}, 0.16f},
      {"10 up and 10 left, a tie the horizontal takes", {{82, 5}}, -0.08f},
      {"25 up in five steps", {{92, 10}, {92, 5}, {92, 0}, {92, -5}, {92, -10}}, 0.2f},
      {"far right, held at the end", {{292, 15}}, 0.5f},
  };
  for (const Case& c : cases) {
    instance->setParameter(kResonance, 0.5f);
    openAndIdle();
    const Image before = shown();
    drag(start, c.path);
    const float value = instance->getParameter(kResonance);
    EXPECT_NEAR(value, 0.5f + c.change, 1e-5f) << c.what;
    const auto automations = instance->takeAutomations();
    ASSERT_FALSE(automations.empty()) << c.what;
    for (const Automation& a : automations) EXPECT_EQ(a.index, kResonance) << c.what;
    EXPECT_NEAR(automations.back().value, value, 1e-6f) << c.what << " " << describeAutomations(automations);
    // The knob drew itself at once: its value text changed, the rest of the panel did not.
    const Image after = shown();
    EXPECT_GT(differences(after, before, valueBoxOf(kResonance)), 0) << c.what;
    EXPECT_GT(differences(after, before, dialOf(kResonance)), 0) << c.what;
    EXPECT_EQ(differences(after, before, {0, 0, kHeight, 64}), 0) << c.what;
    EXPECT_EQ(differences(after, before, {0, 120, kHeight, kWidth}), 0) << c.what;
    closeEditor();
  }
}

TEST_F(FiltrixEditorTest, APressOnTheValueTextAloneChangesNothing) {
  instance->setParameter(kResonance, 0.5f);
  openAndIdle();
  const Image before = shown();
  click({92, 15});
  EXPECT_EQ(instance->getParameter(kResonance), 0.5f);
  EXPECT_TRUE(instance->takeAutomations().empty());
  EXPECT_EQ(differences(shown(), before, {0, 0, kHeight, kWidth}), 0);
}

// A press on the dial sets the value of the pointer's angle at once: the 240 degrees above the
// dial's bottom sweep the range.
TEST_F(FiltrixEditorTest, APressOnTheDialJumpsToThePointersAngle) {
  struct Case {
    const char* what;
    Point offset;  // from the dial's centre, y downward
    float value;
  };
  const Case cases[] = {
      {"the centre", {0, 0}, 0.0f},
      {"straight above", {0, -16}, 0.5f},
      {"straight left", {-16, 0}, 0.125f},
      {"straight right", {16, 0}, 0.875f},
      {"straight below, an end", {0, 15}, 0.0f},
  };
  for (const Case& c : cases) {
    instance->setParameter(kResonance, 0.3f);
    openAndIdle();
    const Point centre = dialCentre(kResonance);
    click({centre.x + c.offset.x, centre.y + c.offset.y});
    EXPECT_NEAR(instance->getParameter(kResonance), c.value, 1e-6f) << c.what;
    const auto automations = instance->takeAutomations();
    ASSERT_EQ(automations.size(), 1u) << c.what << " " << describeAutomations(automations);
    EXPECT_EQ(automations[0].index, kResonance);
    EXPECT_NEAR(automations[0].value, c.value, 1e-6f) << c.what;
    closeEditor();
  }
}

// The dial follows the pointer around while the button is held, also outside the dial.
TEST_F(FiltrixEditorTest, ADialDragFollowsThePointer) {
  instance->setParameter(kResonance, 0.3f);
  openAndIdle();
  const Point centre = dialCentre(kResonance);
  drag({centre.x - 16, centre.y}, {{centre.x, centre.y - 40}, {centre.x + 40, centre.y}});
  EXPECT_NEAR(instance->getParameter(kResonance), 0.875f, 1e-6f);
  const auto automations = instance->takeAutomations();
  ASSERT_EQ(automations.size(), 3u) << describeAutomations(automations);
  EXPECT_NEAR(automations[0].value, 0.125f, 1e-6f);
  EXPECT_NEAR(automations[1].value, 0.5f, 1e-6f);
  EXPECT_NEAR(automations[2].value, 0.875f, 1e-6f);
  // The dot ends at the lower right: not above the centre any more.
  const Area dial = dialOf(kResonance);
  const Image up = maskedOver(bitmaps().dots, 1, 8, dial.left + 12, dial.bottom - 30);
  EXPECT_GT(differencesFromPicture(shown(), up, dial.left + 12, dial.bottom - 30), 0);
}

// The window's mouse codes: a move with the button keeps dragging the control last pressed, even
// after a release; a move without it ends that; a double click does nothing. Every message is sent
// by hand, with no real input between them: a real system follows a release with a move of its
// own.
TEST_F(FiltrixEditorTest, TheMouseCodesOfTheWindow) {
  using zel::platform::kKeyLeftButton;
  using zel::platform::kMessageLeftButtonDoubleClick;
  using zel::platform::kMessageLeftButtonDown;
  using zel::platform::kMessageLeftButtonUp;
  using zel::platform::kMessageMouseMove;
  instance->setParameter(kResonance, 0.3f);
  openAndIdle();
  const Point centre = dialCentre(kResonance);
  const Point left{centre.x - 16, centre.y};
  const Point above{centre.x, centre.y - 16};
  const Point right{centre.x + 16, centre.y};
  struct Step {
    const char* what;
    uint32_t message;
    Point at;
    uintptr_t keys;
    float resonance;  // afterwards
  };
  const Step steps[] = {
      {"a move without the button", kMessageMouseMove, above, 0, 0.3f},
      {"a move with the button and no control pressed", kMessageMouseMove, above, kKeyLeftButton, 0.3f},
      {"a press on the dial", kMessageLeftButtonDown, left, kKeyLeftButton, 0.125f},
      {"a release", kMessageLeftButtonUp, left, 0, 0.125f},
      {"a move with the button after the release", kMessageMouseMove, above, kKeyLeftButton, 0.5f},
      {"a move without the button", kMessageMouseMove, right, 0, 0.5f},
      {"a move with the button after that", kMessageMouseMove, right, kKeyLeftButton, 0.5f},
      {"a double click on the dial", kMessageLeftButtonDoubleClick, right, kKeyLeftButton, 0.5f},
      {"a double click on Notch", kMessageLeftButtonDoubleClick, {230, 32}, kKeyLeftButton, 0.5f},
  };
  for (const Step& step : steps) {
    driver::sendMouse(host, step.message, step.at, step.keys);
    EXPECT_NEAR(instance->getParameter(kResonance), step.resonance, 1e-6f) << step.what;
  }
  EXPECT_EQ(instance->getParameter(kType), 0.0f);
  const auto automations = instance->takeAutomations();
  ASSERT_EQ(automations.size(), 2u) << describeAutomations(automations);
  EXPECT_NEAR(automations[1].value, 0.5f, 1e-6f);
}

// A switch sends its state's value once, as k / (states - 1), and lights the state's LED.
TEST_F(FiltrixEditorTest, ASwitchPressSelectsTheStateOnce) {
  struct Case {
    int32_t control;
    Point at;
    Point again;  // elsewhere in the state, so that the second press is no double click
    float value;
    Point led;  // the state's top-left corner
  };
  const Case cases[] = {
      {kType, {230, 32}, {240, 27}, 0.75f, {212, 24}},  // Notch
      {kType, {200, 50}, {220, 45}, 1.0f, {176, 40}},   // Resonator
      {kType, {212, 16}, {230, 12}, 0.5f, {212, 8}},    // Low and High touch: High, the later state
      {kSlope, {140, 50}, {150, 44}, 1.0f, {120, 40}}, {kBypass, {500, 45}, {515, 52}, 1.0f, {488, 40}},
  };
  for (const Case& c : cases) {
    instance->setParameter(c.control, 0.0f);
    openAndIdle();
    click(c.at);
    EXPECT_EQ(instance->getParameter(c.control), c.value) << c.control;
    const auto automations = instance->takeAutomations();
    ASSERT_EQ(automations.size(), 1u) << c.control << " " << describeAutomations(automations);
    EXPECT_EQ(automations[0].index, c.control);
    EXPECT_EQ(automations[0].value, c.value);
    const Image afterFirst = shown();
    EXPECT_EQ(differencesFromPicture(afterFirst, maskedOver(bitmaps().led, 1, 16, c.led.x, c.led.y), c.led.x, c.led.y),
              0)
        << c.control;
    click(c.again);
    EXPECT_EQ(instance->getParameter(c.control), c.value) << c.control;
    EXPECT_TRUE(instance->takeAutomations().empty()) << "the state was already selected";
    closeEditor();
  }
}

// Where areas 1 (Resonance) and 19 (Slope) touch, at x = 120, the higher index gets the press.
TEST_F(FiltrixEditorTest, TheSlopeSwitchWinsTheEdgeItSharesWithResonance) {
  instance->setParameter(kSlope, 1.0f);
  instance->setParameter(kResonance, 0.3f);
  openAndIdle();
  drag({120, 30}, {{120, 10}, {150, 10}});
  EXPECT_EQ(instance->getParameter(kSlope), 0.0f);
  EXPECT_EQ(instance->getParameter(kResonance), 0.3f) << "switches do not follow drags";
  const auto automations = instance->takeAutomations();
  ASSERT_EQ(automations.size(), 1u) << describeAutomations(automations);
  EXPECT_EQ(automations[0].index, kSlope);
}

// A press between the controls leaves no control active: later drags go nowhere.
TEST_F(FiltrixEditorTest, APressInAGapClearsTheActiveControl) {
  instance->setParameter(kResonance, 0.3f);
  openAndIdle();
  const Point centre = dialCentre(kResonance);
  click({centre.x - 16, centre.y});
  instance->takeAutomations();
  const Image before = shown();
  drag({200, 70}, {{centre.x, centre.y - 16}, {centre.x + 16, centre.y}});
  driver::sendMouse(host, zel::platform::kMessageMouseMove, {centre.x, centre.y - 16}, zel::platform::kKeyLeftButton);
  EXPECT_NEAR(instance->getParameter(kResonance), 0.125f, 1e-6f);
  EXPECT_TRUE(instance->takeAutomations().empty());
  EXPECT_EQ(differences(shown(), before, {0, 0, kHeight, kWidth}), 0);
}

// The logo shows the help page over the whole window; the next press anywhere only takes it away:
// the background at once, the controls at the next idle.
TEST_F(FiltrixEditorTest, TheHelpPageAndThePressThatRemovesIt) {
  instance->setParameter(kResonance, 0.3f);
  openAndIdle();
  const Image panelShown = shown();
  click({100, 260});
  EXPECT_EQ(differences(shown(), bitmaps().helpPage, {0, 0, kHeight, kWidth}), 0);
  idle();
  EXPECT_EQ(differences(shown(), bitmaps().helpPage, {0, 0, kHeight, kWidth}), 0) << "an idle draws no control over it";

  // A press on Notch and on the Resonance dial: only the page goes.
  const Point centre = dialCentre(kResonance);
  drag({230, 32}, {{centre.x, centre.y - 16}});
  EXPECT_EQ(instance->getParameter(kType), 0.0f);
  EXPECT_EQ(instance->getParameter(kResonance), 0.3f);
  EXPECT_TRUE(instance->takeAutomations().empty());
  EXPECT_EQ(differences(shown(), bitmaps().panel, {0, 0, kHeight, kWidth}), 0) << "the background, controls to come";
  idle();
  EXPECT_EQ(differences(shown(), panelShown, {0, 0, kHeight, kWidth}), 0) << "the controls as they were";
}

// Only a parameter with a control marks one; a program change marks them all. The next idle
// draws what is marked and nothing else.
TEST_F(FiltrixEditorTest, IdleRedrawsTheControlsTheEngineMarked) {
  struct Case {
    const char* what;
    void (*change)(zel::host::PluginInstance&);
    std::vector<int32_t> redrawn;
  };
  std::vector<int32_t> all;  // in the order the editor draws them, by parameter
  for (const layout::Place& place : layout::kPlaces) all.push_back(place.parameter);
  std::sort(all.begin(), all.end());
  const std::vector<Case> cases = {
      {"Version", [](zel::host::PluginInstance& i) { i.setParameter(kVersion, 120.0f); }, {}},
      {"the value a parameter has", [](zel::host::PluginInstance& i) { i.setParameter(kResonance, 0.0f); }, {}},
      {"Resonance", [](zel::host::PluginInstance& i) { i.setParameter(kResonance, 0.9f); }, {kResonance}},
      {"Bypass", [](zel::host::PluginInstance& i) { i.setParameter(kBypass, 1.0f); }, {kBypass}},
      {"a program", [](zel::host::PluginInstance& i) { i.setProgram(3); }, all},
  };
  for (const Case& c : cases) {
    instance->setParameter(kResonance, 0.0f);
    openAndIdle();
    coverWindow();
    c.change(*instance);
    idle();
    const Image after = shown();
    std::vector<int32_t> redrawn;
    for (int32_t parameter : all)
      if (pixelsOfColour(after, areaOf(parameter), kCover) == 0) redrawn.push_back(parameter);
    EXPECT_EQ(redrawn, c.redrawn) << c.what;
    // Between the controls nothing was drawn.
    EXPECT_EQ(pixelsOfColour(after, {62, 0, 84, kWidth}, kCover), kWidth * 22) << c.what;
    EXPECT_TRUE(instance->takeAutomations().empty()) << c.what;
    closeEditor();
  }
}

// A paint request from the host draws the area it names and marks every control; without an area
// it does nothing.
TEST_F(FiltrixEditorTest, ThePaintRequestDrawsItsAreaAndNothingWithoutOne) {
  openAndIdle();
  coverWindow();
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorRedraw, 0, 0, nullptr), 0);
  EXPECT_EQ(pixelsOfColour(shown(), {0, 0, kHeight, kWidth}, kCover), kWidth * kHeight);
  idle();
  EXPECT_EQ(pixelsOfColour(shown(), {0, 0, kHeight, kWidth}, kCover), kWidth * kHeight);

  ERect gap{62, 0, 84, 536};
  instance->dispatch(zel::kRequestEditorRedraw, 0, 0, &gap);
  const Image painted = shown();
  EXPECT_EQ(differences(painted, bitmaps().panel, {62, 0, 84, kWidth}), 0);
  EXPECT_EQ(pixelsOfColour(painted, {0, 0, 62, kWidth}, kCover), kWidth * 62);
  idle();
  for (const layout::Place& place : layout::kPlaces)
    EXPECT_EQ(pixelsOfColour(shown(), place.area, kCover), 0) << "control " << place.parameter << " not redrawn";
}

// Once the host's window (and the editor's in it) is gone, idle, paint and mouse requests do
// nothing, and a later open draws the panel afresh.
TEST_F(FiltrixEditorTest, WithoutItsWindowTheEditorDrawsNothing) {
  idle();  // before the first open
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorMouse, 10, 10), 0);
  openAndIdle();
  driver::destroyHostWindow(host);
  host = nullptr;
  instance->setParameter(kResonance, 0.9f);
  instance->dispatch(zel::kRequestEditorIdle);
  ERect all{0, 0, kHeight, kWidth};
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorRedraw, 0, 0, &all), 0);
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorMouse, 92, 44), 0);
  EXPECT_EQ(instance->getParameter(kResonance), 0.9f);

  openEditor();
  EXPECT_EQ(differences(shown(), bitmaps().panel, {0, 0, kHeight, kWidth}), 0);
  idle();
  EXPECT_EQ(differencesOutsideControls(shown()), 0);
  EXPECT_GT(textPixels(shown(), valueBoxOf(kResonance)), 5);
}

// Two editors of one library in one process draw from the same bitmaps, each in its own window.
TEST_F(FiltrixEditorTest, TwoEditorsDrawSideBySide) {
  auto second = zel::test::openInstance(zel::test::pluginPath("filtrix"));
  ASSERT_TRUE(second);
  second->setParameter(kType, 0.75f);
  openAndIdle();
  zel::platform::Window otherHost = driver::createHostWindow(kWidth, kHeight, "filtrix 2");
  ASSERT_EQ(second->dispatch(zel::kRequestEditorOpen, 0, 0, otherHost), 1);
  driver::processMessages();
  second->dispatch(zel::kRequestEditorIdle);
  driver::processMessages();
  const Image other = driver::readPixels(otherHost);
  EXPECT_EQ(differencesFromPicture(other, maskedOver(bitmaps().led, 1, 16, 212, 24), 212, 24), 0);
  EXPECT_EQ(differencesFromPicture(shown(), maskedOver(bitmaps().led, 1, 16, 176, 8), 176, 8), 0);
  second->dispatch(zel::kRequestEditorClose);
  driver::destroyHostWindow(otherHost);
}

// The effect goes while its window still stands: the window goes with it, and the host's window
// can still be painted, moused over and destroyed.
TEST_F(FiltrixEditorTest, ClosingTheEffectTakesItsWindowAlong) {
  openAndIdle();
  const int32_t windowsOpen = driver::liveObjects(driver::ObjectKind::window);
  instance->close();
  if (windowsOpen >= 0) {
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::window), windowsOpen - 1);
  }
  driver::paint(host);
  driver::sendMouse(host, zel::platform::kMessageMouseMove, {92, 44}, 0);
  click({92, 44});
  driver::destroyHostWindow(host);
  host = nullptr;
}

// A second open in the same host window replaces the first window instead of leaving it behind.
TEST_F(FiltrixEditorTest, OpeningAgainReplacesTheWindow) {
  openAndIdle();
  const int32_t windowsOpen = driver::liveObjects(driver::ObjectKind::window);
  ASSERT_EQ(instance->dispatch(zel::kRequestEditorOpen, 0, 0, host), 1);
  driver::processMessages();
  if (windowsOpen >= 0) {
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::window), windowsOpen);
  }
  EXPECT_EQ(differences(shown(), bitmaps().panel, {0, 0, kHeight, kWidth}), 0);
  idle();
  letTheWindowAppear();
  click({230, 32});
  EXPECT_EQ(instance->getParameter(kType), 0.75f);
  EXPECT_EQ(instance->takeAutomations().size(), 1u);
}

}  // namespace
