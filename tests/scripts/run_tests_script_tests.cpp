// scripts/run-tests.sh reports every step that fails: it runs from a copy of the scripts folder
// whose helpers (the layout and include checks, the fuzz runs, the Wine prefix) and test programs
// (ctest, xvfb-run, setarch) are stand-ins that pass, one helper failing at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

void writeProgram(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

TEST(RunTestsScript, EveryStepThatFailsIsReported) {
  const fs::path top = zel::test::scratchDirectory();
  const fs::path scripts = top / "scripts", programs = top / "bin";
  fs::create_directories(scripts);
  fs::create_directories(programs);
  fs::copy_file(fs::path(ZEL_SOURCE_DIR) / "scripts" / "run-tests.sh", scripts / "run-tests.sh");
  for (const char* helper : {"check-format.sh", "check-includes.sh", "fuzz.sh", "wine-prefix"})
    writeProgram(scripts / helper, "[ \"$ZEL_FAILING\" != \"$(basename \"$0\")\" ]");
  writeProgram(scripts / "with-wine-server", "exec \"$@\"");
  writeProgram(programs / "ctest", "exit 0");
  writeProgram(programs / "setarch", "shift 2; exec \"$@\"");
  writeProgram(programs / "xvfb-run",
               "while [ \"${1#-}\" != \"$1\" ]; do [ \"$1\" = -s ] && shift; shift; done; exec \"$@\"");

  const struct {
    const char* failing;
    int status;
    const char* said;
  } kCases[] = {
      {"nothing", 0, "all tests passed"},
      {"check-format.sh", 1, "tests FAILED in: format"},
      {"check-includes.sh", 1, "tests FAILED in: includes"},
      {"fuzz.sh", 1, "tests FAILED in: fuzz"},
      {"wine-prefix", 1, "tests FAILED in: wine-prefix"},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.failing);
    const auto run = zel::platform::runProcess(
        {"env", std::string("ZEL_FAILING=") + test.failing, "PATH=" + programs.string() + ":" + std::getenv("PATH"),
         (scripts / "run-tests.sh").string()},
        60);
    EXPECT_EQ(run.exitCode, test.status) << run.output;
    EXPECT_NE(run.output.find(std::string("\n") + test.said + "\n"), std::string::npos) << run.output;
  }
}

}  // namespace
