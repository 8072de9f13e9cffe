#include "filtrix/cfiltrixeditor.h"

#include <new>

#include "filtrix/cfiltrixcontrols.h"
#include "filtrix/cfiltrixedit.h"
#include "filtrix/filtrix_layout.h"
#include "framework/plugin_entry.h"

namespace {

namespace layout = filtrix::layout;

constexpr ERect eRect(const layout::Area& a) {
  return ERect{static_cast<int16_t>(a.top), static_cast<int16_t>(a.left), static_cast<int16_t>(a.bottom),
               static_cast<int16_t>(a.right)};
}
constexpr ERect kHelpArea = eRect(layout::kHelpArea);

}  // namespace

CFiltrixEditor::CFiltrixEditor(CFiltrixEdit* effect) : CFiltrixEditorBase(effect) {
  effect->attachEditor(this);
  bool built = true;
  for (const layout::Place& place : layout::kPlaces) {
    CFiltrixControl* control = nullptr;
    if (place.kind == layout::Kind::ledSwitch) {
      auto* ledSwitch =
          new (std::nothrow) CFiltrixSwitch(effect, this, place.parameter, place.states, eRect(place.area));
      if (ledSwitch != nullptr)
        for (int32_t k = 0; k < place.states; ++k) ledSwitch->setStateRect(k, eRect(place.stateAreas[k]));
      control = ledSwitch;
    } else {
      auto* knob = new (std::nothrow) CFiltrixKnob(effect, this, place.parameter, eRect(place.area));
      if (knob != nullptr && place.dot == layout::Dot::red) knob->setDotLayer(EditorLayer::redDot);
      control = knob;
    }
    if (control == nullptr) built = false;
    controls[place.parameter].reset(control);
  }

  if (!built || oome != 0) {
    oome = 1;
    return;
  }
  markEveryControl();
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
  markEveryControl();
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
      if (CFiltrixControl* control = controlOf(m.activeControl)) control->mouse();
      break;
    case FiltrixMouse::kPressed: {
      if (helpShown != 0) {
        // The press only takes the help page away.
        helpShown = 0;
        redraw(&rectangle);
        break;
      }
      if (containsPoint(kHelpArea, m.x, m.y)) {
        helpShown = 1;
        m.activeControl = -1;
        redraw(&rectangle);
        break;
      }
      // Where areas touch or overlap, the higher parameter wins.
      m.activeControl = -1;
      for (int32_t i = filtrix::kParameterCount - 1; i >= 0; --i)
        if (controls[i] && controls[i]->contains(m.x, m.y)) {
          m.activeControl = i;
          controls[i]->mouse();
          break;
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
  if (CFiltrixControl* control = controlOf(index)) control->setDirty(flag);
}

void CFiltrixEditor::markEveryControl() {
  for (auto& control : controls)
    if (control) control->setDirty(true);
}

CFiltrixControl* CFiltrixEditor::controlOf(int32_t index) const {
  return index >= 0 && index < filtrix::kParameterCount ? controls[index].get() : nullptr;
}
