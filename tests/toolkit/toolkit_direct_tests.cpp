// The toolkit's classes driven directly, in a panel of a headless host window: presses come from
// the scripted mouse, so every drag loop runs the same way each time, and the panel is read back.
// Built once per toolkit variant (ZEL_VARIANT_RINGWARP or ZEL_VARIANT_PULSEGATE).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/plugin_entry.h"
#include "platform/window_driver.h"
#include "tests/toolkit/test_art.h"
#include "toolkit/buttons.h"
#include "toolkit/other_widgets.h"
#include "toolkit/paint_context.h"
#include "toolkit/panel.h"
#include "toolkit/selectors.h"
#include "toolkit/skin_bitmap.h"
#include "toolkit/strip_knob.h"
#include "toolkit/value_displays.h"

namespace {

namespace platform = zel::platform;
namespace driver = zel::platform::driver;
namespace art = toolkit_art;
using driver::PointerMoment;
using platform::Image;
using platform::Point;

#if defined(ZEL_VARIANT_RINGWARP)
constexpr bool kRingwarpBuild = true;
#else
constexpr bool kRingwarpBuild = false;
#endif

constexpr uint32_t kLeft = platform::kButtonLeft;
constexpr uint32_t kRight = platform::kButtonRight;
constexpr int32_t kHostWidth = 320;
constexpr int32_t kHostHeight = 240;
// The panel lies inside the host window away from its corner, so that client coordinates of the
// panel and of the host differ.
constexpr int32_t kPanelX = 8;
constexpr int32_t kPanelY = 6;

struct Call {
  int32_t index;
  float value;
};

class Recorder : public WidgetListener {
 public:
  void widgetChanged(ParamWidget* widget) override { calls.push_back({widget->getParamIndex(), widget->readValue()}); }
  std::vector<float> values() const {
    std::vector<float> v;
    for (const Call& c : calls) v.push_back(c.value);
    return v;
  }
  std::vector<Call> calls;
};

// A widget that counts what happens to it and may move the point it is handed.
class CountingWidget : public ParamWidget {
 public:
  CountingWidget(const PixelRect& rectangle, int* deletions = nullptr, PixelPoint moveTo = PixelPoint(-1, -1))
      : ParamWidget(rectangle, nullptr, 0), deletions(deletions), moveTo(moveTo) {}
  ~CountingWidget() override {
    if (deletions != nullptr) ++*deletions;
  }
  void paint(PaintContext&) override {
    ++paints;
    lastPainted = value;
  }
  void onMouseDown(PaintContext&, PixelPoint& point) override {
    pressesSeen.push_back(point);
    if (moveTo.x >= 0) point = moveTo;
  }
  int paints = 0;
  std::vector<PixelPoint> pressesSeen;

 private:
  int* deletions;
  PixelPoint moveTo;
};

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = driver::createHostWindow(kHostWidth, kHostHeight, "toolkit test");
    ASSERT_NE(host, nullptr);
    panel = std::make_unique<Panel>(PixelRect(kPanelX, kPanelY, kPanelX + 300, kPanelY + 200), host);
    ASSERT_NE(panel->getWindow(), nullptr);
    backdrop = bitmap(art::kBackdrop);
    panel->setBackdrop(backdrop);
  }

  void TearDown() override {
    panel.reset();
    bitmaps.clear();
    driver::destroyHostWindow(host);
  }

  SkinBitmap* bitmap(int32_t number) {
    bitmaps.push_back(std::make_unique<SkinBitmap>(number));
    return bitmaps.back().get();
  }

  template <typename Kind>
  Kind* add(Kind* widget) {
    EXPECT_TRUE(panel->addWidget(widget));
    return widget;
  }

  // Points in panel coordinates, as the widgets see them.
  static Point inHost(PixelPoint p) { return Point{p.x + kPanelX, p.y + kPanelY}; }
  void press(PixelPoint at, uint32_t buttons = kLeft, const std::vector<PixelPoint>& path = {}) {
    std::vector<PointerMoment> moments;
    for (const PixelPoint& p : path) moments.push_back(PointerMoment{buttons, inHost(p)});
    driver::press(host, inHost(at), buttons, moments);
  }
  void paint() { driver::paint(host); }
  void tick() { driver::passTime(Panel::kRefreshMilliseconds); }
  // The panel's pixels at a point of the panel.
  uint32_t pixelAt(int32_t x, int32_t y) { return driver::readPixels(host).at(x + kPanelX, y + kPanelY); }
  // True when the panel shows the picture's part at the box.
  ::testing::AssertionResult shows(const PixelRect& box, int32_t pictureNumber, int32_t sourceX, int32_t sourceY) {
    const Image shown = driver::readPixels(host);
    const art::Picture& p = *art::picture(pictureNumber);
    for (int32_t y = 0; y < box.height(); ++y)
      for (int32_t x = 0; x < box.width(); ++x) {
        const uint32_t expected = art::pixel(p, sourceX + x, sourceY + y);
        const uint32_t actual = shown.at(box.left + x + kPanelX, box.top + y + kPanelY);
        if (actual != expected)
          return ::testing::AssertionFailure() << "at (" << box.left + x << ", " << box.top + y << ") " << std::hex
                                               << actual << " instead of " << expected << " of picture " << std::dec
                                               << pictureNumber << " (" << sourceX + x << ", " << sourceY + y << ")";
      }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult showsBackdrop(const PixelRect& box) {
    return shows(box, art::kBackdrop, box.left, box.top);
  }

  // Runs the function with a drawing context on the panel window, as a window message would.
  void withContext(const std::function<void(PaintContext&)>& use) {
    const platform::DrawContext deviceContext = platform::windowContext(panel->getWindow());
    {
      PaintContext context(panel.get(), deviceContext, panel->getWindow());
      use(context);
    }
    platform::releaseWindowContext(panel->getWindow(), deviceContext);
  }

  platform::Window host = nullptr;
  std::unique_ptr<Panel> panel;
  SkinBitmap* backdrop = nullptr;
  Recorder recorder;
  std::vector<std::unique_ptr<SkinBitmap>> bitmaps;
};

// ---- Rectangles, the drawing context ---------------------------------------------------------

TEST(PixelRectTest, ContainsIncludesTheRightAndBottomEdges) {
  const PixelRect rect(10, 20, 30, 40);
  struct Case {
    int32_t x, y;
    bool inside;
  };
  const Case cases[] = {{10, 20, true}, {30, 40, true},  {30, 20, true},  {10, 40, true},  {20, 30, true},
                        {9, 30, false}, {31, 30, false}, {20, 19, false}, {20, 41, false}, {31, 41, false}};
  for (const Case& c : cases) EXPECT_EQ(rect.contains(PixelPoint(c.x, c.y)), c.inside) << c.x << ", " << c.y;
  EXPECT_EQ(rect.width(), 20);
  EXPECT_EQ(rect.height(), 20);
}

TEST_F(ToolkitTest, CentredTextStandsOnABaselineBelowTheRectangle) {
  // A text 40 wide and 12 high in (16, 78)-(83, 95) starts at 29 with its baseline at 97.
  const PixelPoint origin = PaintContext::centredTextOrigin(40, 12, PixelRect(16, 78, 83, 95));
  EXPECT_EQ(origin.x, 29);
  EXPECT_EQ(origin.y, 97);
  // Odd free space rounds toward zero, also when the text is wider than the rectangle.
  EXPECT_EQ(PaintContext::centredTextOrigin(41, 13, PixelRect(0, 0, 50, 20)).x, 4);
  EXPECT_EQ(PaintContext::centredTextOrigin(61, 13, PixelRect(0, 0, 50, 20)).x, -5);

  // Drawn text lands there: ink only between the font's ascent above the baseline and its descent
  // below it, starting at the computed left end.
  const PixelRect box(20, 40, 120, 60);
  int32_t ascent = 0, descent = 0;
  PixelPoint expected;
  withContext([&](PaintContext& context) {
    context.selectFont(0);
    context.setFillColour(RgbColour(255, 255, 255));
    context.fillBox(PixelRect(0, 0, 300, 200));
    context.setInkColour(RgbColour(0, 0, 0));
    const platform::Size extent = platform::textExtent(context.deviceContext(), "3800 Hz", 7);
    const platform::TextMetrics metrics = platform::textMetrics(context.deviceContext());
    ascent = metrics.ascent;
    descent = metrics.descent;
    EXPECT_EQ(extent.height, metrics.height);
    expected = PaintContext::centredTextOrigin(extent.width, extent.height, box);
    context.drawCentredText("3800 Hz", box, false);
  });
  const Image shown = driver::readPixels(host);
  int32_t top = 1000, bottom = -1, left = 1000;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x)
      if (shown.at(x + kPanelX, y + kPanelY) != 0xFFFFFFu) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
      }
  ASSERT_GE(bottom, 0) << "the text left no ink";
  EXPECT_GE(top, expected.y - ascent);
  EXPECT_LT(bottom, expected.y + descent);
  EXPECT_GT(bottom, box.bottom) << "the baseline lies below the rectangle";
  EXPECT_GE(left, expected.x);
  EXPECT_LE(left, expected.x + 2);
}

TEST_F(ToolkitTest, SelectingAFontDeletesThePreviousOne) {
  const int32_t fontsBefore = driver::liveObjects(driver::ObjectKind::font);
  withContext([&](PaintContext& context) {
    context.selectFont(0);
    const platform::TextMetrics bold = platform::textMetrics(context.deviceContext());
    EXPECT_EQ(bold.height, 15) << "13 pixels of character height: 12 above the baseline, 3 below";
    context.selectFont(5);
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::font), fontsBefore + 1);
    const platform::TextMetrics fallback = platform::textMetrics(context.deviceContext());
    // The system's default size.
    EXPECT_EQ(fallback.height, 16);
    context.selectFont(2);
    EXPECT_EQ(platform::textMetrics(context.deviceContext()).height, 11);
    context.selectFont(1);
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::font), fontsBefore + 1) << "the previous font is gone";
    char face[64];
    platform::textFace(context.deviceContext(), face, sizeof face);
    EXPECT_STREQ(face, "Liberation Sans") << "the face that stands for Arial";
  });
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::font), fontsBefore) << "the context's end deletes its font";
}

TEST_F(ToolkitTest, PensAndBrushesAreReplacedAndDeleted) {
  const int32_t pensBefore = driver::liveObjects(driver::ObjectKind::pen);
  const int32_t brushesBefore = driver::liveObjects(driver::ObjectKind::brush);
  const PixelRect box(50, 50, 60, 58);
  withContext([&](PaintContext& context) {
    context.setFillColour(RgbColour(1, 2, 3));
    context.setFillColour(RgbColour(200, 10, 20));
    context.setPenColour(RgbColour(9, 9, 9));
    context.setPenColour(RgbColour(0, 255, 0));
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::pen), pensBefore + 1);
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::brush), brushesBefore + 1);
    context.fillBox(box);
    context.frameBox(PixelRect(100, 50, 110, 58));
  });
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::pen), pensBefore);
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::brush), brushesBefore);
  const uint32_t fill = platform::pixelOf(200, 10, 20);
  EXPECT_EQ(pixelAt(50, 50), fill);
  EXPECT_EQ(pixelAt(59, 57), fill);
  EXPECT_NE(pixelAt(60, 57), fill) << "the right column is not filled";
  EXPECT_NE(pixelAt(59, 58), fill) << "the bottom row is not filled";
  // The outline runs through all four corners, right and bottom included.
  const uint32_t line = platform::pixelOf(0, 255, 0);
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{100, 50}, {110, 50}, {110, 58}, {100, 58}, {105, 50}, {110, 54}})
    EXPECT_EQ(pixelAt(x, y), line) << x << ", " << y;
  EXPECT_NE(pixelAt(105, 54), line) << "the inside stays";
}

TEST_F(ToolkitTest, ButtonsDownReadsTheMouseAndRefreshesTheWidgets) {
  auto* widget = add(new CountingWidget(PixelRect(0, 0, 10, 10)));
  paint();
  const int paintsBefore = widget->paints;
  widget->storeValue(0.7f);
  driver::placePointer(host, inHost(PixelPoint(30, 40)), 0);
  withContext([&](PaintContext& context) {
    EXPECT_EQ(context.buttonsDown(), 0u);
    EXPECT_EQ(widget->paints, paintsBefore + 1) << "even with no button held the widgets were refreshed";
    PixelPoint where;
    context.cursorPos(where);
    EXPECT_EQ(where.x, 30) << "client coordinates of the panel window";
    EXPECT_EQ(where.y, 40);
  });
  driver::placePointer(host, inHost(PixelPoint(1, 1)), kLeft | kRight);
  withContext([&](PaintContext& context) { EXPECT_EQ(context.buttonsDown(), kLeft | kRight); });
}

// ---- Skin bitmaps ----------------------------------------------------------------------------

TEST_F(ToolkitTest, BitmapsCopyPartsOfThemselves) {
  SkinBitmap* knobs = bitmap(art::kKnobStrip);
  EXPECT_EQ(knobs->width(), 40);
  EXPECT_EQ(knobs->height(), 400);
  SkinBitmap* gradient = bitmap(art::kGradient);
  EXPECT_EQ(gradient->width(), 16);
  SkinBitmap* missing = bitmap(4242);
  EXPECT_EQ(missing->width(), 0);
  EXPECT_EQ(missing->height(), 0);
  paint();
  withContext([&](PaintContext& context) {
    knobs->blitTo(context, PixelRect(10, 10, 50, 30), PixelPoint(0, 125));
    gradient->blitTo(context, PixelRect(60, 10, 76, 18), PixelPoint(0, 0));
    missing->blitTo(context, PixelRect(100, 10, 120, 30), PixelPoint(0, 0));
    missing->blitKeyed(context, PixelRect(100, 10, 120, 30));
  });
  EXPECT_TRUE(shows(PixelRect(10, 10, 50, 30), art::kKnobStrip, 0, 125));
  EXPECT_TRUE(shows(PixelRect(60, 10, 76, 18), art::kGradient, 0, 0));
  EXPECT_TRUE(showsBackdrop(PixelRect(100, 10, 120, 30))) << "a bitmap that did not load draws nothing";
}

TEST_F(ToolkitTest, KeyedCopiesLeaveWhiteAreasAsTheyWere) {
  SkinBitmap* white = bitmap(art::kAllWhite);
  SkinBitmap* handle = bitmap(art::kHandle);
  paint();
  const int32_t bitmapsBefore = driver::liveObjects(driver::ObjectKind::bitmap);
  const int32_t contextsBefore = driver::liveObjects(driver::ObjectKind::context);
  withContext([&](PaintContext& context) {
    white->blitKeyed(context, PixelRect(20, 20, 32, 32));
    handle->blitKeyed(context, PixelRect(40, 20, 50, 30));
    handle->blitKeyed(context, PixelRect(60, 20, 70, 30));  // the mask is made once and used again
  });
  EXPECT_TRUE(showsBackdrop(PixelRect(20, 20, 32, 32))) << "an all-white bitmap leaves the screen unchanged";
  const art::Picture& picture = *art::picture(art::kHandle);
  for (int32_t left : {40, 60})
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        const bool keyed = picture.index(x, y) == art::kWhiteIndex;
        const uint32_t expected =
            keyed ? art::pixel(*art::picture(art::kBackdrop), left + x, 20 + y) : art::pixel(picture, x, y);
        ASSERT_EQ(pixelAt(left + x, 20 + y), expected) << "handle at " << left << ": (" << x << ", " << y << ")";
      }
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::bitmap), bitmapsBefore + 2) << "two masks, no temporaries";
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::context), contextsBefore);
  // The bitmap itself is as it was: a plain copy shows its white corners white.
  withContext([&](PaintContext& context) { handle->blitTo(context, PixelRect(80, 20, 90, 30), PixelPoint(0, 0)); });
  EXPECT_TRUE(shows(PixelRect(80, 20, 90, 30), art::kHandle, 0, 0));
}

// ---- The panel -------------------------------------------------------------------------------

TEST_F(ToolkitTest, PanelGrowsByTenAndKeepsTheOrder) {
  std::vector<Widget*> added;
  for (int i = 0; i < 11; ++i) {
    added.push_back(add(new CountingWidget(PixelRect(i, 0, i + 1, 1))));
    EXPECT_EQ(panel->widgetCapacity(), i < 10 ? 10 : 20) << "after " << i + 1 << " widgets";
  }
  ASSERT_EQ(panel->widgetCount(), 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(panel->widgetAt(i), added[i]);
}

TEST_F(ToolkitTest, RemovingADoubledWidgetRemovesTheFirstEntry) {
  int deletions = 0;
  auto* a = add(new CountingWidget(PixelRect(0, 0, 1, 1), &deletions));
  auto* b = add(new CountingWidget(PixelRect(0, 0, 1, 1), &deletions));
  add(a);
  auto* c = add(new CountingWidget(PixelRect(0, 0, 1, 1), &deletions));
  EXPECT_TRUE(panel->removeWidget(a));
  ASSERT_EQ(panel->widgetCount(), 3);
  EXPECT_EQ(panel->widgetAt(0), b);
  EXPECT_EQ(panel->widgetAt(1), a);
  EXPECT_EQ(panel->widgetAt(2), c);
  add(a);  // twice again
  panel.reset();
  EXPECT_EQ(deletions, 3) << "each widget is deleted once";
}

TEST_F(ToolkitTest, OverlappingWidgetsTakeThePressInOrder) {
  auto* first = add(new CountingWidget(PixelRect(10, 10, 50, 50), nullptr, PixelPoint(45, 45)));
  auto* second = add(new CountingWidget(PixelRect(20, 20, 60, 60)));
  auto* elsewhere = add(new CountingWidget(PixelRect(100, 100, 120, 120)));
  press(PixelPoint(25, 30));
  ASSERT_EQ(first->pressesSeen.size(), 1u);
  EXPECT_EQ(first->pressesSeen[0].x, 25);
  EXPECT_EQ(first->pressesSeen[0].y, 30);
  ASSERT_EQ(second->pressesSeen.size(), 1u);
  EXPECT_EQ(second->pressesSeen[0].x, 45) << "the second sees the point as the first left it";
  EXPECT_EQ(second->pressesSeen[0].y, 45);
  EXPECT_TRUE(elsewhere->pressesSeen.empty());
  press(PixelPoint(200, 150));  // on no widget: nothing
  EXPECT_EQ(first->pressesSeen.size() + second->pressesSeen.size() + elsewhere->pressesSeen.size(), 2u);
  press(PixelPoint(60, 60), kRight);  // the right button reaches widgets too; the edge is inside
  EXPECT_EQ(second->pressesSeen.size(), 2u);
}

TEST_F(ToolkitTest, PaintDrawsEverythingAndTheTimerOnlyWhatChanged) {
  auto* still = add(new CountingWidget(PixelRect(0, 0, 10, 10)));
  auto* moving = add(new CountingWidget(PixelRect(20, 0, 30, 10)));
  paint();
  EXPECT_EQ(still->paints, 1);
  EXPECT_EQ(moving->paints, 1);
  EXPECT_TRUE(showsBackdrop(PixelRect(40, 40, 300, 200)));
  tick();
  EXPECT_EQ(still->paints, 1) << "a widget showing its value is not repainted";
  moving->storeValue(0.25f);
  still->storeValue(still->getLastPainted());
  tick();
  EXPECT_EQ(moving->paints, 2);
  EXPECT_EQ(still->paints, 1);
  tick();
  EXPECT_EQ(moving->paints, 2);
  paint();
  EXPECT_EQ(still->paints, 2) << "a paint message repaints everything";
}

TEST_F(ToolkitTest, PanelsShareTheWindowClassWhileAnyLives) {
  EXPECT_EQ(Panel::classUseCount(), 1);
  auto second = std::make_unique<Panel>(PixelRect(0, 0, 10, 10), host);
  EXPECT_EQ(Panel::classUseCount(), 2);
  EXPECT_NE(second->getWindow(), nullptr);
  second.reset();
  EXPECT_EQ(Panel::classUseCount(), 1);
  panel.reset();
  EXPECT_EQ(Panel::classUseCount(), 0);
  // The class is gone with its last panel.
  const platform::Window orphan = platform::createWindow(platform::WindowDescription{
      0, Panel::kWindowClassName, "Window", platform::kStyleChild, 0, 0, 10, 10, host, hInstance});
  EXPECT_EQ(orphan, nullptr);
}

TEST_F(ToolkitTest, APanelWhoseWindowWentAwayIsReleasedSafely) {
  int deletions = 0;
  add(new CountingWidget(PixelRect(0, 0, 10, 10), &deletions));
  const int32_t windowsBefore = driver::liveObjects(driver::ObjectKind::window);
  driver::destroyHostWindow(host);
  EXPECT_EQ(panel->getWindow(), nullptr) << "the panel forgets a window that is gone";
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::window), windowsBefore - 2);
  panel.reset();
  EXPECT_EQ(deletions, 1);
  host = driver::createHostWindow(kHostWidth, kHostHeight, "again");
}

// ---- StripKnob -------------------------------------------------------------------------------

TEST(StripKnobTest, ImageRowFollowsTheValue) {
  // The film strip of 28 images of 51 rows.
  struct Case {
    float value;
    int32_t image;
  };
  const Case cases[] = {{0.0f, 0},
                        {0.5f, 13},
                        {0.999f, 26},
                        {1.0f, 27},
                        {0.04f, 1},
                        {0.037f, 0},
                        {1.5f, 27},
                        {-0.5f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 27}};
  for (const Case& c : cases) EXPECT_EQ(StripKnob::imageRow(c.value, 28, 51), c.image * 51) << "value " << c.value;
}

class KnobTest : public ToolkitTest {
 protected:
  // The 52-pixel knob of the product editors: r = 26.
  void SetUp() override {
    ToolkitTest::SetUp();
    knob = add(new StripKnob(PixelRect(100, 50, 152, 101), &recorder, 3, 10, 40, bitmap(art::kKnobStrip),
                             PixelPoint(100, 50)));
    paint();
  }
  PixelPoint at(int32_t x, int32_t y) const { return PixelPoint(100 + x, 50 + y); }
  StripKnob* knob = nullptr;
};

TEST_F(KnobTest, APressTurnsTheKnobToThePointer) {
  struct Case {
    int32_t x, y;  // relative to the knob
    float value;
  };
  const Case cases[] = {
      {26, 0, 0.5f},         // straight up
      {52, 26, 0.8333333f},  // to the right
      {0, 26, 0.16666663f},  // to the left
      {26, 51, 1.0f},        // straight down (the knob's last row): the maximum
      {10, 50, 0.0f},        // in the dead zone left of straight down: the minimum
      {40, 50, 1.0f},        // right of straight down
  };
  for (const Case& c : cases) {
    knob->storeValue(0.3f);
    recorder.calls.clear();
    press(at(c.x, c.y));
    EXPECT_NEAR(knob->readValue(), c.value, 1e-6f) << "press at (" << c.x << ", " << c.y << ")";
    ASSERT_EQ(recorder.calls.size(), 1u) << "press at (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(recorder.calls[0].index, 3);
  }
}

TEST_F(KnobTest, APressAtTheCentreKeepsTheValue) {
  knob->storeValue(0.3f);
  tick();
  recorder.calls.clear();
  press(at(26, 26));
  EXPECT_FLOAT_EQ(knob->readValue(), 0.3f);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(KnobTest, RightPressTurnsTheKnobOnlyInThePulsegateBuild) {
  press(at(26, 0), kRight);
  if (kRingwarpBuild) {
    EXPECT_EQ(knob->readValue(), 0.0f);
    EXPECT_TRUE(recorder.calls.empty());
  } else {
    EXPECT_FLOAT_EQ(knob->readValue(), 0.5f);
    EXPECT_EQ(recorder.calls.size(), 1u);
  }
}

TEST_F(KnobTest, ADragFollowsTheAngleEvenOutsideTheKnob) {
  // Up, up again (no change: no report), far right outside the knob, far up-left at 135 degrees,
  // just below the centre outside the knob.
  press(at(26, 0), kLeft, {at(26, 0), at(26, 0), at(300, 26), at(-74, -74), at(26, 52)});
  const std::vector<float> expected{0.5f, 0.8333333f, 0.33333331f, 1.0f};
  ASSERT_EQ(recorder.values().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(recorder.values()[i], expected[i]) << "report " << i;
  // The knob was repainted during the drag: it shows the last value's image without a tick.
  EXPECT_TRUE(shows(PixelRect(100, 50, 140, 90), art::kKnobStrip, 0, StripKnob::imageRow(knob->readValue(), 10, 40)));
}

TEST_F(KnobTest, TheRangeStretchesTheArc) {
  knob->setRange(-1.0f, 3.0f);
  press(at(26, 0));
  EXPECT_FLOAT_EQ(knob->readValue(), 1.0f);
  press(at(26, 51));
  EXPECT_FLOAT_EQ(knob->readValue(), 3.0f);
  press(at(10, 50));
  EXPECT_FLOAT_EQ(knob->readValue(), -1.0f);
}

TEST_F(ToolkitTest, KnobShowsTheImageOfItsValue) {
  SkinBitmap* strip = bitmap(art::kKnobStrip);
  struct Case {
    float value;
    int32_t image;
  };
  const Case cases[] = {{0.0f, 0}, {0.5f, 4}, {1.0f, 9}, {1.7f, 9}, {-3.0f, 0}};
  for (const Case& c : cases) {
    auto* knob = add(new StripKnob(PixelRect(0, 0, 40, 40), &recorder, 0, 10, 40, strip, PixelPoint()));
    knob->storeValue(c.value);
    paint();
    EXPECT_TRUE(shows(knob->rect(), art::kKnobStrip, 0, c.image * 40)) << "value " << c.value;
    panel->removeWidget(knob);
    delete knob;
  }
}

// ---- Selectors -------------------------------------------------------------------------------

struct PictureCase {
  bool column;
  int32_t states;
  float value;
  int32_t picture;    // Ringwarp build
  int32_t pulsegate;  // Pulsegate build
};

TEST_F(ToolkitTest, SelectorsShowThePictureOfTheirRange) {
  const PictureCase cases[] = {
      {true, 2, 0.5f, 0, 0},  {true, 2, 0.51f, 1, 1},  {true, 3, 0.33f, 0, 0},  {true, 3, 0.34f, 1, 1},
      {true, 3, 0.66f, 2, 2}, {true, 3, 0.65f, 1, 1},  {true, 4, 0.9f, 0, 0},   {true, 5, 0.45f, 2, 0},
      {true, 5, 0.8f, 3, 0},  {true, 5, 0.81f, 4, 0},  {true, 6, 0.16f, 0, 0},  {true, 6, 0.17f, 1, 0},
      {true, 6, 0.66f, 3, 0}, {true, 6, 0.84f, 5, 0},  {true, 7, 0.9f, 0, 0},   {false, 2, 0.5f, 0, 0},
      {false, 2, 0.6f, 1, 1}, {false, 3, 0.66f, 1, 1}, {false, 3, 0.67f, 2, 2}, {false, 4, 0.25f, 0, 0},
      {false, 4, 0.5f, 1, 1}, {false, 4, 0.76f, 3, 3}, {false, 5, 0.45f, 2, 2}, {false, 6, 0.9f, 0, 0},
  };
  SkinBitmap* strip = bitmap(art::kColumnStrip);
  for (const PictureCase& c : cases) {
    std::unique_ptr<StateSelector> selector;
    if (c.column)
      selector = std::make_unique<ColumnSelector>(PixelRect(0, 0, 30, 60), &recorder, 0, c.states, 10, c.states, strip,
                                                  PixelPoint());
    else
      selector = std::make_unique<RowSelector>(PixelRect(0, 0, 30, 60), &recorder, 0, c.states, 10, c.states, strip,
                                               PixelPoint());
    EXPECT_EQ(selector->pictureFor(c.value), kRingwarpBuild ? c.picture : c.pulsegate)
        << (c.column ? "column" : "row") << " with " << c.states << " states at " << c.value;
  }
}

struct PressCase {
  int32_t distance;
  float value;
};

class SelectorPressTest : public ToolkitTest {
 protected:
  // Presses at each distance from the top (column) or left (row) edge and reads what it stored.
  void expectPresses(StateSelector* selector, bool column, const std::vector<PressCase>& cases) {
    const PixelRect r = selector->rect();
    for (const PressCase& c : cases) {
      selector->storeValue(-1.0f);
      press(column ? PixelPoint(r.left + 5, r.top + c.distance) : PixelPoint(r.left + c.distance, r.top + 5));
      EXPECT_FLOAT_EQ(selector->readValue(), c.value) << "distance " << c.distance;
    }
  }
};

TEST_F(SelectorPressTest, ColumnOfSixStatesOnPicturesOf127Rows) {
  auto* selector = add(
      new ColumnSelector(PixelRect(20, 20, 87, 147), &recorder, 1, 6, 127, 6, bitmap(art::kColumnStrip), PixelPoint()));
  if (!kRingwarpBuild) {
    press(PixelPoint(30, 30));
    EXPECT_EQ(selector->readValue(), 0.0f) << "the Pulsegate build's column knows two and three states";
    EXPECT_TRUE(recorder.calls.empty());
    return;
  }
  // trunc(127 × 0.16) = 20, trunc(127 × 0.33) = 41, trunc(127 × 0.5) = 63, × 0.66 = 83, × 0.83 = 105.
  expectPresses(selector, true,
                {{0, 0.16f},
                 {19, 0.16f},
                 {20, 0.33f},
                 {40, 0.33f},
                 {41, 0.5f},
                 {62, 0.5f},
                 {63, 0.66f},
                 {83, 0.83f},
                 {104, 0.83f},
                 {105, 1.0f},
                 {126, 1.0f}});
}

TEST_F(SelectorPressTest, ColumnOfTwoStatesHalvesTheHeight) {
  auto* selector = add(
      new ColumnSelector(PixelRect(20, 20, 87, 59), &recorder, 1, 2, 39, 2, bitmap(art::kColumnStrip), PixelPoint()));
  expectPresses(selector, true, {{0, 0.0f}, {18, 0.0f}, {19, 1.0f}, {39, 1.0f}});
}

TEST_F(SelectorPressTest, ColumnOfThreeStatesStoresTenthsAndNoPressForFour) {
  auto* three = add(
      new ColumnSelector(PixelRect(20, 20, 50, 80), &recorder, 1, 3, 60, 3, bitmap(art::kColumnStrip), PixelPoint()));
  // trunc(60 × 0.33) = 19, trunc(60 × 0.66) = 39.
  expectPresses(three, true, {{0, 0.3f}, {18, 0.3f}, {19, 0.6f}, {38, 0.6f}, {39, 1.0f}});
  auto* four = add(
      new ColumnSelector(PixelRect(100, 20, 130, 80), &recorder, 2, 4, 60, 4, bitmap(art::kColumnStrip), PixelPoint()));
  recorder.calls.clear();
  four->storeValue(0.4f);
  press(PixelPoint(110, 70));
  EXPECT_FLOAT_EQ(four->readValue(), 0.4f) << "four states take no press";
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(SelectorPressTest, RowMeasuresAgainstTheStripWidth) {
  // The strip is 80 wide and the widget twice that: the thresholds come from the strip,
  // trunc(80 × 0.25) = 20, × 0.5 = 40, × 0.75 = 60, compared with less-than-or-equal.
  auto* row =
      add(new RowSelector(PixelRect(20, 20, 180, 40), &recorder, 2, 4, 20, 4, bitmap(art::kRowStrip), PixelPoint()));
  expectPresses(row, false,
                {{0, 0.25f}, {20, 0.25f}, {21, 0.5f}, {40, 0.5f}, {41, 0.75f}, {60, 0.75f}, {61, 1.0f}, {150, 1.0f}});
  auto* six =
      add(new RowSelector(PixelRect(20, 100, 100, 120), &recorder, 2, 6, 20, 6, bitmap(art::kRowStrip), PixelPoint()));
  six->storeValue(0.2f);
  press(PixelPoint(30, 110));
  EXPECT_FLOAT_EQ(six->readValue(), 0.2f) << "six states on a row take no press";
}

TEST_F(SelectorPressTest, AHostValueBetweenThresholdsShowsItsRangeUntilAPress) {
  auto* row =
      add(new RowSelector(PixelRect(20, 20, 100, 40), &recorder, 2, 4, 20, 4, bitmap(art::kRowStrip), PixelPoint()));
  row->storeValue(0.6f);  // between 0.5 and 0.75: the third button
  paint();
  EXPECT_TRUE(shows(row->rect(), art::kRowStrip, 0, 2 * 20));
  EXPECT_FLOAT_EQ(row->readValue(), 0.6f);
  press(PixelPoint(25, 30));
  EXPECT_FLOAT_EQ(row->readValue(), 0.25f);
  tick();
  EXPECT_TRUE(shows(row->rect(), art::kRowStrip, 0, 0));
}

TEST_F(SelectorPressTest, ADragSelectsTheButtonUnderThePointerAndBeyond) {
  auto* column = add(
      new ColumnSelector(PixelRect(20, 20, 50, 80), &recorder, 1, 3, 60, 3, bitmap(art::kColumnStrip), PixelPoint()));
  // From the first button over the second to far below the widget, and back above it.
  press(PixelPoint(30, 22), kLeft, {PixelPoint(30, 45), PixelPoint(300, 400)});
  EXPECT_EQ(recorder.values(), (std::vector<float>{0.3f, 0.6f, 1.0f}));
  EXPECT_FLOAT_EQ(column->readValue(), 1.0f);
  recorder.calls.clear();
  press(PixelPoint(30, 75), kLeft, {PixelPoint(-50, -50)});
  EXPECT_EQ(recorder.values(), (std::vector<float>{0.3f}));
}

TEST_F(SelectorPressTest, RightPressSelectsOnlyInThePulsegateBuild) {
  auto* row =
      add(new RowSelector(PixelRect(20, 20, 100, 40), &recorder, 2, 4, 20, 4, bitmap(art::kRowStrip), PixelPoint()));
  press(PixelPoint(90, 30), kRight);
  EXPECT_FLOAT_EQ(row->readValue(), kRingwarpBuild ? 0.0f : 1.0f);
}

// ---- Toggle and pulse buttons ----------------------------------------------------------------

struct ButtonCase {
  const char* what;
  bool pulse;
  float start;
  uint32_t buttons;
  std::vector<bool> pathInside;  // where the pointer goes while the button is held
  std::vector<float> ringwarpReports;
  std::vector<float> pulsegateReports;
  float end;
};

TEST_F(ToolkitTest, ButtonsFollowThePointerWhileHeld) {
  const ButtonCase cases[] = {
      {"toggle at 0, press and release", false, 0.0f, kLeft, {}, {1.0f}, {1.0f}, 1.0f},
      {"toggle at 1, out, in, release",
       false,
       1.0f,
       kLeft,
       {false, true},
       {0.0f, 1.0f, 0.0f},
       {0.0f, 1.0f, 0.0f},
       0.0f},
      {"toggle at 0, out, release outside", false, 0.0f, kLeft, {false}, {1.0f, 0.0f}, {1.0f, 0.0f}, 0.0f},
      {"toggle at 0.3 flips to 0", false, 0.3f, kLeft, {}, {0.0f}, {0.0f}, 0.0f},
      {"pulse, press and release", true, 0.0f, kLeft, {}, {1.0f, 0.0f}, {1.0f, 0.0f}, 0.0f},
      {"pulse, out, release", true, 0.0f, kLeft, {false}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f},
      {"pulse, out, in, release",
       true,
       0.0f,
       kLeft,
       {false, true},
       {1.0f, 0.0f, 1.0f, 0.0f},
       {1.0f, 0.0f, 1.0f, 0.0f},
       0.0f},
      // Ringwarp: a right press leaves a toggle alone and flips a pulse without a drag.
      {"toggle, right press", false, 0.0f, kRight, {}, {}, {1.0f}, kRingwarpBuild ? 0.0f : 1.0f},
      {"pulse, right press", true, 0.0f, kRight, {}, {1.0f, 0.0f}, {1.0f, 0.0f}, 0.0f},
  };
  SkinBitmap* strip = bitmap(art::kToggleStrip);
  const PixelRect box(40, 40, 60, 56);
  for (const ButtonCase& c : cases) {
    TwoPictureButton* button =
        c.pulse ? static_cast<TwoPictureButton*>(new PulseButton(box, &recorder, 7, 16, strip, PixelPoint()))
                : new ToggleButton(box, &recorder, 7, 16, strip, PixelPoint());
    add(button);
    button->storeValue(c.start);
    paint();
    recorder.calls.clear();
    std::vector<PixelPoint> path;
    for (bool inside : c.pathInside) path.push_back(inside ? PixelPoint(50, 50) : PixelPoint(120, 50));
    press(PixelPoint(45, 45), c.buttons, path);
    EXPECT_EQ(recorder.values(), kRingwarpBuild ? c.ringwarpReports : c.pulsegateReports) << c.what;
    EXPECT_EQ(button->readValue(), c.end) << c.what;
    panel->removeWidget(button);
    delete button;
  }
}

TEST_F(ToolkitTest, ButtonsBringHostValuesIntoRangeWhenPainted) {
  SkinBitmap* strip = bitmap(art::kToggleStrip);
  auto* high = add(new ToggleButton(PixelRect(10, 10, 30, 26), &recorder, 0, 16, strip, PixelPoint()));
  auto* low = add(new PulseButton(PixelRect(40, 10, 60, 26), &recorder, 1, 16, strip, PixelPoint()));
  high->storeValue(1.5f);
  low->storeValue(-0.5f);
  paint();
  EXPECT_TRUE(shows(high->rect(), art::kToggleStrip, 0, 16)) << "1.5 shows as on";
  EXPECT_TRUE(shows(low->rect(), art::kToggleStrip, 0, 0)) << "-0.5 shows as off";
  EXPECT_EQ(high->readValue(), 1.0f);
  EXPECT_EQ(low->readValue(), 0.0f);
  // A pulse that was pressed paints as off at the next refresh.
  press(PixelPoint(45, 15));
  tick();
  EXPECT_TRUE(shows(low->rect(), art::kToggleStrip, 0, 0));
}

// ---- Value displays --------------------------------------------------------------------------

TEST(FrequencyTextTest, FormatsWholeHertzFractionsAndZero) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{3800.0f, "3800 Hz"}, {0.0019f, "0.0019 Hz"}, {0.0f, "0 Hz"},
                        {0.5f, "0.5000 Hz"},  {1.0f, "1 Hz"},         {-5.0f, "-5.0000 Hz"},
                        {1.9f, "1 Hz"},       {7505.9f, "7505 Hz"},   {3e9f, "2147483647 Hz"}};
  for (const Case& c : cases) {
    char text[FrequencyText::kTextSize];
    FrequencyText::format(c.value, text);
    EXPECT_STREQ(text, c.text) << "value " << c.value;
  }
}

TEST_F(ToolkitTest, FrequencyTextRedrawsOverTheBackdrop) {
  const PixelRect box(16, 85, 83, 102);
  auto* text =
      add(new FrequencyText(box, nullptr, 11, box, RgbColour(90, 210, 210), RgbColour(0, 110, 110), 2, backdrop));
  EXPECT_STREQ(text->text(), "") << "nothing before the first paint";
  text->storeValue(7505.0f);
  paint();
  EXPECT_STREQ(text->text(), "7505 Hz");
  const Image wide = driver::readPixels(host);
  text->storeValue(1.0f);
  tick();
  EXPECT_STREQ(text->text(), "1 Hz");
  const Image narrow = driver::readPixels(host);
  int32_t inkWide = 0, inkNarrow = 0;
  const art::Picture& back = *art::picture(art::kBackdrop);
  for (int32_t y = box.top; y < box.bottom; ++y)
    for (int32_t x = box.left; x < box.right; ++x) {
      const uint32_t under = art::pixel(back, x, y);
      inkWide += wide.at(x + kPanelX, y + kPanelY) != under;
      inkNarrow += narrow.at(x + kPanelX, y + kPanelY) != under;
    }
  EXPECT_GT(inkWide, inkNarrow) << "the longer text was erased before the shorter one was drawn";
  EXPECT_GT(inkNarrow, 10);
  // The edges of the box show the backdrop: the text is centred.
  EXPECT_TRUE(showsBackdrop(PixelRect(box.left, box.top, box.left + 20, box.bottom)));
  EXPECT_TRUE(showsBackdrop(PixelRect(box.right - 20, box.top, box.right, box.bottom)));
}

class DigitTest : public ToolkitTest {
 protected:
  DigitDisplay* display(int32_t number, int32_t digits) {
    const int32_t xs[16] = {20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170};
    const int32_t ys[16] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    return add(
        new DigitDisplay(PixelRect(0, 0, 0, 0), nullptr, 8, number, digits, xs, ys, 7, 19, bitmap(art::kDigitStrip)));
  }
  // True when the places show these digits and the places after them the backdrop.
  ::testing::AssertionResult showsDigits(const std::vector<int32_t>& digits) {
    for (size_t i = 0; i < 16; ++i) {
      const PixelRect place(20 + 10 * static_cast<int32_t>(i), 50, 27 + 10 * static_cast<int32_t>(i), 69);
      auto result = i < digits.size() ? shows(place, art::kDigitStrip, digits[i] * 7, 0) : showsBackdrop(place);
      if (!result) return result << " at place " << i;
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(DigitTest, ShowsTheLeadingDigitsOfAClampedNumber) {
  struct Case {
    int32_t number;
    int32_t digits;
    std::vector<int32_t> shown;
    int32_t kept;
    float normalised;
  };
  const Case cases[] = {
      {120000, 6, {1, 2, 0, 0, 0, 0}, 120000, 0.35f},
      {120000, 3, {1, 2, 0}, 120000, 0.35f},
      {40000, 6, {0, 5, 0, 0, 0, 0}, 50000, 0.0f},
      {260000, 6, {2, 5, 0, 0, 0, 0}, 250000, 1.0f},
      {-2147483647 - 1, 6, {0, 5, 0, 0, 0, 0}, 50000, 0.0f},
      {187654, 0, {1}, 187654, 0.68827f},                 // a count below 1 becomes 1
      {187654, 9, {1, 8, 7, 6, 5, 4}, 187654, 0.68827f},  // above 6 becomes 6
  };
  for (const Case& c : cases) {
    DigitDisplay* digits = display(c.number, c.digits);
    EXPECT_EQ(digits->getLastNumber(), -1);
    paint();
    EXPECT_TRUE(showsDigits(c.shown)) << "number " << c.number << " with " << c.digits << " digits";
    EXPECT_EQ(digits->getNumber(), c.kept);
    EXPECT_EQ(digits->getLastNumber(), c.kept);
    EXPECT_NEAR(digits->normalisedValue(), c.normalised, 1e-5f);
    panel->removeWidget(digits);
    delete digits;
    paint();
  }
}

TEST_F(DigitTest, ANewNumberWithTheSameValueWaitsForAPaint) {
  DigitDisplay* digits = display(80000, 6);
  paint();
  digits->setNumber(90000);
  tick();
  EXPECT_TRUE(showsDigits({0, 8, 0, 0, 0, 0})) << "the value did not change: no refresh";
  paint();
  EXPECT_TRUE(showsDigits({0, 9, 0, 0, 0, 0}));
  digits->setNumber(100000);
  digits->storeValue(digits->normalisedValue());
  tick();
  EXPECT_TRUE(showsDigits({1, 0, 0, 0, 0, 0})) << "with the value changed the refresh paints";
}

// ---- The further classes ---------------------------------------------------------------------

TEST_F(ToolkitTest, HandleKnobPutsItsHandleOnTheArc) {
  SkinBitmap* handle = bitmap(art::kHandle);
  auto* knob = add(new HandleKnob(PixelRect(100, 50, 140, 90), &recorder, 4, backdrop, PixelPoint(100, 50), handle));
  // r = (40 − 2 × 5) / 2 = 15.
  struct Case {
    float value;
    int32_t x, y;
  };
  const Case cases[] = {
      {0.0f, 104, 75}, {1.0f / 6.0f, 100, 65}, {1.0f / 3.0f, 104, 54}, {0.5f, 115, 50}, {1.0f, 125, 75}};
  for (const Case& c : cases) {
    knob->storeValue(c.value);
    EXPECT_EQ(knob->handlePosition().x, c.x) << "value " << c.value;
    EXPECT_EQ(knob->handlePosition().y, c.y) << "value " << c.value;
  }
  knob->storeValue(0.5f);
  paint();
  const art::Picture& p = *art::picture(art::kHandle);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      if (p.index(x, y) != art::kWhiteIndex) {
        ASSERT_EQ(pixelAt(115 + x, 50 + y), art::pixel(p, x, y));
      }
    }
  EXPECT_TRUE(showsBackdrop(PixelRect(100, 60, 140, 90)));
  // Presses turn it around (left + r, top + r); any button, in both builds.
  knob->storeValue(0.0f);
  press(PixelPoint(115, 50), kRight);
  EXPECT_FLOAT_EQ(knob->readValue(), 0.5f);
  recorder.calls.clear();
  press(PixelPoint(140, 65), kLeft, {PixelPoint(115, 200)});
  EXPECT_EQ(recorder.values(), (std::vector<float>{0.8333333f, 1.0f}));
}

TEST_F(ToolkitTest, SliderFaderTakesPressesOnItsHandle) {
  SkinBitmap* handle = bitmap(art::kFaderHandle);  // 16 × 8
  auto* fader =
      add(new SliderFader(PixelRect(200, 20, 216, 100), &recorder, 5, backdrop, PixelPoint(200, 20), handle, 20, 92));
  fader->storeValue(0.5f);
  EXPECT_EQ(fader->handleTop(), 20 + 36);
  fader->storeValue(2.0f);
  EXPECT_EQ(fader->handleTop(), 20) << "not above the upper limit";
  fader->storeValue(-1.0f);
  EXPECT_EQ(fader->handleTop(), 92) << "not below the lower limit";
  fader->storeValue(0.5f);
  paint();
  EXPECT_TRUE(shows(PixelRect(200, 56, 216, 64), art::kFaderHandle, 0, 0));
  EXPECT_TRUE(showsBackdrop(PixelRect(200, 20, 216, 56)));
  press(PixelPoint(205, 30));  // beside the handle: nothing
  EXPECT_TRUE(recorder.calls.empty());
  // Taken 3 rows below its top and dragged up by 18 rows, then past the top.
  press(PixelPoint(205, 59), kLeft, {PixelPoint(205, 41), PixelPoint(205, 0)});
  EXPECT_EQ(recorder.values(), (std::vector<float>{0.75f, 1.0f}));
}

TEST_F(ToolkitTest, TwoStateImageFlipsWithoutTellingAnyone) {
  auto* image = add(new TwoStateImage(PixelRect(50, 50, 70, 70), &recorder, 6, bitmap(art::kTwoState)));
  paint();
  EXPECT_TRUE(shows(image->rect(), art::kTwoState, 0, 0));
  press(PixelPoint(55, 55));
  EXPECT_EQ(image->readValue(), 1.0f);
  EXPECT_TRUE(shows(image->rect(), art::kTwoState, 0, 20)) << "painted at once";
  press(PixelPoint(55, 55), kRight);
  EXPECT_EQ(image->readValue(), 0.0f);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(ToolkitTest, StepButtonDisarmsBeepsAndAdvances) {
  auto* step = add(new StepButton(PixelRect(50, 50, 70, 66), &recorder, 9, 4, 16, bitmap(art::kStepStrip)));
  step->storeValue(1.0f);
  paint();
  EXPECT_TRUE(shows(step->rect(), art::kStepStrip, 0, 16));
  const int32_t beeps = driver::beepCount();
  press(PixelPoint(55, 55));
  EXPECT_FALSE(step->isArmed());
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_FLOAT_EQ(recorder.calls[0].value, 1.1f);
  EXPECT_EQ(driver::beepCount(), beeps + 1);
  press(PixelPoint(55, 55));
  EXPECT_EQ(recorder.calls.size(), 1u) << "a disarmed button takes no press";
  paint();
  EXPECT_TRUE(showsBackdrop(step->rect())) << "nothing is drawn while disarmed";
  step->advance();
  EXPECT_TRUE(step->isArmed());
  EXPECT_EQ(step->readValue(), 2.0f);
  step->advance();
  EXPECT_EQ(step->readValue(), 0.0f) << "wraps to 0 at image count - 1";
}

TEST_F(ToolkitTest, ValueTextFillsItsBoxAndConverts) {
  auto* text = add(new ValueText(PixelRect(20, 20, 100, 40), nullptr, 3));
  text->setBackgroundColour(RgbColour(30, 30, 60));
  text->setTextColour(RgbColour(250, 240, 100));
  text->storeValue(0.42f);
  paint();
  const uint32_t background = platform::pixelOf(30, 30, 60);
  EXPECT_EQ(pixelAt(20, 20), background);
  EXPECT_EQ(pixelAt(99, 39), background);
  EXPECT_NE(pixelAt(100, 40), background) << "right and bottom excluded";
  // The text stands inside its box: around the box the backdrop is untouched.
  EXPECT_TRUE(showsBackdrop(PixelRect(20, 0, 100, 20)));
  EXPECT_TRUE(showsBackdrop(PixelRect(20, 40, 100, 80)));
  auto inkIn = [&](const Image& shown) {
    int32_t ink = 0;
    for (int32_t y = 20; y < 40; ++y)
      for (int32_t x = 20; x < 100; ++x) ink += shown.at(x + kPanelX, y + kPanelY) != background;
    return ink;
  };
  const int32_t ink = inkIn(driver::readPixels(host));
  EXPECT_GT(ink, 10);
  text->setConverter(
      [](float value, char* out) { std::snprintf(out, ValueText::kTextSize, "%s", value > 0.5f ? "ON" : "OFF"); });
  text->storeValue(0.9f);
  tick();
  const int32_t inkConverted = inkIn(driver::readPixels(host));
  EXPECT_GT(inkConverted, 10);
  EXPECT_NE(inkConverted, ink) << "another text";
}

TEST_F(ToolkitTest, StripMeterShowsValuesAboveOneAsOne) {
  SkinBitmap* strip = bitmap(art::kMeterStrip);  // 5 images of 12
  auto* meter = add(new StripMeter(PixelRect(10, 10, 30, 22), nullptr, 0, 5, 12, strip));
  auto* twoImages = add(new StripMeter(PixelRect(40, 10, 60, 22), nullptr, 1, 2, 12, strip));
  struct Case {
    float value;
    int32_t image;
    int32_t twoImage;
  };
  const Case cases[] = {{0.0f, 0, 0}, {0.49f, 1, 0}, {0.5f, 2, 1}, {1.0f, 4, 1}, {7.0f, 4, 1}};
  for (const Case& c : cases) {
    meter->storeValue(c.value);
    twoImages->storeValue(c.value);
    paint();
    EXPECT_TRUE(shows(meter->rect(), art::kMeterStrip, 0, c.image * 12)) << c.value;
    EXPECT_TRUE(shows(twoImages->rect(), art::kMeterStrip, 0, c.twoImage * 12)) << c.value;
  }
}

TEST_F(ToolkitTest, PlaceholdersPaintNothingAndIgnorePresses) {
  add(new BlankWidget(PixelRect(10, 10, 40, 40)));
  auto* blank = add(new BlankParamWidget(PixelRect(50, 10, 80, 40), &recorder, 2));
  blank->storeValue(0.5f);
  paint();
  EXPECT_TRUE(showsBackdrop(PixelRect(10, 10, 80, 40)));
  EXPECT_EQ(blank->getLastPainted(), 0.5f);
  press(PixelPoint(20, 20));
  press(PixelPoint(60, 20));
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(showsBackdrop(PixelRect(10, 10, 80, 40)));
}

// Every widget that draws from bitmaps, given none (a load that failed): paints, refreshes after a
// change and presses, with a drag, draw nothing and crash nothing. Presses that need no bitmap
// still set values.
TEST_F(ToolkitTest, WidgetsWithoutTheirBitmapsDrawNothing) {
  const int32_t digitXs[6] = {10, 17, 24, 31, 38, 45};
  const int32_t digitYs[6] = {150, 150, 150, 150, 150, 150};
  std::vector<ParamWidget*> widgets = {
      add(new StripKnob(PixelRect(10, 10, 50, 50), &recorder, 0, 10, 40, nullptr, PixelPoint())),
      add(new ColumnSelector(PixelRect(60, 10, 90, 70), &recorder, 1, 3, 60, 3, nullptr, PixelPoint())),
      add(new RowSelector(PixelRect(100, 10, 180, 30), &recorder, 2, 4, 20, 4, nullptr, PixelPoint())),
      add(new ToggleButton(PixelRect(100, 40, 120, 56), &recorder, 3, 16, nullptr, PixelPoint())),
      add(new PulseButton(PixelRect(130, 40, 150, 56), &recorder, 4, 16, nullptr, PixelPoint())),
      add(new FrequencyText(PixelRect(10, 80, 90, 97), &recorder, 5, PixelRect(10, 80, 90, 97), RgbColour(90, 210, 210),
                            RgbColour(0, 110, 110), 2, nullptr)),
      add(new DigitDisplay(PixelRect(0, 0, 0, 0), &recorder, 6, 123456, 6, digitXs, digitYs, 7, 19, nullptr)),
      add(new HandleKnob(PixelRect(200, 10, 240, 50), &recorder, 7, nullptr, PixelPoint(200, 10), nullptr)),
      add(new HandleKnob(PixelRect(200, 60, 240, 100), &recorder, 8, nullptr, PixelPoint(200, 60),
                         bitmap(art::kHandle))),
      add(new SliderFader(PixelRect(250, 10, 266, 90), &recorder, 9, nullptr, PixelPoint(250, 10), nullptr, 10, 82)),
      add(new SliderFader(PixelRect(270, 10, 286, 90), &recorder, 10, backdrop, PixelPoint(270, 10), nullptr, 10, 82)),
      add(new TwoStateImage(PixelRect(160, 40, 180, 60), &recorder, 11, nullptr)),
      add(new StepButton(PixelRect(190, 110, 210, 126), &recorder, 12, 3, 16, nullptr)),
      add(new StripMeter(PixelRect(100, 110, 120, 122), nullptr, 13, 5, 12, nullptr)),
  };
  for (ParamWidget* widget : widgets) widget->storeValue(0.5f);
  paint();
  for (ParamWidget* widget : widgets) widget->storeValue(0.75f);
  tick();
  for (ParamWidget* widget : widgets) {
    const PixelRect& r = widget->rect();
    press(PixelPoint(r.left + r.width() / 2, r.top + r.height() / 2));
  }
  press(PixelPoint(15, 45), kLeft, {PixelPoint(30, 10), PixelPoint(50, 40)});
  press(PixelPoint(105, 20), kRight);
  tick();
  paint();
  EXPECT_TRUE(showsBackdrop(PixelRect(0, 0, 300, 200)));
  EXPECT_FALSE(recorder.calls.empty()) << "the knob takes its value from the pointer without its pictures";
  for (const Call& call : recorder.calls) EXPECT_NE(call.index, 2) << "the row selector needs its strip's width";
}

}  // namespace
