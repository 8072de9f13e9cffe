// What no host can show: an effect without a host callback (`main` refuses a null callback, so
// such an effect exists only when constructed directly), the framework's limit on display
// texts, which none of our effects' displays reach, and the numeric helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "framework/audioeffect.h"
#include "framework/numeric.h"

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

// The float floor takes no call of floor and no conversion to double, and must answer exactly
// what the double one returns: at the ends of the range, at fractions either side of zero, and
// for the values that are no number or no finite number.
TEST(NumericHelpers, FloorOfAFloatAnswersWhatTheDoubleOneAnswers) {
  const float infinity = std::numeric_limits<float>::infinity();
  const float cases[] = {0.0f,
                         -0.0f,
                         0.5f,
                         -0.5f,
                         1.0f,
                         -1.0f,
                         1.5f,
                         -1.5f,
                         -1e-45f,
                         1e-45f,
                         -0.16f,
                         510.9f,
                         512.06f,
                         8388607.5f,
                         -8388607.5f,
                         16777217.0f,
                         2147483520.0f,
                         -2147483520.0f,
                         2147483648.0f,
                         -2147483648.0f,
                         -2147483904.0f,
                         3e38f,
                         -3e38f,
                         infinity,
                         -infinity,
                         std::numeric_limits<float>::quiet_NaN(),
                         -std::numeric_limits<float>::quiet_NaN()};
  for (const float value : cases)
    EXPECT_EQ(zel::floorToInt(value), zel::floorToInt(static_cast<double>(value))) << value;
  // Every float from -4 to 4 in steps of 1/4096, and a spread of magnitudes up to the ends.
  for (int i = -16384; i <= 16384; ++i) {
    const float value = static_cast<float>(i) / 4096.0f;
    ASSERT_EQ(zel::floorToInt(value), zel::floorToInt(static_cast<double>(value))) << value;
  }
  for (float value = 1e-30f; value < 1e10f; value *= 1.37f) {
    ASSERT_EQ(zel::floorToInt(value), zel::floorToInt(static_cast<double>(value))) << value;
    ASSERT_EQ(zel::floorToInt(-value), zel::floorToInt(-static_cast<double>(value))) << -value;
  }
}

}  // namespace
