// What no host can show: an effect without a host callback (`main` refuses a null callback, so
// such an effect exists only when constructed directly).
#include <gtest/gtest.h>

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

}  // namespace
