// Under ThreadSanitizer a data race in a plug-in fails the battery's thread test with the
// sanitizer's verdict, although the race happens in a child process. Other builds cannot see
// races and skip this.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif

TEST(ValidateRace, ThreadTestReportsTheSanitizersVerdict) {
  if (!kThreadSanitizer) GTEST_SKIP() << "only a ThreadSanitizer build sees data races";
  const zel::platform::ProcessResult result =
      zel::test::runZelhost({"validate", zel::test::fixturePath("validate_racy_parameter"), "--only", "threads"});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("threads       FAIL  "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("ThreadSanitizer: data race"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("0 passed, 1 failed"), std::string::npos) << result.output;
}

}  // namespace
