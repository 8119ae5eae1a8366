#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/thickness_study.h"
#include "design/rebar.h"

namespace {

std::vector<std::string> bars() { return loadRebarTable(std::string(TERVALIN_SOURCE_DIR) + "/data/rebar_data.dat"); }

// What a row shows, for comparing two runs.
std::string shown(const StudyRow& r) {
  std::string s = std::to_string(r.candidate) + (r.passes ? " ok " : " " + r.fails + " ");
  for (int k = 1; k <= r.NSTORY; ++k) {
    const auto i = static_cast<std::size_t>(k);
    s += std::to_string(r.T[i]) + " " + barText(r.outer[i]) + " " + barText(r.inner[i]) + " ";
  }
  return s + std::to_string(r.cost);
}

} // namespace

// The page runs a study in several workers, a share of the candidates each, and puts the rows of
// all of them in the order of passing, cost and candidate: that must be the study of one run, tie
// for tie. A wall of hardly any load and no minimum steel gets the lightest bars whatever its
// thickness, and storeys of one height then give candidates of one cost.
TEST(ThicknessStudy, PartsOfAStudyInOrderAreTheWholeStudy) {
  const std::vector<std::string> table = bars();
  WindowInputs light;
  light.Edit1 = "1";     // γ
  light.Edit4 = "0";     // surcharge
  light.Edit9 = "20000"; // groundwater below the wall
  light.Edit33 = "0";    // minimum steel
  struct Case {
    WindowInputs inputs;
    CodeMode mode;
    bool ties;
  };
  for (const Case& c : {Case{WindowInputs{}, CodeMode::Classic, false}, Case{light, CodeMode::Classic, true},
                        Case{WindowInputs{}, CodeMode::Current, false}}) {
    const WindowInputs& inputs = c.inputs;
    const CodeMode mode = c.mode;
    StudyOptions o;
    o.range = {250, 400, 50};
    o.perStorey = true;
    o.mode = mode;
    const std::vector<StudyRow> whole = runStudy(inputs, table, o);
    ASSERT_GT(whole.size(), 20u);
    if (c.ties) {
      std::size_t ties = 0;
      for (std::size_t i = 1; i < whole.size(); ++i)
        ties += whole[i].cost == whole[i - 1].cost ? 1 : 0;
      EXPECT_GT(ties, 5u);
    }
    for (const std::size_t parts : {2u, 3u, 7u}) {
      std::vector<StudyRow> merged;
      for (std::size_t part = 0; part < parts; ++part) {
        StudyControl control;
        control.part = part;
        control.parts = parts;
        for (StudyRow& r : runStudy(inputs, table, o, control))
          merged.push_back(std::move(r));
      }
      std::stable_sort(merged.begin(), merged.end(), [](const StudyRow& a, const StudyRow& b) {
        if (a.passes != b.passes) return a.passes;
        if (a.cost != b.cost) return a.cost < b.cost;
        return a.candidate < b.candidate;
      });
      ASSERT_EQ(merged.size(), whole.size()) << parts << " parts";
      for (std::size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(shown(merged[i]), shown(whole[i])) << parts << " parts, row " << i;
    }
  }
}
