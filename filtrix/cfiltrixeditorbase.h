// CFiltrixEditorBase: what the Filtrix engine asks of its editor beyond the framework's editor
// base. The editor keeps one redraw mark per control (one for each parameter of the panel's
// placement table, filtrix_layout.h); the engine sets the mark of a parameter it changed (every
// mark after a program change) and then calls postUpdate, and the editor's update, run from the
// host's idle request, redraws the marked controls with the texts of getParameterDisplay.
//
// The Filtrix editor derives from this class, so its operations keep the framework editor's
// slot order with refreshControl after postUpdate, and attaches itself to its effect in its
// constructor (attachEditor). Until an editor is attached the engine calls nothing and the
// record's editor bit stays clear.
#pragma once

#include <cstdint>

#include "framework/aeffeditor.h"

class CFiltrixEditorBase : public AEffEditor {
 public:
  using AEffEditor::AEffEditor;

  // Sets (flag true) or clears the redraw mark of the control of parameter `index`; an index
  // without a control is ignored. It only marks: the drawing happens in update on the editor's
  // thread. [any thread]
  virtual void refreshControl(int32_t index, bool flag) = 0;
};
