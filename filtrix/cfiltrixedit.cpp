#include "filtrix/cfiltrixedit.h"

#include <new>

#include "filtrix/cfiltrixeditor.h"
#include "filtrix/filtrix_layout.h"
#include "framework/plugin_entry.h"

// The editor attaches itself, which sets the record's editor bit. Without memory for it the whole
// effect is given up: the entry point hands out no record while the failure flag is set.
CFiltrixEdit::CFiltrixEdit(HostCallback hostCallback) : CFiltrix(hostCallback) {
  setUniqueID(kUniqueID);
  if (new (std::nothrow) CFiltrixEditor(this) == nullptr) oome = 1;
}

// The base destroys the editor.
CFiltrixEdit::~CFiltrixEdit() = default;

// A value the parameter already reports is normally a repetition (a host re-sending what it
// read, or Bypass sent again, which must not reset the state once more) and is ignored; so is a
// repeated Dly Time or LFOSpeed after a tempo change, which keeps the note value it has. It is
// applied all the same when it would store something else in the program: Tempo at 30.0 BPM
// reports 0.0, and 0.0 is the value that turns the tempo off.
void CFiltrixEdit::setParameter(int32_t index, float value) {
  if (getParameter(index) == value && !wouldChangeProgramSlot(index, value)) return;
  CFiltrix::setParameter(index, value);
  if (editor == nullptr) return;
  if (filtrix::layout::hasControl(index)) refreshEditorControl(index);
  postEditorUpdate();
}

void CFiltrixEdit::setProgram(int32_t program) {
  CFiltrix::setProgram(program);
  postEditorUpdate();
}
