// A failed construction poisons the library for the rest of its life; this program loads the
// probe for that alone.
#include <gtest/gtest.h>

#include "tests/framework/probe_protocol.h"
#include "tests/support/test_support.h"

namespace {

using zel::host::HostAnswers;
using zel::host::PluginInstance;

TEST(OutOfMemory, AFailedConstructionMakesEveryLaterMainAnswerNull) {
  auto library = zel::host::PluginLibrary::open(zel::test::fixturePath("probe_panswirl"));
  auto witness = PluginInstance::create(library);
  HostAnswers failing;
  failing.version = probe::kFailingVersion;
  EXPECT_EQ(PluginInstance::callMain(library->entry(), failing), nullptr);
  EXPECT_EQ(witness->getParameter(probe::kReadLiveEffects), 1.0f) << "the half-built effect was destroyed";
  EXPECT_EQ(PluginInstance::callMain(library->entry(), HostAnswers{}), nullptr);
  EXPECT_THROW(PluginInstance::create(library), zel::host::HostError);
}

}  // namespace
