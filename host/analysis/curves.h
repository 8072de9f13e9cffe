// From measured values to the figure's curves: one per run (sweep value) and output channel,
// named and coloured the same way by every measurement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/plot/figure.h"

namespace zel::analysis {

// One panel's measured values, [run][output channel][point], and the difference up to which
// two outputs count as the same curve.
struct PanelValues {
  std::vector<std::vector<std::vector<double>>> values;
  double tolerance = 0;
};

// Adds the curves to figure.panels[0 ..] in order. An output equal to its run's first output
// in every panel (within the tolerances, gaps in the same places) is not drawn again: the legend
// names the outputs the one curve stands for ("outputs 1 and 2"). Without a sweep each output
// has a colour of its own; with one each run has, and its other outputs are dashed. Answers
// where each curve (in the order of the panels' series) came from.
struct CurveSource {
  size_t run;
  int channel;
};
std::vector<CurveSource> addCurves(plot::Figure& figure, const std::vector<PanelValues>& panels,
                                   const std::vector<std::string>& runNames);

// Decibels of an amplitude ratio, with silence at the floor instead of minus infinity.
inline constexpr double kFloorDb = -240.0;
double decibels(double ratio);

// The smallest and largest finite value of every curve of a panel's values.
void valueRange(const PanelValues& panel, double& lowest, double& highest);

// The notes' texts: "-20 dBFS" for an amplitude; "0.25 s" for a time in samples, or "0.25 to
// 1.9 s" for the range of the runs' times.
std::string levelText(double amplitude);
std::string secondsText(int64_t least, int64_t most, double sampleRate);

}  // namespace zel::analysis
