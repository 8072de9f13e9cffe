// The guide's committed pictures (docs/pictures/) are what the code draws today: scripts/docs.sh
// makes every one of them again with this build, into the build tree, and each must equal the
// committed file pixel for pixel (PNG bytes may differ; the pixels may not). A picture that no
// longer matches is named, with `make docs` as the way to bring the guide up to date.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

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

TEST(DocsPictures, TheCommittedPicturesAreWhatTheCodeDraws) {
  const fs::path committed = fs::path(ZEL_SOURCE_DIR) / "docs" / "pictures";
  const fs::path drawn = zel::test::scratchDirectory();
  const fs::path build = fs::path(zel::test::zelhostPath()).parent_path().parent_path();
  const auto run = zel::platform::runProcess(
      {std::string(ZEL_SOURCE_DIR) + "/scripts/docs.sh", "--into", drawn.string(), "--build", build.string()}, 600);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::set<std::string> kept = pictureNames(committed), made = pictureNames(drawn);
  for (const std::string& name : made)
    EXPECT_TRUE(kept.count(name)) << "docs/pictures/" << name << " is missing: run make docs and commit it";
  for (const std::string& name : kept) {
    if (!made.count(name)) {
      ADD_FAILURE() << "docs/pictures/" << name << " is no longer made by docs/pictures.txt: remove it";
      continue;
    }
    zel::platform::Image want, have;
    std::string error;
    ASSERT_TRUE(zel::platform::readPng((drawn / name).string(), want, error)) << error;
    ASSERT_TRUE(zel::platform::readPng((committed / name).string(), have, error)) << error;
    const std::string differs = zel::test::pictureDifferences(have, want);
    EXPECT_TRUE(differs.empty()) << "docs/pictures/" << name << " no longer matches what the code draws (" << differs
                                 << "): run make docs and commit it";
  }
}

}  // namespace
