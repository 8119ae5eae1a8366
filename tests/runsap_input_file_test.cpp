// INPUT_FILE: the model file into the solver's records, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/calc_error.h"
#include "runsap/tform400.h"
#include "solver_testing.h"

using namespace solvertest;

TEST(ModelReader, ReadsTheTwoStoreyWallIntoTheRecords) {
  ScratchDir dir;
  TForm400 s(dir.path());
  loadModel(s, twoStoreyModel());
  ASSERT_EQ(s.NNODE, 3);
  // Depth 7.8 below the top becomes a negative Y.
  EXPECT_EQ(s.NODES[3].Y, -7.8);
  // Slot 0 stays zero in every case here; the restraint flags are in slots 1 to 3.
  const std::array<std::int32_t, 4> hinged{0, 1, 0, 0}, fixed{0, 1, 1, 1};
  EXPECT_EQ(s.NODES[1].FIX, hinged);
  EXPECT_EQ(s.NODES[2].FIX, hinged);
  EXPECT_EQ(s.NODES[3].FIX, fixed);
  ASSERT_EQ(s.NFRAME, 2);
  // The solver works with the five printed digits, not with what they were printed from.
  const TFRAME& m2 = s.FRAMES[2];
  EXPECT_EQ(m2.I, 2);
  EXPECT_EQ(m2.J, 3);
  EXPECT_EQ(m2.E, 30000.0);
  // 350³ x 1000 / 12 is 3572916666.7, printed as 3.5729E+009 and read back as 3572900000.
  EXPECT_EQ(m2.IX, 3572900000.0);
  EXPECT_EQ(m2.A, 350000.0);
  // Member lines carry node numbers only, so the end coordinates are taken from the nodes.
  EXPECT_EQ(m2.Y1, -3.6);
  EXPECT_EQ(m2.Y2, -7.8);
  ASSERT_EQ(s.NFLOAD, 3);
  // Storey 1 gives one load and storey 2 two, split at the water level. This is the stretch below
  // the water.
  const TFLOAD& q = s.FLOADS[3];
  EXPECT_EQ(q.I, 2);
  EXPECT_EQ(q.FTYPE, 4);
  EXPECT_EQ(q.P1, 55.0);
  EXPECT_EQ(q.P2, 90.0);
  EXPECT_EQ(q.L1, 0.5);
  EXPECT_EQ(q.L2, 1.0);
  EXPECT_EQ(q.ANG, 270.0);
  EXPECT_EQ(s.NPLOAD, 0); // no NPLOAD section
}

TEST(ModelReader, SupportCodesAndAnglesSetTheRestraintFlags) {
  struct Row {
    const char* line;
    // Codes 0 and 3 ignore the angle in these rows. Codes 1 and 2 set slot 2 at 0, 180 or 360
    // degrees and slot 1 at 90 or 270, and code 2 adds slot 3. Other angles, -90 included, and
    // unknown codes set nothing.
    std::array<std::int32_t, 4> fix;
  } rows[] = {
      {"1,1,0,90,", {0, 1, 1, 0}},  {"1,1,0,45,", {0, 1, 1, 0}},  {"1,1,1,0,", {0, 0, 1, 0}},
      {"1,1,1,360,", {0, 0, 1, 0}}, {"1,1,1,90,", {0, 1, 0, 0}},  {"1,1,1,270,", {0, 1, 0, 0}},
      {"1,1,2,180,", {0, 0, 1, 1}}, {"1,1,2,90,", {0, 1, 0, 1}},  {"1,1,3,0,", {0, 1, 1, 1}},
      {"1,1,1,45,", {0, 0, 0, 0}},  {"1,1,2,-90,", {0, 0, 0, 0}}, {"1,1,7,0,", {0, 0, 0, 0}},
  };
  ScratchDir dir;
  TForm400 s(dir.path());
  // One solver reads all rows, so a row that expects zeros also shows that flags from the previous
  // model are cleared.
  for (const auto& r : rows) {
    loadModel(s, {"NNODE,1,", "1,0,0,", "NFIX,1,", r.line, "END"});
    EXPECT_EQ(s.NODES[1].FIX, r.fix) << r.line;
  }
  // A later line for the same node replaces the earlier one; one that holds nothing changes nothing.
  loadModel(s, {"NNODE,1,", "1,0,0,", "NFIX,3,", "1,1,3,0,", "2,1,1,90,", "3,1,1,45,", "END"});
  // Code 3 is replaced by code 1 at 90 degrees, and the third line at 45 degrees leaves that in
  // place.
  EXPECT_EQ(s.NODES[1].FIX, (std::array<std::int32_t, 4>{0, 1, 0, 0}));
}

TEST(ModelReader, FindsTheLastHeaderAndAcceptsEveryLineEnd) {
  ScratchDir dir;
  TForm400 s(dir.path());
  // Sections in any order; of two NNODE lines the later one is the header.
  writeBytes(s.inputPath(), "NFRAME,1,\n1, 1 ,2,1,1,1\nNNODE,1,\n9,9,9,\nNNODE,2,\r 1,0,0,\r2,0,-3,\r\nEND");
  s.INPUT_FILE();
  // The count comes from the later header, and the record 9,9,9 under the first is never used as a
  // node.
  ASSERT_EQ(s.NNODE, 2);
  EXPECT_EQ(s.NODES[2].Y, -3.0);
  EXPECT_EQ(s.FRAMES[1].I, 1);
  // Members precede nodes in this file, so the coordinate can only be right if nodes are read
  // first or looked up afterwards.
  EXPECT_EQ(s.FRAMES[1].Y2, -3.0);
}

TEST(ModelReader, RefusesABadFileNamingTheLineAndField) {
  struct Row {
    const char* name;
    std::vector<std::string> lines;
    // Each text must occur in the message; 第 n 行 第 m 项 counts lines and fields from 1. Two limits
    // are crossed by the smallest step: 40 commas make 41 fields, and 301 nodes with three
    // equations each make 903, above 900.
    std::vector<std::string> fragments;
  } rows[] = {
      {"count past the end", {"NNODE,3,", "1,0,0,", "2,0,-3,"}, {"第 1 行", "超出文件末尾"}},
      {"negative count", {"NNODE,1,", "1,0,0,", "NFRAME,-1,"}, {"第 3 行 第 2 项", "负"}},
      {"empty field", {"NNODE,1,", "1,,0,"}, {"第 2 行 第 2 项", "缺少"}},
      {"not a number", {"NNODE,1,", "1,0,abc,"}, {"第 2 行 第 3 项", "abc"}},
      {"count not a number", {"NNODE,x,"}, {"第 1 行 第 2 项"}},
      {"support angle written as a real", {"NNODE,1,", "1,0,0,", "NFIX,1,", "1,1,1,90.0,"}, {"第 4 行 第 4 项"}},
      {"support for a missing node", {"NNODE,1,", "1,0,0,", "NFIX,1,", "1,2,3,0,"}, {"第 4 行 第 2 项", "1..1"}},
      {"member end node out of range",
       {"NNODE,2,", "1,0,0,", "2,0,-3,", "NFRAME,1,", "1,1,3,1,1,1"},
       {"第 5 行 第 3 项", "1..2"}},
      {"member node zero", {"NNODE,2,", "1,0,0,", "2,0,-3,", "NFRAME,1,", "1,0,2,1,1,1"}, {"第 5 行 第 2 项"}},
      {"member load on a missing member",
       {"NNODE,2,", "1,0,0,", "2,0,-3,", "NFRAME,1,", "1,1,2,1,1,1", "NFLOAD,1,", "2,4,1,1,0,1,270"},
       {"第 7 行 第 1 项", "1..1"}},
      {"nodal load on a missing node",
       {"NNODE,2,", "1,0,0,", "2,0,-3,", "NPLOAD,1,", "3,0,10,90"},
       {"第 5 行 第 1 项", "1..2"}},
      {"member load type 3",
       {"NNODE,2,", "1,0,0,", "2,0,-3,", "NFRAME,1,", "1,1,2,1,1,1", "NFLOAD,1,", "1,3,1,1,0,1,270"},
       {"第 7 行 第 2 项", "类型 3"}},
      {"nodal load type 2", {"NNODE,1,", "1,0,0,", "NPLOAD,1,", "1,2,10,90"}, {"第 4 行 第 2 项", "类型 2"}},
      {"more than 40 fields", {"NNODE,1,", "1,0,0" + std::string(38, ',')}, {"第 2 行", "40"}},
      {"more nodes than 900 equations", {"NNODE,301,"}, {"第 1 行 第 2 项", "900"}},
      {"END read as a record", {"NNODE,1,", "END"}, {"第 2 行 第 2 项"}},
  };
  for (const auto& r : rows) {
    ScratchDir dir;
    TForm400 s(dir.path());
    writeBytes(s.inputPath(), crlf(r.lines));
    try {
      s.INPUT_FILE();
      // Records the failure without leaving the loop, so the remaining rows still run.
      ADD_FAILURE() << r.name << ": accepted";
    } catch (const CalcError& e) {
      for (const auto& f : r.fragments) {
        EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << r.name << ": " << e.what();
      }
    }
  }
}

TEST(ModelReader, AMissingFileIsAnError) {
  ScratchDir dir;
  TForm400 s(dir.path());
  EXPECT_THROW(s.INPUT_FILE(), CalcError);
}
