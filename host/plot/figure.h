// A figure of measured curves, as zelhost analyze draws and tabulates it: one or more panels
// stacked over a shared horizontal axis, each with its curves. The same figure becomes a PNG
// picture (drawFigure) and a CSV table (writeCsv), so the two always hold the same numbers.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/plot/canvas.h"
#include "platform/image.h"

namespace zel::plot {

inline constexpr double kNoValue = NAN;  // a gap in a curve, an empty CSV field

// One curve: a value for each point of the figure's horizontal axis.
struct Series {
  std::string name;       // the legend's text, also the CSV column's
  int colour = 0;         // index into the figure palette
  bool dashed = false;    // dashed, so that a curve under another stays visible
  std::vector<double> y;  // one per x of the figure; kNoValue where there is none
};

// A panel's vertical axis and its curves.
struct Panel {
  std::string label;  // the axis label, with its unit: "magnitude (dB)"
  double low = 0, high = 1;
  double tickStep = 0;  // distance of the labelled grid lines; 0 chooses one
  double wrapsAt = 0;   // values wrapped into a span of this size (phases: 360): a curve is
                        // not drawn across a wrap, where neighbours differ by more than half
  std::vector<Series> series;
};

struct Figure {
  std::string title;               // first line: what was measured on which plug-in
  std::vector<std::string> notes;  // lines under it: the settings, how it was measured
  std::string xLabel;              // "frequency (Hz)", "time (s)"
  bool xLogarithmic = false;
  double xLow = 0, xHigh = 1;
  std::vector<double> x;
  std::vector<Panel> panels;  // from the top; the legend shows the first one's series
};

using CanvasMaker = std::unique_ptr<Canvas> (*)(int width, int height, uint32_t background);

// The picture of the figure: 960 pixels wide, taller with more panels; drawn by our renderer
// unless another is named.
platform::Image drawFigure(const Figure& figure, CanvasMaker makeCanvasOf = makeCanvas);

// The figure as comma-separated values: a header row, then one row per x with a column per
// series of each panel. Throws host::HostError when the file cannot be written.
void writeCsv(const Figure& figure, const std::string& path);

// Grid positions for an axis from low to high: multiples of 1, 2 or 5 times a power of ten
// (linear), or the decades with 2 and 5 between them where they fit (logarithmic).
std::vector<double> linearTicks(double low, double high, double step);
std::vector<double> logarithmicTicks(double low, double high, bool withTwosAndFives);

}  // namespace zel::plot
