// The real-pointer cases and their gestures (pointer_cases.h). Every place comes from the panel's
// layout header, so a control that moves takes its cases along.
#include "tests/support/pointer_cases.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "filtrix/filtrix_layout.h"
#include "pulsegate/pulsegate_layout.h"
#include "ringwarp/ringwarp_layout.h"
#include "tests/filtrix/filtrix_fixture.h"
#include "tests/pulsegate/pulsegate_fixture.h"
#include "tests/ringwarp/ringwarp_fixture.h"
#include "tests/toolkit/probe_layout.h"

namespace zel::test {

namespace {

constexpr int kDragStep = 6;  // pixels between two pointer moves of a drag
constexpr float kExact = 1e-6f;

using Area = PointerCase::Area;
struct Point {
  int x, y;
};

PointerCase drag(Point from, Point to) {
  PointerCase c;
  c.drag = true;
  c.x0 = from.x;
  c.y0 = from.y;
  c.x1 = to.x;
  c.y1 = to.y;
  return c;
}
PointerCase press(Point at) {
  PointerCase c = drag(at, at);
  c.drag = false;
  return c;
}
PointerCase rightPress(Point at) {
  PointerCase c = press(at);
  c.right = true;
  return c;
}
PointerCase rightDrag(Point from, Point to) {
  PointerCase c = drag(from, to);
  c.right = true;
  return c;
}
PointerCase named(PointerCase gesture, const char* name, const char* library,
                  std::vector<PointerCase::Expected> expected, std::vector<Area> textAreas,
                  std::vector<std::string> options = {}) {
  gesture.name = name;
  gesture.library = library;
  gesture.expected = std::move(expected);
  gesture.textAreas = std::move(textAreas);
  gesture.options = std::move(options);
  return gesture;
}

// ---- The toolkit probe ---------------------------------------------------------------------

namespace probe = toolkit_probe;

Area areaOf(const probe::Box& box) { return {box.left, box.top, box.right, box.bottom}; }
Point centreOf(const probe::Box& box) { return {(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

// Its knob goes by the pointer's angle about its centre; the read-outs are text.
std::vector<PointerCase> probeCases() {
  const std::vector<Area> text{areaOf(probe::kFrequencyBox), areaOf(probe::kValueTextBox)};
  const Point knob = centreOf(probe::kKnobBox);
  return {
      // From straight above the centre to straight right of it, well outside the knob.
      named(drag({knob.x, probe::kKnobBox.top}, {knob.x + 60, knob.y}), "probe_knob_drag", "toolkit_probe_ringwarp",
            {{probe::kKnob, 0.8333333f, kExact}}, text),
      named(press(centreOf(probe::kToggleBox)), "probe_toggle", "toolkit_probe_pulsegate",
            {{probe::kToggle, 1.0f, kExact}}, text),
      // The right button drags the knob too: from straight above the centre to far below it.
      named(rightDrag({knob.x, probe::kKnobBox.top}, {knob.x, knob.y + 70}), "probe_right_drag",
            "toolkit_probe_pulsegate", {{probe::kKnob, 1.0f, kExact}}, text, {"--set", "5=0.5"}),
  };
}

// ---- The products ---------------------------------------------------------------------------

// Filtrix: a press on a knob's dial sets the pointer's angle about the dial's centre (straight
// above is 0.5); a drag on its value text moves the value 0.008 a pixel; a switch takes the state
// whose rectangle the press lands in. The knobs' value texts are text.
std::vector<PointerCase> filtrixCases() {
  namespace layout = filtrix::layout;
  std::vector<Area> text;
  for (const layout::Place& place : layout::kPlaces)
    if (place.kind == layout::Kind::knob)
      text.push_back({place.area.left, place.area.top, place.area.right, place.area.top + layout::kValueBoxHeight});
  const layout::Area cutoff = layout::placeOf(filtrix_test::kCutoff)->area;
  const Point dial{cutoff.left + layout::kDialInset + layout::kDialSize / 2, cutoff.bottom - layout::kDialSize / 2};
  const layout::Area resonance = layout::placeOf(filtrix_test::kResonance)->area;
  const Point valueText{(resonance.left + resonance.right) / 2, resonance.top + layout::kValueBoxHeight / 2};
  const layout::Area notch = layout::placeOf(filtrix_test::kType)->stateAreas[3];
  const std::vector<std::string> initial{"--program", "0"};
  return {
      named(drag({dial.x - 16, dial.y}, {dial.x, dial.y - 24}), "filtrix_dial_drag", "filtrix",
            {{filtrix_test::kCutoff, 0.5f, kExact}}, text, initial),
      named(drag(valueText, {valueText.x, valueText.y + 25}), "filtrix_value_drag", "filtrix",
            {{filtrix_test::kResonance, 0.3f, 1e-5f}}, text, {"--program", "0", "--set", "1=0.5"}),
      named(press({(notch.left + notch.right) / 2, (notch.top + notch.bottom) / 2}), "filtrix_switch_press", "filtrix",
            {{filtrix_test::kType, filtrix_test::kNotch, kExact}}, text, initial),
  };
}

// Ringwarp: a press on a knob turns it to the pointer's angle about its centre; a press in a
// button group takes the button at the press's height. The three read-outs are text, which the
// editor draws 7 rows above their fields and the real font may widen: each field and 7 pixels
// round it.
std::vector<PointerCase> ringwarpCases() {
  namespace layout = ringwarp::layout;
  auto textOf = [](const layout::Rect& r) { return Area{r.left - 7, r.top - 7, r.right + 7, r.bottom + 7}; };
  const std::vector<Area> text{textOf(layout::kDcoReadout), textOf(layout::kLfoReadout), textOf(layout::kDepthReadout)};
  const layout::Rect dco = layout::kDcoFreqKnob;
  const layout::Rect lfoRange = layout::kLfoRangeGroup.rect;
  const layout::Rect waveform = layout::kWaveformGroup.rect;
  const std::vector<std::string> initial{"--program", "0"};
  return {
      // Across the DCO knob, 14 rows below its top.
      named(drag({dco.left, dco.top + 14}, {dco.right, dco.top + 14}), "ringwarp_dco_knob_drag", "ringwarp",
            {{ringwarp_test::kDcoFreq, 0.7415736f, 1e-5f}}, text, initial),
      // The fourth of the six LFO RANGE buttons, the third of the five WAVEFORM buttons.
      named(press({(lfoRange.left + lfoRange.right) / 2, lfoRange.top + 72}), "ringwarp_lfo_range_press", "ringwarp",
            {{ringwarp_test::kLfoRange, 0.66f, kExact}}, text, initial),
      named(press({(waveform.left + waveform.right) / 2, waveform.top + 52}), "ringwarp_waveform_press", "ringwarp",
            {{ringwarp_test::kLfoWaveform, 0.6f, kExact}}, text, initial),
  };
}

// Pulsegate: the knobs go by the pointer's angle about their centres; the waveform buttons stand
// side by side. The panel is bitmaps only: no text areas. Tempo steps are not in these cases:
// they send no automation.
std::vector<PointerCase> pulsegateCases() {
  namespace layout = pulsegate::layout;
  auto centreOf = [](const layout::Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  const layout::Rect mix = layout::kMixKnob;
  const layout::Rect waveforms = layout::kWaveformRow;
  return {
      // From the MIX knob's bottom edge, a little left of its centre, to its top edge straight
      // above the centre.
      named(drag({centreOf(mix).x - 10, mix.bottom}, {centreOf(mix).x, mix.top}), "pulsegate_mix_drag", "pulsegate",
            {{pulsegate_test::kOutputMix, 0.5f, kExact}}, {}, {"--program", "4"}),
      // The fourth waveform button, the rising saw.
      named(press({waveforms.left + 80, waveforms.top + 16}), "pulsegate_waveform_press", "pulsegate",
            {{pulsegate_test::kWaveform, pulsegate_test::kRisingSaw, kExact}}, {}),
      named(rightPress(centreOf(layout::kStereoSwitch)), "pulsegate_stereo_right", "pulsegate",
            {{pulsegate_test::kStereo, 1.0f, kExact}}, {}),
  };
}

}  // namespace

std::vector<PointerCase> pointerCases() {
  std::vector<PointerCase> cases;
  for (auto* group : {filtrixCases, probeCases, pulsegateCases, ringwarpCases})
    for (PointerCase& c : group()) cases.push_back(std::move(c));
  return cases;
}

PointerCase pointerCase(const std::string& name) {
  for (PointerCase& c : pointerCases())
    if (c.name == name) return c;
  throw std::runtime_error("no real-pointer case is named '" + name + "'");
}

PointerCase scaledCase(const PointerCase& c, platform::DisplayScale scale) {
  PointerCase scaled = c;
  for (int* coordinate : {&scaled.x0, &scaled.y0, &scaled.x1, &scaled.y1})
    *coordinate = platform::toDevice(*coordinate, scale);
  for (PointerCase::Area& a : scaled.textAreas)
    a = PointerCase::Area{platform::toDevice(a.left, scale), platform::toDevice(a.top, scale),
                          platform::toDevice(a.right, scale), platform::toDevice(a.bottom, scale)};
  return scaled;
}

std::vector<std::string> gestureCommands(const PointerCase& c, const std::string& window, int offsetX, int offsetY) {
  const std::string button = c.right ? "3" : "1";
  auto moveTo = [&](std::vector<std::string>& list, int x, int y) {
    list.insert(list.end(),
                {"mousemove", "--window", window, std::to_string(x + offsetX), std::to_string(y + offsetY)});
  };
  std::vector<std::string> commands;
  moveTo(commands, c.x0, c.y0);
  commands.insert(commands.end(), {"sleep", "0.2", "mousedown", button, "sleep", "0.2"});
  if (c.drag) {
    const int distance = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    const int steps = std::max(1, (distance + kDragStep - 1) / kDragStep);
    for (int step = 1; step <= steps; ++step) {
      moveTo(commands, c.x0 + static_cast<int>(std::lround(double(c.x1 - c.x0) * step / steps)),
             c.y0 + static_cast<int>(std::lround(double(c.y1 - c.y0) * step / steps)));
      commands.insert(commands.end(), {"sleep", "0.1"});
    }
    commands.insert(commands.end(), {"sleep", "0.5"});
  }
  commands.insert(commands.end(), {"mouseup", button, "sleep", "0.3"});
  return commands;
}

std::vector<std::string> xdotoolGesture(const PointerCase& c, const std::string& window) {
  std::vector<std::string> argv{"xdotool"};
  const std::vector<std::string> commands = gestureCommands(c, window, 0, 0);
  argv.insert(argv.end(), commands.begin(), commands.end());
  return argv;
}

std::vector<std::string> zelhostGestureOptions(const PointerCase& c) {
  std::vector<std::string> options = c.options;
  const std::string from = std::to_string(c.x0) + "," + std::to_string(c.y0);
  if (c.drag)
    options.insert(options.end(), {"--drag", from + ":" + std::to_string(c.x1) + "," + std::to_string(c.y1)});
  else
    options.insert(options.end(), {"--press", from});
  if (c.right) options.push_back("--right");
  return options;
}

void PrintTo(const PointerCase& c, std::ostream* out) { *out << c.name; }

}  // namespace zel::test
