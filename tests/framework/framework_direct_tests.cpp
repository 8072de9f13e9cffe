// What no host can show: an effect without a host callback (`main` refuses a null callback, so
// such an effect exists only when constructed directly), and the framework's limit on display
// texts, which none of our effects' displays reach.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/audioeffect.h"

namespace {

class Recorder : public AudioEffect {
 public:
  Recorder() : AudioEffect(nullptr, 1, 2) {}
  void setParameter(int32_t index, float value) override {
    if (index == 1) stored = value;
  }
  void process(float**, float**, int32_t) override {}
  float stored = 0.0f;
};

TEST(WithoutACallback, HostQuestionsAnswerTheirDefaults) {
  Recorder effect;
  EXPECT_EQ(effect.getMasterVersion(), 1);
  EXPECT_EQ(effect.getCurrentUniqueId(), 0);
  EXPECT_EQ(effect.masterIdle(), 0);
  EXPECT_TRUE(effect.isInputConnected(0));
  EXPECT_TRUE(effect.isOutputConnected(1));
}

TEST(WithoutACallback, AutomationStillAppliesTheValue) {
  Recorder effect;
  effect.setParameterAutomated(1, 0.75f);
  EXPECT_EQ(effect.stored, 0.75f);
}

// An effect whose display text is longer than the length it declares.
class LongDisplay : public AudioEffect {
 public:
  static constexpr int32_t kDeclaredLength = 9;
  LongDisplay() : AudioEffect(nullptr, 1, 1) { setDisplayTextLength(kDeclaredLength); }
  void getParameterDisplay(int32_t, char* text) override { std::strcpy(text, "a display of twenty-six ch"); }
  void process(float**, float**, int32_t) override {}
};

TEST(DisplayTexts, TheHostGetsAtMostTheDeclaredLength) {
  LongDisplay effect;
  AEffect* record = effect.getRecord();
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);
  record->dispatcher(record, zel::kRequestParameterDisplay, 0, 0, buffer, 0.0f);
  EXPECT_STREQ(buffer, "a display");
  EXPECT_EQ(buffer[LongDisplay::kDeclaredLength + 1], 'x');
}

TEST(DisplayTexts, ANumberWiderThanTheDisplayShowsTheOverflowText) {
  char text[AudioEffect::kTextBufferSize];
  AudioEffect::fitDisplayText("   123456", 9, text);
  EXPECT_STREQ(text, "   123456");
  AudioEffect::fitDisplayText("   1234567", 9, text);
  EXPECT_STREQ(text, " Huge!  ");
  AudioEffect::fitDisplayText("", 9, text);
  EXPECT_STREQ(text, "");
}

}  // namespace
