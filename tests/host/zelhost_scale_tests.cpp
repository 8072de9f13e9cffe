// The editors drawn at a scale, as zelhost editor --scale shows them headless: at 2 the panel
// filtered down by 2 is the panel at 1 outside text, and the gestures of the real-pointer cases
// made in a window at 1.5 or 2 (their points where the window system puts them) give the
// automations and parameter changes of the same gestures at 1. Native only: the DLLs' editors
// have one size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "filtrix/filtrix_layout.h"
#include "platform/display_scale.h"
#include "platform/image.h"
#include "pulsegate/pulsegate_layout.h"
#include "ringwarp/ringwarp_layout.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/pointer_cases.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zel::platform::DisplayScale;
using zel::platform::Image;
using Area = zel::test::PointerCase::Area;

// zelhost editor's snapshot of the plug-in at the scale ("1", "1.5", "2"), with the options.
Image snapshot(const std::string& plugin, const std::string& scale, const std::vector<std::string>& options = {}) {
  const std::string file =
      zel::test::scratchDirectory() + "/" + fs::path(plugin).stem().string() + "-" + scale + ".png";
  std::vector<std::string> arguments{"editor", plugin, "--scale", scale, "--snapshot", file};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const zel::platform::ProcessResult run = zel::test::runZelhost(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return zel::test::readPicture(file);
}

// ---- The panel at 2 against the panel at 1 ---------------------------------------------------

// Where the panel has text, which a font draws differently at every size: the art's (white in
// the art's text map, and a pixel around it) and the areas the editor writes its values into.
struct TextMap {
  Image art;
  std::vector<Area> editorText;

  bool covers(int x, int y) const {
    for (const Area& a : editorText)
      if (a.contains(x, y)) return true;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (art.contains(x + dx, y + dy) && art.at(x + dx, y + dy) != 0) return true;
    return false;
  }
};

struct Panel {
  const char* product;
  std::vector<Area> editorText;
};

std::vector<Area> filtrixValueBoxes() {
  std::vector<Area> boxes;
  for (const filtrix::layout::Place& place : filtrix::layout::kPlaces)
    if (place.kind == filtrix::layout::Kind::knob)
      boxes.push_back(
          {place.area.left, place.area.top, place.area.right, place.area.top + filtrix::layout::kValueBoxHeight});
  return boxes;
}

std::vector<Area> ringwarpReadouts() {
  std::vector<Area> boxes;
  for (const panel::Rect& r :
       {ringwarp::layout::kDcoReadout, ringwarp::layout::kLfoReadout, ringwarp::layout::kDepthReadout})
    boxes.push_back({r.left, r.top, r.right, r.bottom});
  return boxes;
}

// The worst difference of a channel between the pixel at 1 and the mean of its four at 2.
int boxFilteredDifference(const Image& one, const Image& two, int x, int y) {
  using zel::platform::pixelBlue;
  using zel::platform::pixelGreen;
  using zel::platform::pixelRed;
  int worst = 0;
  for (auto channel : {pixelRed, pixelGreen, pixelBlue}) {
    const int sum = channel(two.at(2 * x, 2 * y)) + channel(two.at(2 * x + 1, 2 * y)) +
                    channel(two.at(2 * x, 2 * y + 1)) + channel(two.at(2 * x + 1, 2 * y + 1));
    worst = std::max(worst, std::abs((sum + 2) / 4 - channel(one.at(x, y))));
  }
  return worst;
}

// Outside text, the panel at 2 filtered down by 2 (each pixel the mean of its four) is the panel
// at 1 within a little: at most 0.5 % of its pixels differ by more than 16 steps in a channel, and
// the mean of the worst channel's difference is under 1.5 steps. (Today the panels are within
// 0.15 % and 0.32; a widget one unit off its place makes about 5 % differ by more than 16.)
TEST(ScaledEditors, AtTwoThePanelFilteredDownByTwoIsThePanelAtOneOutsideText) {
  for (const Panel& p :
       {Panel{"filtrix", filtrixValueBoxes()}, Panel{"ringwarp", ringwarpReadouts()}, Panel{"pulsegate", {}}}) {
    SCOPED_TRACE(p.product);
    const std::string plugin = zel::test::pluginPath(p.product);
    const Image one = snapshot(plugin, "1");
    const Image two = snapshot(plugin, "2");
    const TextMap text{zel::test::readPicture(std::string(ZEL_ART_DIR) + "/" + p.product + "/text.png"), p.editorText};
    ASSERT_EQ(two.width, 2 * one.width);
    ASSERT_EQ(two.height, 2 * one.height);
    ASSERT_EQ(text.art.width, one.width) << "the art's text map is not of the panel's size";
    int compared = 0, far = 0;
    long long total = 0;
    for (int y = 0; y < one.height; ++y)
      for (int x = 0; x < one.width; ++x) {
        if (text.covers(x, y)) continue;
        const int difference = boxFilteredDifference(one, two, x, y);
        ++compared;
        total += difference;
        far += difference > 16;
      }
    ASSERT_GT(compared, one.width * one.height / 2) << "text covers most of the panel";
    EXPECT_LE(far, compared / 200) << far << " of " << compared << " pixels differ by more than 16";
    EXPECT_LT(double(total) / compared, 1.5);
  }
}

// A factor that is not 1, 1.5 or 2 gets the nearest of them, and one line says so.
TEST(ScaledEditors, AnotherFactorGetsTheNearestScaleAndOneLineSaysSo) {
  const std::string file = zel::test::scratchDirectory() + "/nearest.png";
  const zel::platform::ProcessResult run =
      zel::test::runZelhost({"editor", zel::test::pluginPath("pulsegate"), "--scale", "1.3", "--snapshot", file});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string notice = "--scale asks for scale 1.3, not 1, 1.5 or 2: the editor is drawn at 1.5";
  EXPECT_NE(run.output.find(notice), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(notice), run.output.rfind(notice)) << "said once: " << run.output;
  const Image picture = zel::test::readPicture(file);
  EXPECT_EQ(picture.width, zel::platform::toDevice(pulsegate::layout::kWidth, zel::platform::kScaleOneAndAHalf));
  EXPECT_EQ(picture.height, zel::platform::toDevice(pulsegate::layout::kHeight, zel::platform::kScaleOneAndAHalf));
}

// ---- Gestures at a scale ---------------------------------------------------------------------

// What a run told: its automation, count and parameter lines, in order.
std::string reported(const std::string& output) {
  std::istringstream lines(output);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("automation", 0) == 0 || line.rfind("parameter", 0) == 0 ||
        line.find(" automation") != std::string::npos)
      kept += line + "\n";
  return kept;
}

std::string gestureRun(const zel::test::PointerCase& c, const std::string& scale) {
  const std::string plugin = fs::exists(zel::test::pluginPath(c.library)) ? zel::test::pluginPath(c.library)
                                                                          : zel::test::fixturePath(c.library);
  std::vector<std::string> arguments{"editor",     plugin,
                                     "--scale",    scale,
                                     "--snapshot", zel::test::scratchDirectory() + "/" + c.name + "-" + scale + ".png"};
  const std::vector<std::string> gesture = zel::test::zelhostGestureOptions(c);
  arguments.insert(arguments.end(), gesture.begin(), gesture.end());
  const zel::platform::ProcessResult run = zel::test::runZelhost(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return reported(run.output);
}

TEST(ScaledEditors, TheRealPointerCasesAtAScaleGiveTheAutomationsOfTheSameGesturesAtOne) {
  for (const zel::test::PointerCase& c : zel::test::pointerCases()) {
    SCOPED_TRACE(c.name);
    const std::string atOne = gestureRun(c, "1");
    EXPECT_NE(atOne.find("automation "), std::string::npos) << "the gesture sends no automation";
    for (const auto& [scale, name] :
         {std::pair{zel::platform::kScaleOneAndAHalf, "1.5"}, {zel::platform::kScaleTwo, "2"}})
      EXPECT_EQ(gestureRun(zel::test::scaledCase(c, scale), name), atOne) << "at " << name;
  }
}

}  // namespace
