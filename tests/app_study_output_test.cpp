/*
 * Compares the table and the CSV of a wall study with texts written out in full, so a change in
 * spacing, rounding, quoting or line endings shows up. Both tests of form use the same two
 * hand-made rows, and no analysis is run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/study_output.h"

namespace {

// Two rows of a two-storey study written by hand: a passing one, and one that failed with a
// message holding a comma and quotes, which the CSV must quote and double.
std::vector<StudyRow> twoRows() {
  StudyRow pass;
  pass.NSTORY = 2;
  // Storeys count from 1, so element 0 stays unset. Of each bar triple the first two numbers print
  // as d12@200; the third appears in neither output.
  pass.T[1] = 250;
  pass.T[2] = 300;
  pass.outer[1] = {12, 200, 565};
  pass.outer[2] = {14, 150, 1026};
  pass.inner[1] = {10, 200, 393};
  pass.inner[2] = {12, 150, 754};
  pass.concrete = 2.1125;
  pass.steel = 45.6789;
  pass.cost = 1495.2455;
  pass.passes = true;
  StudyRow fail = pass;
  fail.T[2] = 100010;
  fail.concrete = 0.0005;
  fail.steel = 0;
  // An exact binary half at two decimals: the CSV rounds it to even, 0.12, while the table prints
  // the cost without decimals, 0.
  fail.cost = 0.125;
  fail.passes = false;
  fail.fails = "墙厚2：\"100010\" 远超合理范围, 见说明";
  return {pass, fail};
}

TEST(StudyOutput, TableAndCsvOfHandWrittenRows) {
  StudyOptions o;
  const std::vector<std::string> table = studyTable(twoRows(), o);
  const std::vector<std::string> wantTable = {
      "墙厚比选: 2 个方案, 1 个通过验算 (按原规范), 混凝土 600 元/m3, 钢筋 5000 元/t",
      "序号  墙厚(mm,各层)  外侧配筋  |  内侧配筋  混凝土(m3/m)  钢筋(kg/m)  造价(元/m)  验算",
      "1  250/300  d12@200 d14@150  |  d10@200 d12@150  2.112  45.7  1495  通过",
      "2  250/100010  d12@200 d14@150  |  d10@200 d12@150  0.001  0.0  0  不满足: 墙厚2：\"100010\" 远超合理范围, "
      "见说明",
  };
  EXPECT_EQ(table, wantTable);
  std::string text;
  for (const std::string& l : wantTable)
    text += l + "\n";
  EXPECT_EQ(studyTableText(twoRows(), o), text);

  EXPECT_EQ(
      studyCsv(twoRows()),
      "\xEF\xBB\xBF"
      "墙厚1(mm),墙厚2(mm),外侧配筋1,外侧配筋2,内侧配筋1,内侧配筋2,混凝土(m3/m),钢筋(kg/m),造价(元/m),通过,不满足项\r\n"
      "250,300,d12@200,d14@150,d10@200,d12@150,2.112,45.68,1495.25,是,\r\n"
      "250,100010,d12@200,d14@150,d10@200,d12@150,0.001,0.00,0.12,否,"
      "\"墙厚2：\"\"100010\"\" 远超合理范围, 见说明\"\r\n");
}

} // namespace
