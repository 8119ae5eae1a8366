#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/calc_error.h"
#include "design/reactions.h"
#include "runsap/tform400.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;

TEST(SupportReactions, FloorsAndBaseBalanceTheTwoStoreyWall) {
  const ScratchDir scratch("reactions");
  const fs::path& dir = scratch.path();
  fs::copy_file(fs::path(TERVALIN_SOURCE_DIR) / "examples/two-storey/input.txt", dir / "input.txt",
                fs::copy_options::overwrite_existing);
  TForm400 solver(dir);
  solver.RUN_SAP();

  DesignModel m;
  m.NSTORY = 2;
  m.BOTTOM_FIX = 1;
  m.STORY[1].TOPFIX = 0;
  m.STORY[2].TOPFIX = 0;
  const auto r = supportReactions(m, dir);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].storey, 1);
  EXPECT_NEAR(r[0].R, 20.6593, 1e-4);
  EXPECT_NEAR(r[1].R, 69.3407 + 96.5050, 1e-4);
  EXPECT_EQ(r[2].storey, 3);
  EXPECT_NEAR(r[2].R, 155.495, 1e-3);
  EXPECT_NEAR(r[2].M, 105.605, 1e-3);
  EXPECT_NEAR(r[0].R + r[1].R + r[2].R, 90 + 252, 1e-9); // the loads of both storeys

  m.STORY[1].TOPFIX = 2; // a free top is no support
  EXPECT_EQ(supportReactions(m, dir).front().storey, 2);
}

// Each end force is a valid double, their sum at floor 2 is not (kept from fuzzing the result file).
TEST(SupportReactions, ForcesThatOverflowWhenAddedAreAnErrorNotInfinity) {
  const ScratchDir scratch("reactions");
  std::ofstream(scratch.path() / "output.txt") << "0,0,0,0,1.7E+308,0,\n0,1.7E+308,0,0,0,0,\n";
  DesignModel m;
  m.NSTORY = 2;
  EXPECT_THROW(supportReactions(m, scratch.path()), CalcError);
}
