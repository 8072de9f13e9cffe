// The guide's committed pictures (docs/pictures/) are what the code draws today: scripts/docs.sh
// makes every one of them again with this build, into the build tree, and each must equal the
// committed file pixel for pixel (PNG bytes may differ; the pixels may not). A picture that no
// longer matches is named, with `make docs` as the way to bring the guide up to date.
//
// A host's panel (jalv.gtk3's generic one) is GTK's drawing with the system's theme and fonts,
// not ours: its pixels change with a GTK or font update and nothing of ours. What is ours is
// what the panel shows, the plug-in's description, kept beside the picture (.ttl): that must be
// the bundle's of today, and the picture a PNG. A sanitizer build leaves the panels out: jalv
// cannot load its instrumented bundles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> pictureNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
  return names;
}

// The pictures docs/pictures.txt makes of a host's panel (kind lv2panel).
std::set<std::string> hostPanels() {
  std::set<std::string> names;
  std::ifstream list(fs::path(ZEL_SOURCE_DIR) / "docs" / "pictures.txt");
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string kind, bar, file;
    if (fields >> kind >> bar >> file && kind == "lv2panel") names.insert(file);
  }
  return names;
}

TEST(DocsPictures, TheCommittedPicturesAreWhatTheCodeDraws) {
  const fs::path committed = fs::path(ZEL_SOURCE_DIR) / "docs" / "pictures";
  const fs::path drawn = zel::test::scratchDirectory();
  const fs::path build = fs::path(zel::test::zelhostPath()).parent_path().parent_path();
  std::vector<std::string> docs = {std::string(ZEL_SOURCE_DIR) + "/scripts/docs.sh", "--into", drawn.string(),
                                   "--build", build.string()};
  if (ZEL_SANITIZED) docs.insert(docs.end(), {"--skip", "lv2panel"});
  const auto run = zel::platform::runProcess(docs, 600);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::set<std::string> kept = pictureNames(committed), made = pictureNames(drawn);
  for (const std::string& name : made)
    EXPECT_TRUE(kept.count(name)) << "docs/pictures/" << name << " is missing: run make docs and commit it";
  for (const std::string& name : kept) {
    if (ZEL_SANITIZED && hostPanels().count(name)) continue;
    if (!made.count(name)) {
      ADD_FAILURE() << "docs/pictures/" << name << " is no longer made by docs/pictures.txt: remove it";
      continue;
    }
    zel::platform::Image want, have;
    std::string error;
    ASSERT_TRUE(zel::platform::readPng((drawn / name).string(), want, error)) << error;
    ASSERT_TRUE(zel::platform::readPng((committed / name).string(), have, error)) << error;
    if (hostPanels().count(name)) {
      const std::string described = fs::path(name).replace_extension(".ttl").string();
      EXPECT_EQ(zel::test::readFile((committed / described).string()),
                zel::test::readFile((drawn / described).string()))
          << "docs/pictures/" << name << " shows a plug-in whose ports have changed since: run make docs and commit it";
      continue;
    }
    const std::string differs = zel::test::pictureDifferences(have, want);
    EXPECT_TRUE(differs.empty()) << "docs/pictures/" << name << " no longer matches what the code draws (" << differs
                                 << "): run make docs and commit it";
  }
}

}  // namespace
