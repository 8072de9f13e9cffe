// What no host can show until the editor exists: the effect tells an attached editor that it is
// out of date on every parameter write and read, whatever the index. The effect is constructed
// directly and given a counting editor.
#include <gtest/gtest.h>

#include "framework/aeffeditor.h"
#include "framework/plugin_entry.h"
#include "platform/window.h"
#include "pulsegate/pulsegate.h"

// The effect's own editor comes with the engine; this program is the module it would load its
// bitmaps from.
void* hInstance = zel::platform::moduleContaining(&hInstance);

namespace {

class CountingEditor : public AEffEditor {
 public:
  // Takes the place of the effect's own editor.
  explicit CountingEditor(AudioEffect* effect) : AEffEditor(effect) {
    delete effect->getEditor();
    effect->attachEditor(this);
  }
  void update() override { ++updates; }
  int updates = 0;
};

// The number of updates the next idle runs (0 or 1).
int updatesAtIdle(CountingEditor& editor) {
  const int before = editor.updates;
  editor.idle();
  return editor.updates - before;
}

TEST(PulsegateEditorLink, EveryParameterReadAndWriteMarksTheEditor) {
  Pulsegate effect(nullptr);
  auto* editor = new CountingEditor(&effect);
  EXPECT_EQ(effect.getRecord()->capabilityFlags & zel::kHasEditor, zel::kHasEditor);
  EXPECT_EQ(updatesAtIdle(*editor), 0);
  for (int32_t index : {0, 1, 5, 7, 8, 9, -1, 1000}) {
    effect.setParameter(index, 0.3f);
    EXPECT_EQ(updatesAtIdle(*editor), 1) << "set " << index;
    EXPECT_EQ(updatesAtIdle(*editor), 0) << "set " << index;
    effect.getParameter(index);
    EXPECT_EQ(updatesAtIdle(*editor), 1) << "get " << index;
  }
  // Texts and program changes read the tables directly: they leave the editor alone.
  char text[AudioEffect::kTextBufferSize];
  effect.getParameterDisplay(8, text);
  effect.getParameterName(2, text);
  effect.setProgram(3);
  EXPECT_EQ(updatesAtIdle(*editor), 0);
}

TEST(PulsegateEditorLink, TheEditorSeesTheTempoItSets) {
  Pulsegate effect(nullptr);
  auto* editor = new CountingEditor(&effect);
  effect.setParameter(Pulsegate::kTempoParameter, 90000.0f);
  EXPECT_EQ(effect.getParameter(Pulsegate::kTempoParameter), 90000.0f);
  EXPECT_EQ(updatesAtIdle(*editor), 1);
}

}  // namespace
