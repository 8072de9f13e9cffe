// The controls of the Filtrix panel, knobs and LED switches, each standing for the parameter of
// its row of the placement table: a control shows what the effect reports and changes it only
// through setParameterAutomated. [ui thread], except the redraw mark [any thread]
#pragma once

#include <cstdint>
#include <memory>

#include "filtrix/filtrix_layout.h"
#include "framework/aeffect.h"
#include "framework/shared_value.h"

class CFiltrixEdit;
class CFiltrixEditor;
enum class EditorLayer : int32_t;

// What a mouse message left for the controls, shared by every editor of the library: the window
// procedure writes the code and position, the controls read them and keep their drag state here.
struct FiltrixMouse {
  enum MouseCode : int32_t { kMoved = 0, kDragged = 1, kPressed = 2, kDoubleClicked = 3, kReleased = 4 };
  enum DragMode : int32_t { kIgnoreDrags = -1, kDialDrag = 0, kValueBoxDrag = 1 };

  int32_t code = kMoved;
  int16_t x = 0;  // window coordinates; negative left of or above the window while captured
  int16_t y = 0;
  int32_t activeControl = -1;  // the control that receives drags, -1 for none
  int32_t dragMode = kIgnoreDrags;
  int16_t lastX = 0;  // where the previous value-box step was
  int16_t lastY = 0;
};
extern FiltrixMouse filtrixMouse;

// Whether the point lies in the rectangle, its edges included.
inline bool containsPoint(const ERect& rect, int32_t x, int32_t y) {
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

class CFiltrixControl {
 public:
  CFiltrixControl(CFiltrixEdit* effect, CFiltrixEditor* editor, int32_t index, const ERect& area)
      : effect(effect), editor(editor), area(area), index(index) {}
  CFiltrixControl(const CFiltrixControl&) = delete;
  CFiltrixControl& operator=(const CFiltrixControl&) = delete;
  virtual ~CFiltrixControl() = default;

  // Follows the mouse state after a press on the control, or a drag that belongs to it.
  // [ui thread]
  virtual void mouse() {}
  // Draws the control from the effect's present value and clears its mark. [ui thread]
  virtual void draw() {}
  // The redraw mark. [any thread]
  virtual void setDirty(bool flag) { dirty = flag ? 1 : 0; }
  virtual bool isDirty() { return dirty != 0; }
  // Whether a press at the point lands on the control: its area, the edges included. [ui thread]
  bool contains(int32_t x, int32_t y) const { return containsPoint(area, x, y); }

 protected:
  CFiltrixEdit* effect;
  CFiltrixEditor* editor;
  ERect area;
  int32_t index;

 private:
  zel::SharedInt dirty{0};
};

// A press on the value text starts a drag that moves the value 0.008 a pixel, up/down or
// left/right, whichever moved more; a press on the dial jumps to the pointer's angle and follows it.
class CFiltrixKnob : public CFiltrixControl {
 public:
  CFiltrixKnob(CFiltrixEdit* effect, CFiltrixEditor* editor, int32_t index, const ERect& area);

  void mouse() override;  // [ui thread]
  void draw() override;   // [ui thread]
  void setDotLayer(EditorLayer layer) { dotLayer = layer; }

 private:
  ERect valueBox;  // the value text's strip at the top of the area
  ERect dialArea;  // a square at the bottom, the dial the dot circles
  EditorLayer dotLayer;
};

// A press selects the state whose rectangle it lands in; drags are ignored.
class CFiltrixSwitch : public CFiltrixControl {
 public:
  static constexpr int32_t kMaximumStates = filtrix::layout::kMaximumStates;

  CFiltrixSwitch(CFiltrixEdit* effect, CFiltrixEditor* editor, int32_t index, int32_t states, const ERect& area);

  // Stores state k's rectangle when k is one of the states and the rectangle is a real one that
  // lies inside the switch's area; otherwise stores nothing and sets the construction failure.
  void setStateRect(int32_t k, const ERect& rect);

  void mouse() override;  // [ui thread]
  void draw() override;   // [ui thread]

 private:
  int32_t states;
  std::unique_ptr<ERect[]> stateRects;
};
