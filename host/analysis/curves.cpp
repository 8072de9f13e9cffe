// Curves, their names and colours, and the notes' texts of host/analysis/curves.h.
#include "host/analysis/curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zel::analysis {

namespace {

bool sameCurve(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::isfinite(a[i]) != std::isfinite(b[i])) return false;
    if (std::isfinite(a[i]) && std::fabs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

// "output 2", "outputs 1 and 2", "outputs 1, 3 and 4" (channels counted from 1).
std::string outputsText(const std::vector<int>& channels) {
  if (channels.size() == 1) return "output " + std::to_string(channels[0] + 1);
  std::string text = "outputs ";
  for (size_t i = 0; i < channels.size(); ++i) {
    if (i > 0) text += i + 1 == channels.size() ? " and " : ", ";
    text += std::to_string(channels[i] + 1);
  }
  return text;
}

}  // namespace

double decibels(double ratio) {
  const double value = 20.0 * std::log10(std::fabs(ratio));
  return std::isfinite(value) && value > kFloorDb ? value : kFloorDb;
}

void valueRange(const PanelValues& panel, double& lowest, double& highest) {
  lowest = std::numeric_limits<double>::infinity();
  highest = -std::numeric_limits<double>::infinity();
  for (const auto& run : panel.values)
    for (const auto& curve : run)
      for (double value : curve)
        if (std::isfinite(value)) {
          lowest = std::min(lowest, value);
          highest = std::max(highest, value);
        }
}

std::vector<CurveSource> addCurves(plot::Figure& figure, const std::vector<PanelValues>& panels,
                                   const std::vector<std::string>& runNames) {
  std::vector<CurveSource> sources;
  if (panels.empty()) return sources;
  const bool sweep = runNames.size() > 1 || !runNames.front().empty();
  const size_t runs = panels.front().values.size();
  for (size_t run = 0; run < runs; ++run) {
    const int channels = static_cast<int>(panels.front().values[run].size());
    // Which channels each drawn curve stands for.
    std::vector<std::vector<int>> groups;
    for (int channel = 0; channel < channels; ++channel) {
      const bool likeFirst = channel > 0 && std::all_of(panels.begin(), panels.end(), [&](const PanelValues& panel) {
                               return sameCurve(panel.values[run][channel], panel.values[run][0], panel.tolerance);
                             });
      if (likeFirst)
        groups.front().push_back(channel);
      else
        groups.push_back({channel});
    }
    for (size_t group = 0; group < groups.size(); ++group) {
      const int channel = groups[group].front();
      plot::Series series;
      if (!sweep)
        series.name = outputsText(groups[group]);
      else if (groups.size() == 1)
        series.name = runNames[run];
      else
        series.name = runNames[run] + ", " + outputsText(groups[group]);
      series.colour = sweep ? static_cast<int>(run) : channel;
      series.dashed = channel > 0;
      for (size_t p = 0; p < panels.size(); ++p) {
        series.y = panels[p].values[run][channel];
        figure.panels[p].series.push_back(series);
      }
      sources.push_back({run, channel});
    }
  }
  return sources;
}

std::string levelText(double amplitude) {
  char text[32];
  std::snprintf(text, sizeof text, "%g dBFS", std::round(20.0 * std::log10(amplitude) * 100) / 100);
  return text;
}

std::string secondsText(int64_t least, int64_t most, double sampleRate) {
  char text[64];
  if (least == most)
    std::snprintf(text, sizeof text, "%.3g s", static_cast<double>(least) / sampleRate);
  else
    std::snprintf(text, sizeof text, "%.3g to %.3g s", static_cast<double>(least) / sampleRate,
                  static_cast<double>(most) / sampleRate);
  return text;
}

}  // namespace zel::analysis
