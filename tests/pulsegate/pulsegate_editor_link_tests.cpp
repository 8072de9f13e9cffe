// What a host cannot see of the effect and its editor: the effect tells an attached editor that it
// is out of date on every parameter write and read, whatever the index, and it works on without an
// editor when there is no memory for one. The effect is constructed directly, and given a counting
// editor in place of its own.
#include <gtest/gtest.h>

#include <new>

#include "framework/aeffeditor.h"
#include "framework/plugin_entry.h"
#include "platform/window.h"
#include "pulsegate/pulsegate.h"
#include "tests/support/counting_editor.h"

// The effect's own editor comes with the engine; this program is the module it would load its
// bitmaps from.
void* hInstance = zel::platform::moduleContaining(&hInstance);

namespace {
bool refuseNothrowAllocations = false;
}  // namespace

// Allocations that may fail do fail while the flag is set.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (refuseNothrowAllocations) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using zel::test::CountingEditor;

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
  effect.setParameter(Pulsegate::kTempo, 90000.0f);
  EXPECT_EQ(effect.getParameter(Pulsegate::kTempo), 90000.0f);
  EXPECT_EQ(updatesAtIdle(*editor), 1);
}

TEST(PulsegateEditorLink, WithoutMemoryForTheEditorTheEffectHasNone) {
  refuseNothrowAllocations = true;
  Pulsegate effect(nullptr);
  refuseNothrowAllocations = false;
  EXPECT_EQ(effect.getEditor(), nullptr);
  AEffect* record = effect.getRecord();
  EXPECT_EQ(record->capabilityFlags & zel::kHasEditor, 0);
  ERect* rect = nullptr;
  EXPECT_EQ(record->dispatcher(record, zel::kRequestEditorRect, 0, 0, &rect, 0.0f), 0);
  EXPECT_EQ(rect, nullptr);
  EXPECT_EQ(record->dispatcher(record, zel::kRequestEditorIdle, 0, 0, nullptr, 0.0f), 0);
  // Parameter changes, which tell an editor when there is one, and the gate go on.
  effect.setParameter(Pulsegate::kTempo, 120000.0f);
  EXPECT_EQ(effect.getParameter(Pulsegate::kTempo), 120000.0f);
  float left[4] = {1, 1, 1, 1}, right[4] = {1, 1, 1, 1};
  float outLeft[4] = {}, outRight[4] = {};
  float* inputs[2] = {left, right};
  float* outputs[2] = {outLeft, outRight};
  effect.processReplacing(inputs, outputs, 4);
  EXPECT_NEAR(outLeft[3], 1.7f, 0.01f);
}

}  // namespace
