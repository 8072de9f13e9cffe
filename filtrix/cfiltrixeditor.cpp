#include "filtrix/cfiltrixeditor.h"

#include <new>

#include "filtrix/cfiltrixcontrols.h"
#include "filtrix/cfiltrixedit.h"
#include "filtrix/filtrix_layout.h"
#include "framework/plugin_entry.h"

namespace {

namespace layout = filtrix::layout;

static_assert(CFiltrixEditor::kControlCount == CFiltrix::kControlCount);
static_assert(CFiltrixEditor::kHelpArea == layout::kControlCount);

constexpr ERect eRect(const layout::Area& a) {
  return ERect{static_cast<int16_t>(a.top), static_cast<int16_t>(a.left), static_cast<int16_t>(a.bottom),
               static_cast<int16_t>(a.right)};
}

}  // namespace

CFiltrixEditor::CFiltrixEditor(CFiltrixEdit* effect) : CFiltrixEditorBase(effect) {
  effect->attachEditor(this);
  // The hit areas: 0 to 26 the control of that parameter, 27 the help area.
  for (int32_t i = 0; i < kControlCount; ++i) hitRects[i] = eRect(layout::kControlAreas[i]);
  hitRects[kHelpArea] = eRect(layout::kHelpArea);

  bool built = true;
  for (int32_t i = layout::kFirstSwitch; i < kControlCount; ++i) {
    const layout::Switch& place = layout::kSwitches[i - layout::kFirstSwitch];
    auto* control = new (std::nothrow) CFiltrixSwitch(effect, this, i, place.states, hitRects[i]);
    if (control == nullptr) {
      built = false;
      continue;
    }
    for (int32_t k = 0; k < place.states; ++k) control->setStateRect(k, eRect(place.stateAreas[k]));
    controls[i].reset(control);
  }
  for (int32_t i = 0; i < layout::kFirstSwitch; ++i) {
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
