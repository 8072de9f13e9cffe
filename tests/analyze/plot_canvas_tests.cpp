// Our plot renderer (the one both builds draw with) against a Cairo reference: the same figure,
// with every kind of mark a figure has, must come out as nearly the same picture.
// A renderer that misplaces text, turns it the wrong way, loses a dash or a join, or blends
// wrongly differs in many pixels; anti-aliasing and the rounding of glyph positions in few.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "host/plot/canvas.h"
#include "host/plot/figure.h"
#include "tests/analyze/cairo_reference_canvas.h"
#include "tests/support/artwork_pictures.h"

namespace {

using namespace zel::plot;

Figure everyKindOfMark() {
  Figure figure;
  figure.title = "filtrix.so: frequency response";
  figure.notes = {"program 0 'Init'; Cutoff 999.98 Hz, Resnance 50.00 %, Type Low Pass; 44100 Hz; 25 \xC2\xB0",
                  "A note long enough to wrap at the right edge of the picture, because it goes on and on about how "
                  "the curves below were measured and what they mean."};
  figure.xLabel = "frequency (Hz)";
  figure.xLogarithmic = true;
  figure.xLow = 20;
  figure.xHigh = 20000;
  for (int i = 0; i < 4000; ++i) figure.x.push_back(20 * std::pow(1000.0, i / 3999.0));
  Panel magnitude, phase;
  magnitude.label = "magnitude (dB)";
  magnitude.low = -48;
  magnitude.high = 12;
  magnitude.tickStep = 6;
  phase.label = "phase (degrees)";
  phase.low = -180;
  phase.high = 180;
  phase.tickStep = 45;
  phase.wrapsAt = 360;
  for (int s = 0; s < 3; ++s) {
    Series m{"Resnance " + std::to_string(40 * s) + " %", s, s == 2, {}};
    Series p = m;
    for (double x : figure.x) {
      const double r = x / 1000;
      // A resonant low pass, a gap in the middle curve, and phases that wrap.
      m.y.push_back(s == 1 && r > 3 && r < 4
                        ? kNoValue
                        : -10 * std::log10(1 + r * r * r * r) + 6.0 * s * std::exp(-std::pow(4 * std::log(r), 2)));
      p.y.push_back(std::remainder(-120 * std::log2(1 + r) * (s + 1), 360.0));
    }
    magnitude.series.push_back(m);
    phase.series.push_back(p);
  }
  figure.panels = {magnitude, phase};
  return figure;
}

TEST(PlotCanvas, OurRendererDrawsTheFigureAsCairoDoes) {
  const Figure figure = everyKindOfMark();
  const zel::platform::Image cairo = drawFigure(figure, makeCairoReferenceCanvas);
  const zel::platform::Image ours = drawFigure(figure, makeCanvas);
  ASSERT_EQ(ours.width, cairo.width);
  ASSERT_EQ(ours.height, cairo.height);
  const int32_t different = zel::test::pixelsFarApart(cairo, ours, 64);
  size_t inked = 0;
  for (uint32_t pixel : cairo.pixels)
    if (pixel != 0xFFFFFFu) ++inked;
  // About 0.1 % differ today: glyph edges a pixel apart and the ends of anti-aliased lines.
  EXPECT_LT(different, static_cast<int32_t>(cairo.pixels.size() / 200))
      << different << " of " << cairo.pixels.size() << " pixels differ by more than a quarter";
  EXPECT_GT(inked, cairo.pixels.size() / 20) << "the figure draws too little to compare";
}

}  // namespace
