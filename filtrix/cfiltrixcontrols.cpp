#include "filtrix/cfiltrixcontrols.h"

#include <cmath>
#include <cstring>
#include <new>

#include "filtrix/cfiltrixedit.h"
#include "filtrix/cfiltrixeditor.h"
#include "framework/numeric.h"
#include "framework/plugin_entry.h"

FiltrixMouse filtrixMouse;

namespace {

namespace layout = filtrix::layout;

constexpr size_t kValueTextLength = 15;
constexpr int32_t kDialHalf = layout::kDialSize / 2;
constexpr int32_t kHalfDot = layout::kDotSize / 2;
constexpr int32_t kDotFromCentre = kDialHalf - kHalfDot;  // the dot's corner left of the dial's centre

float limitToUnit(float value) {
  if (value > 1.0f) return 1.0f;
  if (value < 0.0f) return 0.0f;
  return value;
}

}  // namespace

// ---- Knobs -------------------------------------------------------------------------------

CFiltrixKnob::CFiltrixKnob(CFiltrixEdit* effect, CFiltrixEditor* editor, int32_t index, const ERect& area)
    : CFiltrixControl(effect, editor, index, area),
      valueBox{area.top, area.left, static_cast<int16_t>(area.top + layout::kValueBoxHeight), area.right},
      dialArea{static_cast<int16_t>(area.bottom - layout::kDialSize),
               static_cast<int16_t>(area.left + layout::kDialInset), area.bottom,
               static_cast<int16_t>(area.right - layout::kDialInset)},
      dotLayer(EditorLayer::greyDot) {}

void CFiltrixKnob::mouse() {
  FiltrixMouse& m = filtrixMouse;
  const int16_t x = m.x;
  const int16_t y = m.y;
  if (m.code == FiltrixMouse::kPressed) {
    if (containsPoint(valueBox, x, y)) {
      // A press on the value text only starts the drag; the value stays.
      m.lastX = x;
      m.lastY = y;
      m.dragMode = FiltrixMouse::kValueBoxDrag;
      return;
    }
    m.dragMode = containsPoint(dialArea, x, y) ? FiltrixMouse::kDialDrag : FiltrixMouse::kIgnoreDrags;
  }
  if (m.dragMode == FiltrixMouse::kIgnoreDrags) return;

  float value = 0.0f;
  if (m.dragMode == FiltrixMouse::kValueBoxDrag) {
    // Upward and rightward are positive; the direction that moved more decides each step.
    const int16_t dy = static_cast<int16_t>(m.lastY - y);
    const int16_t dx = static_cast<int16_t>(x - m.lastX);
    const int32_t d = dy * dy > dx * dx ? dy : dx;
    m.lastX = x;
    m.lastY = y;
    value = limitToUnit(effect->getParameter(index) + static_cast<float>(d) * 0.008f);
  } else {
    // The pointer's angle from straight down, as a fraction of a turn, counted clockwise from the
    // left; 240 degrees of it span the range and the 120 degrees below the dial are its ends.
    const double fx = static_cast<double>(x - dialArea.left - kDialHalf);
    const double fy = static_cast<double>(y - dialArea.bottom + kDialHalf);
    double turn = 0.0;
    if (fx != 0.0 || fy != 0.0) turn = std::acos(fy / std::sqrt(fx * fx + fy * fy)) * 0.5 * 0.3183098861837697;
    if (fx > 0.0) turn = 1.0 - turn;
    value = limitToUnit(static_cast<float>(turn * 1.5 - 0.25));
  }
  if (effect->getParameter(index) != value) {
    effect->setParameterAutomated(index, value);
    draw();
  }
}

void CFiltrixKnob::draw() {
  const float v = effect->getParameter(index);
  // The dot runs over 270 degrees, from lower left through the top to lower right.
  const float turn = v * 0.75f + 0.125f;
  const double angle = static_cast<double>(turn) * 3.14159265359 * 2.0;
  // The dot's corner, half a dot up and left of its place on the circle about the dial's centre.
  const int32_t dotX = zel::truncateToInt(-layout::kDotCircleRadius * std::sin(angle) + dialArea.left + kDotFromCentre);
  const int32_t dotY =
      zel::truncateToInt(layout::kDotCircleRadius * std::cos(angle) + dialArea.bottom - (kDialHalf + kHalfDot));
  const ERect dot{static_cast<int16_t>(dotY), static_cast<int16_t>(dotX), static_cast<int16_t>(dotY + layout::kDotSize),
                  static_cast<int16_t>(dotX + layout::kDotSize)};

  // The effect writes its texts for the framework's text buffer; the knob shows up to 15
  // characters of it.
  char text[AudioEffect::kTextBufferSize] = {};
  effect->getParameterDisplay(index, text);
  text[sizeof text - 1] = '\0';
  const auto length = static_cast<int32_t>(strnlen(text, kValueTextLength));

  editor->drawLayer(area, EditorLayer::background);
  editor->drawValueText(valueBox, text, length);
  editor->drawLayer(dot, dotLayer);
  setDirty(false);
}

// ---- Switches ----------------------------------------------------------------------------

CFiltrixSwitch::CFiltrixSwitch(CFiltrixEdit* effect, CFiltrixEditor* editor, int32_t index, int32_t states,
                               const ERect& area)
    : CFiltrixControl(effect, editor, index, area), states(states) {
  if (states < 2 || states > kMaximumStates) {
    this->states = 0;
    oome = 1;
    return;
  }
  stateRects.reset(new (std::nothrow) ERect[static_cast<size_t>(states)]());
  if (!stateRects) {
    this->states = 0;
    oome = 1;
  }
}

void CFiltrixSwitch::setStateRect(int32_t k, const ERect& rect) {
  const bool valid = k >= 0 && k < states && rect.bottom > rect.top && rect.right > rect.left && rect.top >= area.top &&
                     rect.bottom <= area.bottom && rect.left >= area.left && rect.right <= area.right;
  if (!valid) {
    oome = 1;
    return;
  }
  stateRects[k] = rect;
}

void CFiltrixSwitch::mouse() {
  const FiltrixMouse& m = filtrixMouse;
  if (m.code != FiltrixMouse::kPressed) return;
  // Where state rectangles touch, the later state wins.
  int32_t chosen = -1;
  for (int32_t k = 0; k < states; ++k)
    if (containsPoint(stateRects[k], m.x, m.y)) chosen = k;
  if (chosen < 0) return;
  const int32_t span = states - 1;
  if (effect->getParameter(index) * static_cast<float>(span) == static_cast<float>(chosen)) return;
  effect->setParameterAutomated(index, static_cast<float>(chosen) / static_cast<float>(span));
  draw();
}

void CFiltrixSwitch::draw() {
  if (states == 0) return;
  // The engine keeps switch values inside 0..1; the state index is held inside the states all
  // the same, so that no value can reach past the rectangles.
  int32_t s = zel::truncateToInt(effect->getParameter(index) * static_cast<float>(states - 1));
  if (s < 0) s = 0;
  if (s > states - 1) s = states - 1;
  const ERect& state = stateRects[s];
  const ERect led{state.top, state.left, static_cast<int16_t>(state.top + layout::kLedSize),
                  static_cast<int16_t>(state.left + layout::kLedSize)};
  setDirty(false);
  editor->drawLayer(area, EditorLayer::background);
  editor->drawLayer(led, EditorLayer::led);
}
