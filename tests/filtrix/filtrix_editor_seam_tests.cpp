// What no host can see: how the engine keeps an attached editor in step. These tests build the
// engine into the test program and put an editor that records what it is asked in the place of
// the effect's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "filtrix/cfiltrixedit.h"
#include "filtrix/cfiltrixeditor.h"
#include "filtrix/cfiltrixeditorbase.h"
#include "filtrix/filtrix_layout.h"
#include "framework/plugin_entry.h"

// The library-wide state a plug-in library defines.
void* hInstance = nullptr;
std::atomic<int16_t> oome{0};

namespace {

class RecordingEditor : public CFiltrixEditorBase {
 public:
  explicit RecordingEditor(AudioEffect* effect) : CFiltrixEditorBase(effect) {
    delete effect->getEditor();
    effect->attachEditor(this);
  }
  void refreshControl(int32_t index, bool flag) override { marks.emplace_back(index, flag); }
  void postUpdate() override {
    ++updates;
    CFiltrixEditorBase::postUpdate();
  }
  void update() override { ++updatesRun; }
  void forget() {
    marks.clear();
    updates = 0;
  }

  std::vector<std::pair<int32_t, bool>> marks;
  int updates = 0;
  int updatesRun = 0;
};

// An editor that knows nothing of controls.
class PlainEditor : public AEffEditor {
 public:
  explicit PlainEditor(AudioEffect* effect) : AEffEditor(effect) {
    delete effect->getEditor();
    effect->attachEditor(this);
  }
  void postUpdate() override { ++updates; }
  int updates = 0;
};

struct Attached {
  Attached() : editor(new RecordingEditor(&effect)) { editor->forget(); }
  CFiltrixEdit effect{nullptr};
  RecordingEditor* editor;  // owned by the effect
};

using Marks = std::vector<std::pair<int32_t, bool>>;

TEST(FiltrixEditorSeam, TheEffectComesWithItsEditorAttached) {
  CFiltrixEdit effect(nullptr);
  EXPECT_NE(dynamic_cast<CFiltrixEditor*>(effect.getEditor()), nullptr);
  EXPECT_NE(effect.getRecord()->capabilityFlags & zel::kHasEditor, 0);
  EXPECT_EQ(oome.load(), 0);
}

TEST(FiltrixEditorSeam, AChangedParameterMarksItsControlAndAsksForAnUpdate) {
  for (int32_t index : {CFiltrix::kCutoff, CFiltrix::kTempo, CFiltrix::kRingPosition, CFiltrix::kBypass}) {
    Attached a;
    a.effect.setParameter(index, 0.3f);
    EXPECT_EQ(a.editor->marks, (Marks{{index, true}})) << index;
    EXPECT_EQ(a.editor->updates, 1) << index;
  }
}

TEST(FiltrixEditorSeam, TheVersionHasNoControlButStillAsksForAnUpdate) {
  Attached a;
  a.effect.setParameter(CFiltrix::kVersion, 120.0f);
  EXPECT_TRUE(a.editor->marks.empty());
  EXPECT_EQ(a.editor->updates, 1);
}

TEST(FiltrixEditorSeam, AValueThatIsAlreadyReportedTouchesNothing) {
  Attached a;
  a.effect.setParameter(CFiltrix::kPanning, 0.5f);  // the default
  a.effect.setParameter(CFiltrix::kVersion, 110.0f);
  a.effect.setParameter(CFiltrix::kBypass, 1.0f);
  a.editor->forget();
  a.effect.setParameter(CFiltrix::kBypass, 1.0f);
  a.effect.setParameter(CFiltrix::kType, a.effect.getParameter(CFiltrix::kType));
  EXPECT_TRUE(a.editor->marks.empty());
  EXPECT_EQ(a.editor->updates, 0);
}

// Tempo 30.0 reports 0.0, and 0.0 turns the tempo off: it is a change, not a repetition.
TEST(FiltrixEditorSeam, ZeroTempoAfterThirtyIsAChange) {
  Attached a;
  a.effect.setParameter(CFiltrix::kTempo, 1e-6f);
  ASSERT_EQ(a.effect.getParameter(CFiltrix::kTempo), 0.0f);
  a.editor->forget();
  a.effect.setParameter(CFiltrix::kTempo, 0.0f);
  EXPECT_EQ(a.editor->marks, (Marks{{CFiltrix::kTempo, true}}));
  EXPECT_LT(a.effect.getParameter(CFiltrix::kTempo), 0.0f);
}

TEST(FiltrixEditorSeam, AProgramChangeMarksEveryControl) {
  Attached a;
  a.effect.setProgram(5);
  Marks every;  // by parameter, each control of the panel
  for (const filtrix::layout::Place& place : filtrix::layout::kPlaces) every.emplace_back(place.parameter, true);
  std::sort(every.begin(), every.end());
  EXPECT_EQ(a.editor->marks, every);
  // The engine asks once, the effect once more; the next idle runs one update.
  EXPECT_EQ(a.editor->updates, 2);
  a.effect.dispatcher(zel::kRequestEditorIdle, 0, 0, nullptr, 0.0f);
  a.effect.dispatcher(zel::kRequestEditorIdle, 0, 0, nullptr, 0.0f);
  EXPECT_EQ(a.editor->updatesRun, 1);
}

TEST(FiltrixEditorSeam, TheEngineIgnoresProgramNumbersOutsideItsSixteen) {
  Attached a;
  a.effect.setProgram(4);
  for (int32_t outside : {16, -1, 99}) {
    a.effect.CFiltrix::setProgram(outside);
    EXPECT_EQ(a.effect.getProgram(), 4) << outside;
  }
}

TEST(FiltrixEditorSeam, AnEditorWithoutControlsIsOnlyAskedForUpdates) {
  CFiltrixEdit effect(nullptr);
  auto* editor = new PlainEditor(&effect);
  effect.setParameter(CFiltrix::kCutoff, 0.2f);
  effect.setProgram(2);
  EXPECT_EQ(editor->updates, 3);
}

}  // namespace
