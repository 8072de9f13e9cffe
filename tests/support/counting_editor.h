// An editor for the tests that construct an effect directly: it takes the place of the effect's
// own editor and counts the updates the host's idle requests run.
#pragma once

#include "framework/aeffeditor.h"
#include "framework/audioeffect.h"

namespace zel::test {

class CountingEditor : public AEffEditor {
 public:
  explicit CountingEditor(AudioEffect* effect) : AEffEditor(effect) {
    delete effect->getEditor();
    effect->attachEditor(this);
  }
  void update() override { ++updates; }  // [ui thread]
  int updates = 0;
};

}  // namespace zel::test
