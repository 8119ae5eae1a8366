/*
 * Checks that projects of one or several named walls survive the trip from text to Project and
 * back, and that malformed ones are refused with a CalcError telling where the fault lies. The
 * first test also compares a wall taken from a multi-wall project with the same inputs loaded
 * alone. The second passes broken texts through a helper that turns the exception into a string,
 * then tries duplicate, free and unknown wall names on projects built in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/project_file.h"
#include "app/project_walls.h"
#include "base/calc_error.h"
#include "base/textfile.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TERVALIN_SOURCE_DIR;

// Gives an empty string when the text is accepted, so a project wrongly let through fails the
// search for its expected phrase. Exceptions other than CalcError pass on to the test runner and
// fail the test.
std::string errorOf(const std::string& text) {
  try {
    projectWallsFromJson(text);
  } catch (const CalcError& e) {
    return e.what();
  }
  return "";
}

} // namespace

// Files of one wall are read and written as before; the many-wall example goes back byte for byte.
TEST(ProjectWalls, EachFormReadsAndWritesBackByteForByte) {
  for (const char* name : {"defaults", "buried-two-storey", "three-storey-water-in-2", "basement-three-walls"}) {
    const std::string text = readFileText(kSource / "examples" / (std::string(name) + ".twall"), 1u << 20);
    const Project p = projectWallsFromJson(text);
    EXPECT_EQ(projectWallsToJson(p), text) << name;
  }
  const Project three = loadProjectWalls(kSource / "examples/basement-three-walls.twall");
  ASSERT_EQ(three.walls.size(), 3u);
  EXPECT_EQ(three.walls[1].name, "WQ2");
  // Each wall is the example saved alone, title block apart, which is the project's.
  const WindowInputs alone = loadProject(kSource / "examples/buried-two-storey.twall");
  WindowInputs wq2 = three.walls[1].inputs;
  // Must be checked before the loop below overwrites the title fields of this copy.
  EXPECT_EQ(wq2.EditProjectName, "示例地下室");
  EXPECT_EQ(three.walls[2].inputs.EditMemberId, "外墙");
  for (auto member : kTitleEdits)
    wq2.*member = alone.*member;
  EXPECT_EQ(wq2, alone);

  // One wall keeps the version-1 form, with its name only when it is not WQ1.
  Project renamed{{{"外墙甲", WindowInputs{}}}};
  const std::string one = projectWallsToJson(renamed);
  EXPECT_NE(one.find("\"version\": 1,\n  \"name\": \"外墙甲\""), std::string::npos) << one;
  EXPECT_EQ(projectWallsFromJson(one).walls.front().name, "外墙甲");
  EXPECT_EQ(projectFromJson(one), WindowInputs{}); // as an older build reads it
  EXPECT_EQ(projectWallsFromJson(projectToJson(WindowInputs{})).walls.front().name, "WQ1");
}

TEST(ProjectWalls, BadProjectsAreRefusedNamingTheWallAndTheKey) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {R"({"version": 2, "walls": []})", "\"walls\" 中没有墙"},
      {R"({"version": 2, "walls": {}})", "\"walls\" 应为数组"},
      {R"({"version": 2, "walls": [{"storeys": 2}]})", "\"walls[0].name\" 应为非空的墙名"},
      {R"({"version": 2, "walls": [{"name": ""}]})", "\"walls[0].name\" 应为非空的墙名"},
      {R"({"version": 2, "walls": [{"name": "A"}, {"name": "A"}]})", "墙名 \"A\" 重复"},
      {R"({"version": 2, "walls": [{"name": "A"}, {"name": "B", "storeys": 7}]})",
       "墙 B：项目文件中 \"storeys\" 超出范围"},
      {R"({"version": 3, "walls": [{"name": "A"}]})", "较新版本（3）"},
      {R"({"version": 2, "walls": [{"name": "A"}], )", "项目文件格式错误（第 1 行"},
  };
  for (const auto& c : cases)
    EXPECT_NE(errorOf(c.text).find(c.says), std::string::npos) << c.text << " → " << errorOf(c.text);

  // Duplicate names are refused on writing as well as on reading, so no text is produced that the
  // reader would reject.
  Project twins{{{"WQ1", WindowInputs{}}, {"WQ1", WindowInputs{}}}};
  EXPECT_THROW(projectWallsToJson(twins), CalcError);
  // Gaps are not filled: WQ1 and WQ3 give WQ4 rather than WQ2, and WQ2 alone gives WQ3 rather than
  // WQ1.
  EXPECT_EQ(freeWallName(Project{{{"WQ1", {}}, {"WQ3", {}}}}), "WQ4");
  EXPECT_EQ(freeWallName(Project{{{"WQ2", {}}}}), "WQ3");
  EXPECT_THROW(wallNamed(twins, "WQ9"), CalcError);
}
