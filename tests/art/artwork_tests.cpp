// The bitmaps the generator draws for the editors, read back from the build's art folder: their
// sizes, depths and pictures, the key colour, the masks, the colour tables, and that the
// generator gives the same bytes on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "filtrix/filtrix_layout.h"
#include "filtrix/filtrix_palette.h"
#include "platform/display_scale.h"
#include "platform/system.h"
#include "pulsegate/pulsegate_palette.h"
#include "ringwarp/ringwarp_palette.h"
#include "tests/support/test_support.h"
#include "tools/art/image.h"

namespace {

using art::BitmapFile;
using art::Rgb;

using zel::platform::DisplayScale;
using zel::platform::toDevice;

// The editor's own size and the scales the generator also draws, with what their file names end in.
struct Scale {
  DisplayScale scale;
  const char* suffix;
};
constexpr Scale kScales[] = {
    {zel::platform::kScaleOne, ""}, {zel::platform::kScaleOneAndAHalf, "@1.5x"}, {zel::platform::kScaleTwo, "@2x"}};

std::string artPath(const std::string& product, int number, const char* suffix) {
  return std::string(ZEL_ART_DIR) + "/" + product + "/" + std::to_string(number) + suffix + ".bmp";
}

BitmapFile load(const std::string& product, int number, const char* suffix = "") {
  auto bytes = art::readFile(artPath(product, number, suffix));
  if (!bytes) ADD_FAILURE() << "missing " << artPath(product, number, suffix);
  auto file = bytes ? art::decodeBitmap(*bytes) : std::nullopt;
  if (bytes && !file) ADD_FAILURE() << "not a readable bitmap: " << artPath(product, number, suffix);
  return file ? *file : BitmapFile{};
}

// How the pictures of a bitmap are laid out, and which widget reads them.
enum class Layout {
  Single,       // one picture
  Stacked,      // pictures stacked from the top (film strips, switches, step buttons)
  Knob,         // a film strip of a knob
  ColumnGroup,  // buttons stacked vertically, one lit per picture
  RowGroup,     // buttons side by side, one lit per picture
  SideBySide,   // pictures side by side from the left (the digits)
  Masked,       // a mask, then pictures, side by side
};

struct Expected {
  const char* product;
  int number;
  int width, height, bitsPerPixel;
  Layout layout;
  int pictures;  // how many
  int extent;    // height (stacked) or width (side by side) of one picture
};

const Expected kBitmaps[] = {
    {"ringwarp", 1000, 400, 310, 8, Layout::Single, 1, 310},
    {"ringwarp", 1001, 52, 1428, 8, Layout::Knob, 28, 51},
    {"ringwarp", 1002, 67, 78, 8, Layout::ColumnGroup, 2, 39},
    {"ringwarp", 1003, 67, 762, 8, Layout::ColumnGroup, 6, 127},
    {"ringwarp", 1004, 67, 78, 8, Layout::ColumnGroup, 2, 39},
    {"ringwarp", 1005, 67, 78, 8, Layout::ColumnGroup, 2, 39},
    {"ringwarp", 1006, 67, 525, 8, Layout::ColumnGroup, 5, 105},
    {"pulsegate", 1000, 414, 170, 8, Layout::Single, 1, 170},
    {"pulsegate", 1001, 10, 18, 8, Layout::Stacked, 2, 9},
    {"pulsegate", 1002, 10, 18, 8, Layout::Stacked, 2, 9},
    {"pulsegate", 1004, 13, 10, 8, Layout::Single, 1, 10},
    {"pulsegate", 1005, 50, 1296, 8, Layout::Knob, 27, 48},
    {"pulsegate", 1006, 50, 1296, 8, Layout::Knob, 27, 48},
    {"pulsegate", 1007, 50, 1296, 8, Layout::Knob, 27, 48},
    {"pulsegate", 1008, 90, 128, 8, Layout::RowGroup, 4, 32},
    {"pulsegate", 1009, 85, 125, 8, Layout::RowGroup, 5, 25},
    {"pulsegate", 1010, 70, 19, 8, Layout::SideBySide, 10, 7},
    {"pulsegate", 1011, 13, 10, 8, Layout::Single, 1, 10},
    {"pulsegate", 1012, 50, 1296, 8, Layout::Knob, 27, 48},
    {"pulsegate", 1013, 30, 52, 8, Layout::Stacked, 2, 26},
    {"filtrix", 1000, 536, 280, 24, Layout::Single, 1, 280},
    {"filtrix", 1001, 536, 280, 8, Layout::Single, 1, 280},
    {"filtrix", 1002, 536, 280, 8, Layout::Single, 1, 280},
    {"filtrix", 1010, 32, 16, 8, Layout::Masked, 1, 16},
    {"filtrix", 1011, 24, 8, 8, Layout::Masked, 2, 8},
};

std::string name(const Expected& e) { return std::string(e.product) + " " + std::to_string(e.number); }

bool vertical(Layout layout) { return layout != Layout::SideBySide && layout != Layout::Masked; }

art::RgbImage picture(const BitmapFile& file, const Expected& e, int k) {
  return vertical(e.layout) ? file.image.crop(0, k * e.extent, file.width, e.extent)
                            : file.image.crop(k * e.extent, 0, e.extent, file.height);
}

TEST(Artwork, EveryBitmapHasItsSizeDepthAndDistinctPictures) {
  for (const Expected& e : kBitmaps) {
    SCOPED_TRACE(name(e));
    BitmapFile file = load(e.product, e.number);
    EXPECT_EQ(file.width, e.width);
    EXPECT_EQ(file.height, e.height);
    EXPECT_EQ(file.bitsPerPixel, e.bitsPerPixel);
    if (e.bitsPerPixel == 8) {
      EXPECT_EQ(file.colourTable.size(), 256u);
    }
    if (file.width != e.width || file.height != e.height) continue;
    // Masked bitmaps count the mask as their first picture.
    int count = e.layout == Layout::Masked ? e.pictures + 1 : e.pictures;
    EXPECT_EQ((vertical(e.layout) ? e.height : e.width), count * e.extent);
    for (int a = 0; a < count; ++a)
      for (int b = a + 1; b < count; ++b)
        EXPECT_NE(picture(file, e, a).pixels, picture(file, e, b).pixels) << "pictures " << a << " and " << b;
  }
}

// The rows (column groups) or columns (row groups) whose press selects each state, as the
// selectors compute them: the extent times fixed factors, truncated.
std::vector<int> bandStarts(Layout layout, int states, int extent) {
  auto at = [&](float factor) { return int(float(extent) * factor); };
  std::vector<int> starts{0};
  if (layout == Layout::ColumnGroup) {  // a press at d < threshold selects the lower state
    if (states == 2) starts.push_back(extent / 2);
    if (states == 5)
      for (float f : {0.2f, 0.4f, 0.6f, 0.8f}) starts.push_back(at(f));
    if (states == 6)
      for (float f : {0.16f, 0.33f, 0.5f, 0.66f, 0.83f}) starts.push_back(at(f));
  } else {  // a press at d <= threshold selects the lower state
    if (states == 4)
      for (float f : {0.25f, 0.5f, 0.75f}) starts.push_back(at(f) + 1);
    if (states == 5)
      for (float f : {0.2f, 0.4f, 0.6f, 0.8f}) starts.push_back(at(f) + 1);
  }
  starts.push_back(extent);
  return starts;
}

TEST(Artwork, EachSelectorPictureLightsTheButtonItsPressSelects) {
  for (const Expected& e : kBitmaps) {
    if (e.layout != Layout::ColumnGroup && e.layout != Layout::RowGroup) continue;
    SCOPED_TRACE(name(e));
    BitmapFile file = load(e.product, e.number);
    if (file.height != e.height) continue;
    bool columns = e.layout == Layout::ColumnGroup;
    std::vector<int> band = bandStarts(e.layout, e.pictures, columns ? e.extent : file.width);
    ASSERT_EQ(band.size(), std::size_t(e.pictures + 1));
    auto stateAt = [&](int x, int y) {
      int d = columns ? y : x;
      int s = 0;
      while (d >= band[std::size_t(s) + 1]) ++s;
      return s;
    };
    // Two pictures differ only in the two buttons they light, and each of those changes.
    for (int a = 0; a < e.pictures; ++a)
      for (int b = a + 1; b < e.pictures; ++b) {
        art::RgbImage pa = picture(file, e, a), pb = picture(file, e, b);
        int changedInA = 0, changedInB = 0, changedElsewhere = 0;
        for (int y = 0; y < pa.height; ++y)
          for (int x = 0; x < pa.width; ++x) {
            if (pa.at(x, y) == pb.at(x, y)) continue;
            int s = stateAt(x, y);
            (s == a ? changedInA : s == b ? changedInB : changedElsewhere)++;
          }
        EXPECT_GT(changedInA, 0) << "pictures " << a << ", " << b;
        EXPECT_GT(changedInB, 0) << "pictures " << a << ", " << b;
        EXPECT_EQ(changedElsewhere, 0) << "pictures " << a << ", " << b;
      }
  }
}

TEST(Artwork, KnobPointersSweepFromBottomLeftOverTheTopToBottomRight) {
  for (const Expected& e : kBitmaps) {
    if (e.layout != Layout::Knob) continue;
    SCOPED_TRACE(name(e));
    BitmapFile file = load(e.product, e.number);
    if (file.height != e.height) continue;
    // The knob turns about (r, r), r half its width; its pointer is the coloured stroke on the
    // grey body.
    double r = file.width / 2.0;
    for (int k = 0; k < e.pictures; ++k) {
      art::RgbImage p = picture(file, e, k);
      double sumX = 0, sumY = 0;
      int count = 0;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          const Rgb& c = p.at(x, y);
          int spread = std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue});
          double dx = x + 0.5 - r, dy = y + 0.5 - r;
          if (spread >= 90 && std::hypot(dx, dy) < 13) sumX += dx, sumY += dy, ++count;
        }
      ASSERT_GT(count, 5) << "picture " << k << " shows no pointer";
      double clockwiseFromUp = std::atan2(sumX, -sumY) * 180 / 3.14159265358979;
      double expected = -135 + 270.0 * k / (e.pictures - 1);
      EXPECT_NEAR(clockwiseFromUp, expected, 8) << "picture " << k;
    }
  }
}

// At a scale a bitmap holds its pictures in cells of their size there: cell k of a film strip
// starts k cells of toDevice(extent) down, so that every picture has whole device pixels.
TEST(Artwork, EveryBitmapIsDrawnAtTheScalesInCellsOfItsPictures) {
  for (const Expected& e : kBitmaps)
    for (const Scale& s : kScales) {
      SCOPED_TRACE(name(e) + s.suffix);
      BitmapFile file = load(e.product, e.number, s.suffix);
      const int cells = e.layout == Layout::Masked ? e.pictures + 1 : e.pictures;
      const int cell = toDevice(e.extent, s.scale);
      EXPECT_EQ(file.width, vertical(e.layout) ? toDevice(e.width, s.scale) : cells * cell);
      EXPECT_EQ(file.height, vertical(e.layout) ? cells * cell : toDevice(e.height, s.scale));
      EXPECT_EQ(file.bitsPerPixel, e.bitsPerPixel);
    }
}

TEST(Artwork, PureWhiteAppearsOnlyInTheTransparentPartOfMasks) {
  for (const Expected& e : kBitmaps)
    for (const Scale& s : kScales) {
      SCOPED_TRACE(name(e) + s.suffix);
      BitmapFile file = load(e.product, e.number, s.suffix);
      int maskColumns = e.layout == Layout::Masked ? toDevice(e.extent, s.scale) : 0;
      int whiteInMask = 0, whiteElsewhere = 0;
      for (int y = 0; y < file.height; ++y)
        for (int x = 0; x < file.width; ++x)
          if (file.image.at(x, y) == art::kWhite) (x < maskColumns ? whiteInMask : whiteElsewhere)++;
      EXPECT_EQ(whiteElsewhere, 0);
      if (maskColumns) {
        EXPECT_GT(whiteInMask, 0);
      }
    }
}

TEST(Artwork, MasksAreWhereThePicturesAreAndThePicturesBlackElsewhere) {
  for (const Expected& e : kBitmaps)
    for (const Scale& s : kScales) {
      if (e.layout != Layout::Masked) continue;
      SCOPED_TRACE(name(e) + s.suffix);
      BitmapFile file = load(e.product, e.number, s.suffix);
      const int cell = toDevice(e.extent, s.scale);
      if (file.width != (e.pictures + 1) * cell) continue;
      int opaque = 0;
      for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
          const Rgb& m = file.image.at(x, y);
          ASSERT_TRUE(m == art::kBlack || m == art::kWhite) << "mask pixel " << x << ", " << y;
          bool transparent = m == art::kWhite;
          opaque += !transparent;
          // The masked copy ANDs the mask and then ORs the picture: a picture pixel that is not
          // black where the mask is white would tint the panel, and a black one where the mask is
          // black would punch a hole into the picture.
          for (int f = 1; f <= e.pictures; ++f)
            EXPECT_EQ(file.image.at(f * cell + x, y) == art::kBlack, transparent)
                << "picture " << f << " at " << x << ", " << y;
        }
      EXPECT_GT(opaque, 0);
    }
}

// Each product's 8-bit bitmaps, at every scale, carry its fixed colour table, the one Filtrix's
// editor also builds its palette from.
template <typename Table>
void expectEveryPaletteBitmapCarries(const char* product, const Table& table) {
  for (const Expected& e : kBitmaps)
    for (const Scale& s : kScales) {
      if (std::string(e.product) != product || e.bitsPerPixel != 8) continue;
      SCOPED_TRACE(name(e) + s.suffix);
      BitmapFile file = load(e.product, e.number, s.suffix);
      ASSERT_EQ(file.colourTable.size(), 256u);
      for (int i = 0; i < 256; ++i)
        EXPECT_EQ(file.colourTable[std::size_t(i)], (Rgb{table[i].red, table[i].green, table[i].blue}))
            << "entry " << i;
    }
}

TEST(Artwork, PaletteBitmapsCarryTheirProductsColourTable) {
  const auto& filtrixTable = filtrix::kEditorColourTable;
  EXPECT_EQ((Rgb{filtrixTable[0].red, filtrixTable[0].green, filtrixTable[0].blue}), art::kBlack);
  EXPECT_EQ((Rgb{filtrixTable[255].red, filtrixTable[255].green, filtrixTable[255].blue}), art::kWhite);
  expectEveryPaletteBitmapCarries("filtrix", filtrixTable);
  expectEveryPaletteBitmapCarries("ringwarp", ringwarp::kEditorColourTable);
  expectEveryPaletteBitmapCarries("pulsegate", pulsegate::kEditorColourTable);
}

TEST(Artwork, FiltrixPanelIsTheSameInBothDepthsAndLeavesTheValueStripsBlack) {
  BitmapFile trueColour = load("filtrix", 1000), palette = load("filtrix", 1001);
  ASSERT_EQ(trueColour.image.pixels.size(), palette.image.pixels.size());
  long long totalError = 0;
  int worst = 0;
  for (std::size_t i = 0; i < trueColour.image.pixels.size(); ++i) {
    const Rgb &a = trueColour.image.pixels[i], &b = palette.image.pixels[i];
    int error = std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
    totalError += error;
    worst = std::max(worst, error);
  }
  EXPECT_LT(double(totalError) / double(trueColour.image.pixels.size()), 3.0);
  EXPECT_LT(worst, 60);

  // The editor writes each knob's value in black character cells into the rows below the top of
  // its area: the panel is black there, so the cells leave no seam.
  for (const BitmapFile* file : {&trueColour, &palette})
    for (const filtrix::layout::Place& place : filtrix::layout::kPlaces) {
      if (place.kind != filtrix::layout::Kind::knob) continue;
      const filtrix::layout::Area& a = place.area;
      for (int y = a.top + 1; y < a.top + filtrix::layout::kValueBoxHeight; ++y)
        for (int x = a.left + 4; x < a.right - 4; ++x)
          ASSERT_EQ(file->image.at(x, y), art::kBlack) << file->bitsPerPixel << "-bit panel at " << x << ", " << y;
    }
}

TEST(Artwork, GeneratingAgainGivesTheSameBytes) {
  for (const char* product : {"filtrix", "ringwarp", "pulsegate"}) {
    SCOPED_TRACE(product);
    std::string folder = zel::test::scratchDirectory() + "/art-again-" + product;
    std::filesystem::remove_all(folder);
    zel::platform::ProcessResult run = zel::platform::runProcess({ZEL_ARTGEN, product, folder}, 120);
    ASSERT_TRUE(run.started && !run.crashed && run.exitCode == 0) << run.output;
    // What this run wrote, against what the build made (which may hold files of earlier builds).
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      auto again = art::readFile(entry.path().string());
      auto built = art::readFile(std::string(ZEL_ART_DIR) + "/" + product + "/" + entry.path().filename().string());
      ASSERT_TRUE(built && again) << entry.path();
      EXPECT_TRUE(*built == *again) << entry.path().filename() << " differs";
      ++compared;
    }
    EXPECT_GT(compared, 0);
  }
}

}  // namespace
