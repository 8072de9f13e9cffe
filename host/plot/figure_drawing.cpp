// drawFigure: the layout of a figure (title, notes, legend, stacked panels with grids, tick
// labels and axis labels) and its curves, drawn through this build's canvas. Everything here is
// shared by both hosts; only the canvas differs.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/plot/canvas.h"
#include "host/plot/figure.h"

namespace zel::plot {

namespace {

constexpr int kWidth = 960;
constexpr double kLeft = 84, kRight = 24;  // the panels' distance from the sides
constexpr double kHeaderTop = 24;          // the title's baseline
constexpr double kLineSpacing = 17;        // between the lines of notes and legend
constexpr double kPanelHeight = 250, kLonePanelHeight = 320;
constexpr double kPanelGap = 18;
constexpr double kBottom = 52;  // under the lowest panel: tick and axis labels
constexpr double kCurveWidth = 1.6;
constexpr double kDashOn = 7, kDashOff = 4;

constexpr uint32_t kBackground = platform::pixelOf(255, 255, 255);
constexpr uint32_t kInk = platform::pixelOf(32, 32, 32);
constexpr uint32_t kNoteInk = platform::pixelOf(70, 70, 70);
constexpr uint32_t kFrame = platform::pixelOf(90, 90, 90);
constexpr uint32_t kMajorGrid = platform::pixelOf(214, 214, 214);
constexpr uint32_t kMinorGrid = platform::pixelOf(236, 236, 236);
constexpr uint32_t kPalette[] = {platform::pixelOf(31, 98, 180),  platform::pixelOf(222, 110, 20),
                                 platform::pixelOf(40, 150, 60),  platform::pixelOf(200, 40, 45),
                                 platform::pixelOf(130, 80, 180), platform::pixelOf(140, 90, 60),
                                 platform::pixelOf(220, 90, 170), platform::pixelOf(100, 100, 100)};

uint32_t seriesColour(int index) {
  constexpr int kColours = sizeof kPalette / sizeof kPalette[0];
  return kPalette[((index % kColours) + kColours) % kColours];
}

struct Box {
  double left, top, width, height;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// Where values land: the figure's x axis and a panel's y axis in pixels.
struct Mapping {
  const Figure& figure;
  const Panel& panel;
  Box box;
  double px(double x) const {
    if (figure.xLogarithmic)
      return box.left + (std::log10(x) - std::log10(figure.xLow)) /
                            (std::log10(figure.xHigh) - std::log10(figure.xLow)) * box.width;
    return box.left + (x - figure.xLow) / (figure.xHigh - figure.xLow) * box.width;
  }
  double py(double y) const { return box.top + (panel.high - y) / (panel.high - panel.low) * box.height; }
};

std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", std::fabs(value) < 1e-12 ? 0.0 : value);
  return text;
}

std::string frequencyText(double hertz) { return hertz >= 1000 ? numberText(hertz / 1000) + "k" : numberText(hertz); }

// The words of a line, broken into lines no wider than `width`.
std::vector<std::string> wrappedLines(Canvas& canvas, TextStyle style, const std::string& text, double width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && canvas.textWidth(style, longer) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// The part of the segment a-b inside the box (Liang-Barsky); false when none is.
bool clipSegment(Point& a, Point& b, const Box& box) {
  double enter = 0, leave = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right() - a.x, a.y - box.top, box.bottom() - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      enter = std::max(enter, t);
    else
      leave = std::min(leave, t);
  }
  if (enter > leave) return false;
  const Point start{a.x + enter * dx, a.y + enter * dy};
  b = Point{a.x + leave * dx, a.y + leave * dy};
  a = start;
  return true;
}

// Pieces of a polyline of pixel points that lie inside the box.
std::vector<std::vector<Point>> clipped(const std::vector<Point>& points, const Box& box) {
  std::vector<std::vector<Point>> pieces;
  std::vector<Point> piece;
  for (size_t i = 1; i < points.size(); ++i) {
    Point a = points[i - 1], b = points[i];
    if (!clipSegment(a, b, box)) {
      if (piece.size() > 1) pieces.push_back(piece);
      piece.clear();
      continue;
    }
    if (piece.empty() || piece.back().x != a.x || piece.back().y != a.y) {
      if (piece.size() > 1) pieces.push_back(piece);
      piece.assign(1, a);
    }
    piece.push_back(b);
  }
  if (piece.size() > 1) pieces.push_back(piece);
  return pieces;
}

// A dashed polyline as its dashes.
std::vector<std::vector<Point>> dashes(const std::vector<Point>& points) {
  std::vector<std::vector<Point>> result;
  std::vector<Point> dash{points.front()};
  bool on = true;
  double left = kDashOn;  // length remaining of the current dash or gap
  for (size_t i = 1; i < points.size(); ++i) {
    Point from = points[i - 1];
    const Point to = points[i];
    double length = std::hypot(to.x - from.x, to.y - from.y);
    while (length > left) {
      const double t = left / length;
      from = Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      length -= left;
      if (on) {
        dash.push_back(from);
        result.push_back(dash);
      }
      dash.assign(1, from);
      on = !on;
      left = on ? kDashOn : kDashOff;
    }
    left -= length;
    if (on) dash.push_back(to);
  }
  if (on && dash.size() > 1) result.push_back(dash);
  return result;
}

// The runs of a series between its gaps in pixels; more points than pixel columns are reduced
// to each column's first, lowest, highest and last point, which draws the same line.
std::vector<std::vector<Point>> seriesRuns(const Mapping& map, const Series& series) {
  std::vector<std::vector<Point>> runs(1);
  const std::vector<double>& xs = map.figure.x;
  const bool dense = xs.size() > 2 * static_cast<size_t>(map.box.width);
  double column = NAN;
  size_t columnStart = 0;
  for (size_t i = 0; i < xs.size() && i < series.y.size(); ++i) {
    const double value = series.y[i];
    if (!std::isfinite(value) || (map.figure.xLogarithmic && xs[i] <= 0)) {
      if (!runs.back().empty()) runs.emplace_back();
      column = NAN;
      continue;
    }
    const bool acrossWrap = map.panel.wrapsAt > 0 && i > 0 && std::isfinite(series.y[i - 1]) &&
                            std::fabs(value - series.y[i - 1]) > map.panel.wrapsAt / 2;
    if (acrossWrap && !runs.back().empty()) {
      runs.emplace_back();
      column = NAN;
    }
    const Point point{map.px(xs[i]), map.py(value)};
    std::vector<Point>& run = runs.back();
    if (!dense || std::floor(point.x) != column) {
      column = std::floor(point.x);
      columnStart = run.size();
      run.push_back(point);
      continue;
    }
    // Within a column keep the first point, the extremes and the newest one.
    std::vector<Point> kept(run.begin() + static_cast<long>(columnStart), run.end());
    kept.push_back(point);
    const auto [lowest, highest] =
        std::minmax_element(kept.begin(), kept.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
    std::vector<Point> reduced{kept.front()};
    for (auto it = kept.begin() + 1; it != kept.end(); ++it)
      if (it == lowest || it == highest || it + 1 == kept.end()) reduced.push_back(*it);
    run.resize(columnStart);
    run.insert(run.end(), reduced.begin(), reduced.end());
  }
  std::vector<std::vector<Point>> result;
  for (auto& run : runs)
    if (run.size() > 1) result.push_back(std::move(run));
  return result;
}

void drawSeries(Canvas& canvas, const Mapping& map, const Series& series) {
  const uint32_t colour = seriesColour(series.colour);
  for (const auto& run : seriesRuns(map, series))
    for (const auto& piece : clipped(run, map.box)) {
      if (!series.dashed) {
        canvas.strokeLine(piece, kCurveWidth, colour);
        continue;
      }
      for (const auto& dash : dashes(piece)) canvas.strokeLine(dash, kCurveWidth, colour);
    }
}

void drawPanel(Canvas& canvas, const Figure& figure, const Panel& panel, const Box& box, bool lowest) {
  const Mapping map{figure, panel, box};
  canvas.fillRectangle(box.left, box.top, box.width, box.height, kBackground);
  // Minor lines at every 1..9 of each decade of a logarithmic axis.
  if (figure.xLogarithmic)
    for (double decade = std::pow(10.0, std::floor(std::log10(figure.xLow))); decade < figure.xHigh; decade *= 10)
      for (int step = 1; step <= 9; ++step) {
        const double x = decade * step;
        if (x <= figure.xLow || x >= figure.xHigh) continue;
        const double at = std::round(map.px(x)) + 0.5;
        canvas.strokeLine({{at, box.top}, {at, box.bottom()}}, 1.0, kMinorGrid);
      }
  const std::vector<double> labelled = figure.xLogarithmic ? logarithmicTicks(figure.xLow, figure.xHigh, true)
                                                           : linearTicks(figure.xLow, figure.xHigh, 0);
  for (double x : labelled) {
    const double at = std::round(map.px(x)) + 0.5;
    // On a logarithmic axis the 2s and 5s are labelled but keep their minor lines.
    const bool major = !figure.xLogarithmic || std::fabs(std::log10(x) - std::round(std::log10(x))) < 1e-9;
    if (major) canvas.strokeLine({{at, box.top}, {at, box.bottom()}}, 1.0, kMajorGrid);
    if (lowest)
      canvas.drawText(TextStyle::kSmall, figure.xLogarithmic ? frequencyText(x) : numberText(x), at, box.bottom() + 16,
                      Align::kCentre, kInk);
  }
  for (double y : linearTicks(panel.low, panel.high, panel.tickStep)) {
    const double at = std::round(map.py(y)) + 0.5;
    canvas.strokeLine({{box.left, at}, {box.right(), at}}, 1.0, kMajorGrid);
    canvas.drawText(TextStyle::kSmall, numberText(y), box.left - 7, at + 4, Align::kRight, kInk);
  }
  for (const Series& series : panel.series) drawSeries(canvas, map, series);
  const double l = box.left + 0.5, t = box.top + 0.5, r = box.right() - 0.5, b = box.bottom() - 0.5;
  canvas.strokeLine({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, 1.0, kFrame);
  canvas.drawText(TextStyle::kLabel, panel.label, box.left - 58, box.top + box.height / 2, Align::kCentre, kInk, true);
  if (lowest)
    canvas.drawText(TextStyle::kLabel, figure.xLabel, box.left + box.width / 2, box.bottom() + 38, Align::kCentre,
                    kInk);
}

// The legend's entries, laid out in rows; returns the height they take.
struct LegendEntry {
  const Series* series;
  double x, baseline;
};

std::vector<LegendEntry> legendLayout(Canvas& canvas, const Figure& figure, double top, double& bottom) {
  std::vector<LegendEntry> entries;
  if (figure.panels.empty()) {
    bottom = top;
    return entries;
  }
  constexpr double kSample = 30, kAfterSample = 6, kBetween = 22;
  double x = kLeft, baseline = top + 13;
  for (const Series& series : figure.panels.front().series) {
    const double width = kSample + kAfterSample + canvas.textWidth(TextStyle::kLabel, series.name);
    if (x > kLeft && x + width > kWidth - kRight) {
      x = kLeft;
      baseline += kLineSpacing;
    }
    entries.push_back({&series, x, baseline});
    x += width + kBetween;
  }
  bottom = entries.empty() ? top : baseline + 8;
  return entries;
}

void drawLegend(Canvas& canvas, const std::vector<LegendEntry>& entries) {
  for (const LegendEntry& entry : entries) {
    const double y = entry.baseline - 4.5;
    const Series& sample = *entry.series;
    const std::vector<Point> line{{entry.x, y}, {entry.x + 30, y}};
    if (sample.dashed)
      for (const auto& dash : dashes(line)) canvas.strokeLine(dash, kCurveWidth, seriesColour(sample.colour));
    else
      canvas.strokeLine(line, kCurveWidth, seriesColour(sample.colour));
    canvas.drawText(TextStyle::kLabel, sample.name, entry.x + 36, entry.baseline, Align::kLeft, kInk);
  }
}

}  // namespace

std::vector<double> linearTicks(double low, double high, double step) {
  std::vector<double> ticks;
  if (!(high > low)) return ticks;
  if (step <= 0) {
    const double rough = (high - low) / 6;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double scaled = rough / power;
    step = (scaled < 1.5 ? 1 : scaled < 3.5 ? 2 : scaled < 7.5 ? 5 : 10) * power;
  }
  for (double tick = std::ceil(low / step - 1e-9) * step; tick <= high + step * 1e-9; tick += step)
    ticks.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
  return ticks;
}

std::vector<double> logarithmicTicks(double low, double high, bool withTwosAndFives) {
  std::vector<double> ticks;
  if (!(low > 0 && high > low)) return ticks;
  const bool fits = withTwosAndFives && std::log10(high / low) <= 4;
  for (double decade = std::pow(10.0, std::floor(std::log10(low))); decade <= high; decade *= 10)
    for (double multiple : {1.0, 2.0, 5.0}) {
      if (multiple != 1.0 && !fits) continue;
      const double tick = decade * multiple;
      if (tick >= low * (1 - 1e-9) && tick <= high * (1 + 1e-9)) ticks.push_back(tick);
    }
  return ticks;
}

platform::Image drawFigure(const Figure& figure, CanvasMaker makeCanvasOf) {
  // The header's height depends on how the notes and the legend wrap, which the canvas
  // measures; a first canvas measures, the second draws.
  auto measure = makeCanvasOf(1, 1, kBackground);
  std::vector<std::string> noteLines;
  for (const std::string& note : figure.notes)
    for (const std::string& line : wrappedLines(*measure, TextStyle::kLabel, note, kWidth - kLeft - kRight))
      noteLines.push_back(line);
  const double legendTop = kHeaderTop + 6 + kLineSpacing * static_cast<double>(noteLines.size());
  double headerBottom = legendTop;
  legendLayout(*measure, figure, legendTop, headerBottom);

  const double panelHeight = figure.panels.size() == 1 ? kLonePanelHeight : kPanelHeight;
  const size_t panels = figure.panels.size();
  const double panelsTop = std::ceil(headerBottom + 12);
  const double height = panelsTop + panelHeight * static_cast<double>(panels) +
                        kPanelGap * static_cast<double>(panels > 0 ? panels - 1 : 0) + kBottom;
  auto canvas = makeCanvasOf(kWidth, static_cast<int>(height), kBackground);

  canvas->drawText(TextStyle::kTitle, figure.title, kLeft, kHeaderTop, Align::kLeft, kInk);
  for (size_t i = 0; i < noteLines.size(); ++i)
    canvas->drawText(TextStyle::kLabel, noteLines[i], kLeft, kHeaderTop + kLineSpacing * static_cast<double>(i + 1) + 2,
                     Align::kLeft, kNoteInk);
  drawLegend(*canvas, legendLayout(*canvas, figure, legendTop, headerBottom));
  for (size_t i = 0; i < panels; ++i) {
    const Box box{kLeft, panelsTop + static_cast<double>(i) * (panelHeight + kPanelGap), kWidth - kLeft - kRight,
                  panelHeight};
    drawPanel(*canvas, figure, figure.panels[i], box, i + 1 == panels);
  }
  return canvas->image();
}

}  // namespace zel::plot
