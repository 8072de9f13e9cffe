#include "filtrix/cfiltrixeditor.h"

#include <new>

#include "filtrix/cfiltrixcontrols.h"
#include "filtrix/cfiltrixedit.h"
#include "framework/plugin_entry.h"

namespace {

// The hit areas ({top, left, bottom, right}): 0 to 26 the control of that parameter, 27 the help
// area. Every knob area is 56 wide and 51 high; the value text is its top strip.
constexpr ERect kHitAreas[CFiltrixEditor::kControlCount + 1] = {
    {9, 8, 60, 64},      // Cutoff
    {9, 64, 60, 120},    // Resonance
    {9, 264, 60, 320},   // Overdrive
    {9, 320, 60, 376},   // Volume
    {9, 376, 60, 432},   // Panning
    {9, 432, 60, 488},   // Delay Mix
    {87, 64, 138, 120},  // Frequency
    {87, 232, 138, 288}, // Ring Mod
    {87, 376, 138, 432}, // Feedback
    {87, 432, 138, 488}, // Damping
    {165, 8, 216, 64},   // Tempo
    {165, 120, 216, 176},// Cutoff Mod (envelope)
    {165, 208, 216, 264},// Speed
    {165, 320, 216, 376},// Cutoff Mod (LFO)
    {165, 376, 216, 432},// Pan Mod
    {165, 432, 216, 488},// Osc Mod
    {87, 8, 138, 64},    // Sample Rate
    {87, 320, 138, 376}, // Time
    {165, 64, 216, 120}, // Decay
    {24, 120, 56, 160},  // slope: 12dB, 24dB
    {8, 176, 56, 250},   // type: Low, Band, High, Notch, Resonator
    {86, 120, 134, 176}, // oscillator shape: Sine, Triangle, Saw
    {102, 176, 134, 230},// ring position: Pre, Post
    {102, 488, 134, 532},// delay: Normal, Crossed
    {164, 264, 212, 320},// LFO shape: Sine, Triangle, Saw
    {180, 488, 212, 532},// LFO start: Free, Reset
    {24, 488, 56, 532},  // Active, Bypass
    {240, 0, 279, 200},  // the logo: the help page
};

constexpr int32_t kFirstSwitch = 19;

// The switches' states, each 16 pixels high, its LED at the top left corner.
struct SwitchLayout {
  int32_t states;
  ERect stateRects[CFiltrixSwitch::kMaximumStates];
};
constexpr SwitchLayout kSwitches[CFiltrixEditor::kControlCount - kFirstSwitch] = {
    {2, {{24, 120, 40, 160}, {40, 120, 56, 160}}},
    // Low and High on the top row, Band and Notch on the second, Resonator across the third.
    {5, {{8, 176, 24, 212}, {24, 176, 40, 212}, {8, 212, 24, 250}, {24, 212, 40, 250}, {40, 176, 56, 250}}},
    {3, {{86, 120, 102, 176}, {102, 120, 118, 176}, {118, 120, 134, 176}}},
    {2, {{102, 176, 118, 230}, {118, 176, 134, 230}}},
    {2, {{102, 488, 118, 532}, {118, 488, 134, 532}}},
    {3, {{164, 264, 180, 320}, {180, 264, 196, 320}, {196, 264, 212, 320}}},
    {2, {{180, 488, 196, 532}, {196, 488, 212, 532}}},
    {2, {{24, 488, 40, 532}, {40, 488, 56, 532}}},
};

}  // namespace

CFiltrixEditor::CFiltrixEditor(CFiltrixEdit* effect) : CFiltrixEditorBase(effect) {
  effect->attachEditor(this);
  for (int32_t i = 0; i <= kControlCount; ++i) hitRects[i] = kHitAreas[i];

  bool built = true;
  for (int32_t i = kFirstSwitch; i < kControlCount; ++i) {
    const SwitchLayout& layout = kSwitches[i - kFirstSwitch];
    auto* control = new (std::nothrow) CFiltrixSwitch(effect, this, i, layout.states, hitRects[i]);
    if (control == nullptr) {
      built = false;
      continue;
    }
    for (int32_t k = 0; k < layout.states; ++k) control->setStateRect(k, layout.stateRects[k]);
    controls[i].reset(control);
  }
  for (int32_t i = 0; i < kFirstSwitch; ++i) {
    auto* knob = new (std::nothrow) CFiltrixKnob(effect, this, i, hitRects[i]);
    if (knob == nullptr) {
      built = false;
      continue;
    }
    if (i == CFiltrix::kCutoff) knob->setDotLayer(EditorLayer::redDot);
    controls[i].reset(knob);
  }

  if (!built || oome != 0) {
    oome = 1;
    return;
  }
  for (int32_t i = 0; i < kControlCount; ++i) refreshControl(i, true);
  postUpdate();
}

int32_t CFiltrixEditor::getRect(ERect** rect) {
  *rect = &rectangle;
  return 1;
}

void CFiltrixEditor::close() {}

// The paint of the window: the whole panel (or the help page) at once, the controls at the next
// idle.
void CFiltrixEditor::redraw(ERect* area) {
  if (area == nullptr || !hasWindow()) return;
  if (helpShown != 0) {
    drawLayer(*area, EditorLayer::helpPage);
    return;
  }
  drawLayer(*area, EditorLayer::background);
  for (int32_t i = 0; i < kControlCount; ++i) refreshControl(i, true);
  postUpdate();
}

// Routes the mouse state the window procedure left; the arguments repeat its position.
int32_t CFiltrixEditor::handleMouse(int32_t, int32_t) {
  if (!hasWindow()) return 0;
  FiltrixMouse& m = filtrixMouse;
  switch (m.code) {
    case FiltrixMouse::kMoved:
      m.activeControl = -1;
      break;
    case FiltrixMouse::kDragged:
      if (m.activeControl >= 0 && m.activeControl < kControlCount && controls[m.activeControl])
        controls[m.activeControl]->mouse();
      break;
    case FiltrixMouse::kPressed: {
      if (helpShown != 0) {
        // The press only takes the help page away.
        helpShown = 0;
        redraw(&rectangle);
        break;
      }
      // Where areas touch or overlap, the higher index wins.
      int32_t hit = -1;
      for (int32_t i = kControlCount; i >= 0; --i)
        if (containsPoint(hitRects[i], m.x, m.y)) {
          hit = i;
          break;
        }
      if (hit == kHelpArea) {
        helpShown = 1;
        m.activeControl = -1;
        redraw(&rectangle);
      } else if (hit >= 0) {
        m.activeControl = hit;
        if (controls[hit]) controls[hit]->mouse();
      } else {
        m.activeControl = -1;
      }
      break;
    }
    default:  // double click and release
      break;
  }
  return 1;
}

void CFiltrixEditor::update() {
  if (!hasWindow()) return;
  for (auto& control : controls)
    if (control && control->isDirty()) control->draw();
}

void CFiltrixEditor::refreshControl(int32_t index, bool flag) {
  if (index < 0 || index >= kControlCount || !controls[index]) return;
  controls[index]->setDirty(flag);
}
