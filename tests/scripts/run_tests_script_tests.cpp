// scripts/run-tests.sh reports every step that fails: it runs from a copy of the scripts folder
// whose helpers (every other script there) and test programs (ctest, xvfb-run, setarch) are
// stand-ins that pass, each helper the runner calls failing in turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

void writeProgram(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// Whether the script's text runs scripts/NAME.
bool calls(const std::string& text, const std::string& name) {
  const std::string call = "scripts/" + name;
  for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
    const size_t end = at + call.size();
    if (end == text.size() || text[end] == ' ' || text[end] == '\n') return true;
  }
  return false;
}

TEST(RunTestsScript, EveryStepThatFailsIsReported) {
  const fs::path top = zel::test::scratchDirectory();
  const fs::path scripts = top / "scripts", programs = top / "bin";
  fs::create_directories(scripts);
  fs::create_directories(programs);
  const fs::path runner = fs::path(ZEL_SOURCE_DIR) / "scripts" / "run-tests.sh";
  fs::copy_file(runner, scripts / "run-tests.sh");
  const std::string text = zel::test::readFile(runner.string());
  std::vector<std::string> called;
  for (const auto& entry : fs::directory_iterator(fs::path(ZEL_SOURCE_DIR) / "scripts")) {
    const std::string name = entry.path().filename().string();
    if (name == "run-tests.sh") continue;
    const std::string fails = "[ \"$ZEL_FAILING\" = " + name + " ] && exit 1\n";
    writeProgram(scripts / name, fails + (name == "with-wine-server" ? "exec \"$@\"" : "exit 0"));
    if (calls(text, name)) called.push_back(name);
  }
  ASSERT_FALSE(called.empty());
  writeProgram(programs / "ctest", "exit 0");
  writeProgram(programs / "setarch", "shift 2; exec \"$@\"");
  writeProgram(programs / "xvfb-run",
               "while [ \"${1#-}\" != \"$1\" ]; do [ \"$1\" = -s ] && shift; shift; done; exec \"$@\"");

  const auto runWith = [&](const std::string& failing) {
    return zel::platform::runProcess(
        {"env", "ZEL_FAILING=" + failing, "PATH=" + programs.string() + ":" + std::getenv("PATH"),
         (scripts / "run-tests.sh").string()},
        60);
  };
  const auto passing = runWith("nothing");
  EXPECT_EQ(passing.exitCode, 0) << passing.output;
  EXPECT_NE(passing.output.find("\nall tests passed\n"), std::string::npos) << passing.output;
  for (const std::string& helper : called) {
    SCOPED_TRACE(helper);
    const auto run = runWith(helper);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(": FAILED\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\ntests FAILED in: "), std::string::npos) << run.output;
  }
}

}  // namespace
