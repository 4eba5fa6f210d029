/*
 * Content paths are checked in three stages. The first judges a path by its text alone, the second
 * resolves it against a real folder with symbolic links, and the third loads scene data and
 * expects the refusal at the position of the field that named the path. A path must stay within
 * the content folder at every stage.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "SceneDataFixture.h"
#include "platform/data/ContentPath.h"

namespace seam {
namespace {

namespace fs = std::filesystem;

TEST(ContentPathTest, PathsAreJudgedByTheirText) {
  // A path is refused as soon as it climbs above its root. "a/b/../../c.png" goes down two levels
  // and back up two, which is allowed; "textures/../../a.png" goes down one and up two, which is
  // not.
  const struct {
    // A std::string with an explicit length, because one case holds a NUL that would end a C
    // string early; its 13 counts the characters on both sides of the NUL.
    std::string path;
    const char* fault;  // the start of the refusal, or null
  } cases[] = {
      {"textures/a.png", nullptr},
      {"./textures/../sprites/a.png", nullptr},
      {"a/b/../../c.png", nullptr},
      {"..", "leaves the content folder"},
      {"textures/../../a.png", "leaves the content folder"},
      {"../../../../etc/passwd", "leaves the content folder"},
      {"/etc/passwd", "is absolute"},
      {"", "names no file"},
      {std::string("a.png\0../../x", 13), "holds a NUL byte"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> fault = ContentPathFault(c.path);
    if (!c.fault) {
      EXPECT_FALSE(fault) << c.path << ": " << *fault;
    } else {
      ASSERT_TRUE(fault) << c.path;
      // Finding the text at position 0 makes this a test of how the message starts; the rest of
      // the wording is free to change.
      EXPECT_EQ(fault->rfind(c.fault, 0), 0u) << c.path << ": " << *fault;
    }
  }
}

// A folder on disk with links in and out of it.
class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "textures");
    fs::create_directories(outside);
    std::ofstream(root / "textures/a.png") << "inside";
    std::ofstream(outside / "secret.png") << "outside";
    fs::create_symlink(root / "textures", root / "pictures");  // stays inside
    // One link leads out through a folder and the next through a single file, since either can sit
    // at the end of a path or in its middle.
    fs::create_symlink(outside, root / "textures/elsewhere");
    fs::create_symlink(outside / "secret.png", root / "textures/secret.png");
    fs::create_symlink(root, linkToRoot);
  }
  void TearDown() override { fs::remove_all(base); }
  // Declared before the paths built from it, as members are initialised in order of declaration.
  // The process id keeps test processes that run at the same time out of each other's folders.
  const fs::path base =
      fs::temp_directory_path() / ("seamline-content-path-" + std::to_string(::getpid()));
  const fs::path root = base / "content";
  const fs::path outside = base / "outside";
  const fs::path linkToRoot = base / "linked";
};

TEST_F(ContentFolderTest, LinksMayNotLeadOutOfTheFolder) {
  const struct {
    const char* path;
    bool inside;
  } cases[] = {
      {"textures/a.png", true},
      {"pictures/a.png", true},
      {"textures/none.png", true},  // a missing file is judged when it is read
      {"textures/elsewhere/secret.png", false},
      {"textures/secret.png", false},
      {"textures/elsewhere/none.png", false},
  };
  // The content folder may itself be reached through a link. Paths are judged against where it
  // really lies, so the results must be the same for both.
  for (const fs::path& folder : {root, linkToRoot}) {
    for (const auto& c : cases) {
      const ContentPath resolved = ResolveContentPath(folder, c.path);
      EXPECT_EQ(resolved.Ok(), c.inside) << folder << " " << c.path << ": " << resolved.fault;
      if (!c.inside) {
        EXPECT_NE(resolved.fault.find("symbolic link"), std::string::npos);
      }
    }
  }
  // Reading applies the same rule: a refused path gives no content, even though the file it leads
  // to exists.
  DiskContentFiles files(root);
  EXPECT_EQ(files.Read("pictures/a.png"), "inside");
  EXPECT_FALSE(files.Read("textures/secret.png"));
  EXPECT_FALSE(files.Read("../outside/secret.png"));
  EXPECT_FALSE(files.Read((outside / "secret.png").string()));
}

// Scene data naming a file outside the folder fails to load, at the field that names it.
TEST_F(SceneDataTest, PathsOutOfTheContentFolderFailTheLoadAtTheirField) {
  // The template exists, so the refusal further down concerns the path and not a missing file.
  Add("templates/t.json", R"({"objects": [{"name": "T"}]})");
  const struct {
    const char* what;
    const char* fields;
    std::string message;
  } cases[] = {
      {"a file field", R"("path": "../../../../etc/passwd")",
       "broken.json:1:69: error: objects[0].components[0].fields.path: the path "
       "../../../../etc/passwd leaves the content folder (a '..' past its root)"},
      {"a name field", R"("icon": "../../x.png")",
       "broken.json:1:69: error: objects[0].components[0].fields.icon: the path icons/../../x.png "
       "leaves the content folder (a '..' past its root)"},
      {"an absolute path", R"("path": "/etc/passwd")",
       "broken.json:1:69: error: objects[0].components[0].fields.path: the path /etc/passwd is "
       "absolute, and paths in scene data are relative to the content folder"},
  };
  for (const auto& c : cases) {
    // Everything before the value takes 68 characters for "path" as for "icon", so each message
    // points to column 69, where the value starts. An icon is given by name, and the check applies
    // to the path made from it: icons/../../x.png climbs one level too far.
    Add("broken.json", std::string(R"({"objects": [{"components": [{"type": "Picture", )") +
                           R"("fields": {)" + c.fields + "}}]}]}");
    EXPECT_EQ(LoadErrors("broken.json"), std::vector<std::string>{c.message}) << c.what;
    content().SetFiles(files);  // forget the failed file
  }
  Add("broken.json", R"({"objects": [{"components": [{"type": "Probe", "fields": {
    "prefab": {"template": "../templates/t.json"}, "tint": "/materials/tint.json"}}]}]})");
  // Both faults are reported from one load: the first does not keep the second from being found.
  EXPECT_EQ(LoadErrors("broken.json"),
            (std::vector<std::string>{
                "broken.json:2:28: error: objects[0].components[0].fields.prefab: the template's "
                "path ../templates/t.json leaves the content folder (a '..' past its root)",
                "broken.json:2:60: error: objects[0].components[0].fields.tint: the asset's path "
                "/materials/tint.json is absolute, and paths in scene data are relative to the "
                "content folder"}));
}

}  // namespace
}  // namespace seam
