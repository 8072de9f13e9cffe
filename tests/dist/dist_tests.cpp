// The release as a user downloads it: scripts/dist.sh makes the archives from both builds, and
// each is unpacked somewhere else and used from there. The checksums hold; each archive has its
// plug-ins, its zelhost, the README and the guide, under the version from VERSION; programs and
// plug-ins are stripped and their debugging information is in the debug archive; and the
// archive's zelhost loads every plug-in of the archive (the DLLs under Wine), the Linux ones
// with the archive's own libraries. LV2 bundles, where the build has them, must be found and run
// by lilv.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zel::platform::runProcess;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const kEffects[] = {"filtrix", "ringwarp", "pulsegate", "panswirl"};
const char* const kIds[] = {"Ftrx", "Rwrp", "PlsG", "DAC1"};

std::string version() {
  std::ifstream in(fs::path(ZEL_SOURCE_DIR) / "VERSION");
  std::string line;
  std::getline(in, line);
  return line;
}

// Every file the guide needs, relative to an archive's top folder.
std::vector<std::string> guideFiles() {
  std::vector<std::string> files{"README.md", "VERSION", "docs/index.md", "docs/pictures.txt"};
  for (const char* effect : kEffects) files.push_back(std::string("docs/") + effect + ".md");
  for (const auto& entry : fs::directory_iterator(fs::path(ZEL_SOURCE_DIR) / "docs" / "pictures"))
    files.push_back("docs/pictures/" + entry.path().filename().string());
  return files;
}

// Whether the object file has DWARF debugging information, by its section table.
bool hasDebugInformation(const std::string& objdump, const fs::path& file) {
  const auto sections = runProcess({objdump, "-h", file.string()}, 60);
  EXPECT_EQ(sections.exitCode, 0) << sections.output;
  return contains(sections.output, ".debug_info");
}

class Release : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new fs::path(zel::test::scratchDirectory());
    const fs::path dist = *folder / "dist";
    // DIR as a user types it, relative to where the script is run.
    made = new zel::platform::ProcessResult(runProcess(
        {"cmake", "-E", "chdir", folder->string(), std::string(ZEL_SOURCE_DIR) + "/scripts/dist.sh", "--into", "dist"},
        600));
    if (made->exitCode != 0) return;
    for (const std::string& name : {windows(), windows() + "-debug"}) unpack(dist / (name + ".zip"));
    for (const std::string& name : {linux(), linux() + "-debug"}) unpack(dist / (name + ".tar.gz"));
  }
  static void unpack(const fs::path& archive) {
    const fs::path into = *folder / "unpacked";
    fs::create_directories(into);
    const auto run =
        runProcess({"cmake", "-E", "chdir", into.string(), "cmake", "-E", "tar", "xf", archive.string()}, 120);
    EXPECT_EQ(run.exitCode, 0) << archive << ": " << run.output;
  }
  static std::string windows() { return "zel-" + version() + "-win32"; }
  static std::string linux() { return "zel-" + version() + "-linux-x86_64"; }
  static fs::path unpacked(const std::string& name) { return *folder / "unpacked" / name; }
  void SetUp() override { ASSERT_EQ(made->exitCode, 0) << made->output; }

  static fs::path* folder;
  static zel::platform::ProcessResult* made;
};

fs::path* Release::folder = nullptr;
zel::platform::ProcessResult* Release::made = nullptr;

TEST_F(Release, TheChecksumsHold) {
  const auto check =
      runProcess({"cmake", "-E", "chdir", (*folder / "dist").string(), "sha256sum", "-c", "SHA256SUMS"}, 60);
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(std::count(check.output.begin(), check.output.end(), '\n'), 4) << check.output;
}

TEST_F(Release, EachArchiveHoldsItsProductsTheReadmeAndTheGuide) {
  struct Expected {
    std::string archive;
    std::vector<std::string> files;
  };
  std::vector<Expected> expected{{windows(), {"bin/zelhost.exe"}},
                                 {windows() + "-debug", {"bin/zelhost.exe.debug"}},
                                 {linux(), {"bin/zelhost"}},
                                 {linux() + "-debug", {"bin/zelhost.debug"}}};
  for (const char* effect : kEffects) {
    expected[0].files.push_back(std::string("plugins/") + effect + ".dll");
    expected[1].files.push_back(std::string("plugins/") + effect + ".dll.debug");
    expected[2].files.push_back(std::string("plugins/") + effect + ".so");
    expected[3].files.push_back(std::string("plugins/") + effect + ".so.debug");
  }
  for (const std::string& file : guideFiles()) {
    expected[0].files.push_back(file);
    expected[2].files.push_back(file);
  }
  for (const Expected& archive : expected)
    for (const std::string& file : archive.files)
      EXPECT_TRUE(fs::is_regular_file(unpacked(archive.archive) / file)) << archive.archive << " has no " << file;
}

TEST_F(Release, ProgramsAndPlugInsAreStrippedWithTheirDebuggingInformationApart) {
  struct Platform {
    std::string objdump;
    std::string archive;
    std::vector<std::string> files;
  } platforms[] = {{"i686-w64-mingw32-objdump", windows(), {"bin/zelhost.exe"}}, {"objdump", linux(), {"bin/zelhost"}}};
  for (const char* effect : kEffects) {
    platforms[0].files.push_back(std::string("plugins/") + effect + ".dll");
    platforms[1].files.push_back(std::string("plugins/") + effect + ".so");
  }
  for (const auto& entry : fs::directory_iterator(unpacked(linux()) / "lib"))
    platforms[1].files.push_back("lib/" + entry.path().filename().string());
  for (const Platform& platform : platforms)
    for (const std::string& file : platform.files) {
      EXPECT_FALSE(hasDebugInformation(platform.objdump, unpacked(platform.archive) / file)) << file;
      EXPECT_TRUE(hasDebugInformation(platform.objdump, unpacked(platform.archive + "-debug") / (file + ".debug")))
          << file << ".debug";
    }
}

TEST_F(Release, TheLinuxZelhostLoadsEveryPlugInWithTheArchivesLibraries) {
  const fs::path top = unpacked(linux());
  // Every library of our own comes from the archive's lib/, none from the build tree.
  for (const char* program : {"bin/zelhost", "plugins/filtrix.so"}) {
    const auto libraries = runProcess({"ldd", (top / program).string()}, 60);
    EXPECT_FALSE(contains(libraries.output, "not found")) << libraries.output;
    std::istringstream lines(libraries.output);
    for (std::string line; std::getline(lines, line);)
      if (contains(line, "libzel_")) {
        EXPECT_TRUE(contains(line, top.string())) << program << ": " << line;
      }
  }
  const auto help = runProcess({(top / "bin" / "zelhost").string(), "--help"}, 60);
  EXPECT_TRUE(contains(help.output, "zelhost " + version())) << help.output;
  for (size_t i = 0; i < std::size(kEffects); ++i) {
    const auto info = runProcess(
        {(top / "bin" / "zelhost").string(), "info", (top / "plugins" / (std::string(kEffects[i]) + ".so")).string()},
        60);
    EXPECT_EQ(info.exitCode, 0) << kEffects[i] << ": " << info.output;
    EXPECT_TRUE(contains(info.output, kIds[i])) << info.output;
  }
}

TEST_F(Release, TheWindowsZelhostLoadsEveryPlugInUnderWine) {
  const fs::path top = unpacked(windows());
  for (size_t i = 0; i < std::size(kEffects); ++i) {
    const auto info =
        runProcess({std::string(ZEL_SOURCE_DIR) + "/scripts/wine-run", (top / "bin" / "zelhost.exe").string(), "info",
                    (top / "plugins" / (std::string(kEffects[i]) + ".dll")).string()},
                   120);
    EXPECT_EQ(info.exitCode, 0) << kEffects[i] << ": " << info.output;
    EXPECT_TRUE(contains(info.output, kIds[i])) << info.output;
  }
}

TEST_F(Release, TheLv2BundlesAreFoundAndRunByLilvWhereTheBuildHasThem) {
  const fs::path bundles = unpacked(linux()) / "lv2";
  if (!fs::exists(fs::path(ZEL_SOURCE_DIR) / "build" / "native" / "lv2")) {
    EXPECT_FALSE(fs::exists(bundles)) << "the archive has LV2 bundles the build does not";
    GTEST_SKIP() << "this build has no LV2 bundles";
  }
  const auto listed = runProcess({"env", "LV2_PATH=" + bundles.string(), "lv2ls"}, 60);
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  const auto bundleCount = std::distance(fs::directory_iterator(bundles), fs::directory_iterator());
  EXPECT_EQ(bundleCount, 4) << "bundles in the archive";
  EXPECT_EQ(std::count(listed.output.begin(), listed.output.end(), '\n'), bundleCount)
      << "one plug-in per bundle: " << listed.output;
  // lv2bench instantiates each plug-in from its stripped bundle and runs blocks through it.
  std::string uri;
  for (std::istringstream lines(listed.output); std::getline(lines, uri);) {
    const auto run = runProcess({"env", "LV2_PATH=" + bundles.string(), "lv2bench", "-n", "4096", uri}, 120);
    EXPECT_EQ(run.exitCode, 0) << uri << ": " << run.output;
    EXPECT_TRUE(contains(run.output, uri)) << run.output;
  }
}

}  // namespace
