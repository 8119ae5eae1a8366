// The solver end to end: model file in, member end forces out.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/calc_error.h"
#include "base/exact_decimal.h"
#include "base/numfmt.h"
#include "runsap/tform400.h"
#include "solver_testing.h"

using namespace solvertest;

namespace {

struct SolverRunFixture {
  ScratchDir dir;
  std::vector<std::string> messages;
  TForm400 solver{dir.path(), [this](const std::string& m) { messages.push_back(m); }};

  std::vector<std::vector<double>> solve(const std::vector<std::string>& model) {
    writeBytes(solver.inputPath(), crlf(model));
    solver.RUN_SAP();
    return readResults(solver.outputPath());
  }
};

// One member of length 3 from (0,0) down to (0,-3), E = 30000, IX = 2.25e9, A = 3e5, uniform 30
// along global -x, supports given.
std::vector<std::string> singleStorey(const std::string& top, const std::string& bottom) {
  return {"NNODE,2,",  "1,0,0,",
          "2,0,-3,",   "NFIX,2,",
          top,         bottom,
          "NFRAME,1,", "1,1,2,3.0000E+004,2.2500E+009,3.0000E+005",
          "NFLOAD,1,", "1,4,30,30,0,1,270.00",
          "END"};
}

} // namespace

TEST(SolverRun, FixedFixedStoreyCarriesTheClampedBeamEndForces) {
  SolverRunFixture run;
  const auto r = run.solve(singleStorey("1,1,3,0,", "2,2,3,0,"));
  ASSERT_EQ(r.size(), 1u);
  // wL/2 = 45, wL²/12 = 22.5; every freedom is held, so no displacement at all.
  const std::string text = readBytes(run.solver.outputPath());
  const auto fields = [&] {
    Strs s;
    GETSTR(text.substr(0, text.find('\r')), s);
    return s;
  }();
  EXPECT_EQ(fields[2], "4.50000E+001");
  EXPECT_EQ(fields[3], "2.25000E+001");
  EXPECT_EQ(fields[5], "4.50000E+001");
  EXPECT_EQ(fields[6], "-2.25000E+001");
  EXPECT_EQ(fields[7], "");
  EXPECT_LT(std::fabs(r[0][0]), 1e-12);
  EXPECT_LT(std::fabs(r[0][3]), 1e-12);
  for (int k = 1; k <= run.solver.NEQ; ++k)
    EXPECT_EQ(run.solver.DG[k], 0.0);
  EXPECT_TRUE(run.messages.empty());
}

TEST(SolverRun, TwoStoreyWallGivesItsSupportMomentsAndBalancesTheLoads) {
  SolverRunFixture run;
  const auto r = run.solve(twoStoreyModel());
  ASSERT_EQ(r.size(), 2u);
  const double want[2][4] = {{20.6593, 0, 69.3407, -55.2266}, {96.5050, 55.2266, 155.495, -105.605}};
  const int cols[4] = {1, 2, 4, 5};
  for (int m = 0; m < 2; ++m) {
    for (int c = 0; c < 4; ++c) {
      const double tol = std::max(1e-12, std::fabs(want[m][c]) * 5e-6);
      EXPECT_NEAR(r[m][cols[c]], want[m][c], tol) << "member " << m + 1 << " field " << cols[c] + 1;
    }
    EXPECT_LT(std::fabs(r[m][0]), 1e-10);
    EXPECT_LT(std::fabs(r[m][3]), 1e-10);
  }
  // Transverse end forces of each storey add up to its load: 25·3.6, (47.5 + 72.5)·2.1.
  EXPECT_NEAR(r[0][1] + r[0][4], 90.0, 1e-3);
  EXPECT_NEAR(r[1][1] + r[1][4], 252.0, 1e-3);
  // Continuity at the middle floor: bottom moment of storey 1 against top moment of storey 2.
  EXPECT_NEAR(r[0][5] + r[1][2], 0.0, 1e-9);
  EXPECT_TRUE(run.messages.empty());
}

TEST(SolverRun, PinnedAtBothEndsCarriesItsLoadWithoutEndMoments) {
  SolverRunFixture run;
  const auto r = run.solve(singleStorey("1,1,0,90,", "2,2,0,90,"));
  EXPECT_LT(std::fabs(r[0][2]), 1e-9);
  EXPECT_LT(std::fabs(r[0][5]), 1e-9);
  EXPECT_NEAR(r[0][1], 45.0, 1e-9);
  EXPECT_NEAR(r[0][4], 45.0, 1e-9);
}

TEST(SolverRun, ALoadSplitInTwoLinesGivesTheSameForcesAsOneLine) {
  SolverRunFixture one;
  SolverRunFixture two;
  auto split = singleStorey("1,1,1,90,", "2,2,3,0,");
  const auto whole = one.solve(split);
  split[8] = "NFLOAD,2,";
  split[9] = "1,4,30,30,0,0.4,270.00";
  split.insert(split.begin() + 10, "1,4,30,30,0.4,1,270.00");
  const auto parts = two.solve(split);
  for (std::size_t k = 0; k < 6; ++k)
    EXPECT_NEAR(parts[0][k], whole[0][k], 1e-9) << "field " << k + 1;
  // Propped cantilever under a uniform load: 3wL/8 at the prop, 5wL/8 and wL²/8 at the clamp.
  EXPECT_NEAR(whole[0][1], 33.75, 1e-9);
  EXPECT_NEAR(whole[0][4], 56.25, 1e-9);
  EXPECT_NEAR(whole[0][5], -33.75, 1e-9);
}

// Every top fixity of four storeys of 4 m: the wall is stable unless the base is hinged and no
// floor holds it. Thickness and storey height vary the matrix scale over several decades.
TEST(SolverRun, FourStoreyWallsSolveExactlyWhenSomethingHoldsThem) {
  struct Scale {
    double h, t;
  } scales[] = {{4.0, 400}, {0.5, 1500}, {12.0, 80}};
  int solved = 0;
  int refused = 0;
  for (const auto& sc : scales) {
    for (int base = 0; base <= 1; ++base) {
      for (int code = 0; code < 81; ++code) {
        int fix[4];
        for (int k = 0, c = code; k < 4; ++k, c /= 3)
          fix[k] = c % 3;
        std::vector<std::string> m = {"NNODE,5,"};
        for (int k = 0; k <= 4; ++k)
          m.push_back(std::to_string(k + 1) + ",0," + std::to_string(-sc.h * k) + ",");
        std::vector<std::string> sup;
        for (int k = 0; k < 4; ++k) {
          if (fix[k] == 0) sup.push_back("0," + std::to_string(k + 1) + ",1,90,");
          if (fix[k] == 1) sup.push_back("0," + std::to_string(k + 1) + ",3,0,");
        }
        sup.push_back(base == 1 ? "0,5,3,0," : "0,5,0,90,");
        m.push_back("NFIX," + std::to_string(sup.size()) + ",");
        m.insert(m.end(), sup.begin(), sup.end());
        m.push_back("NFRAME,4,");
        const double ix = sc.t * sc.t * sc.t * 1000 / 12;
        for (int k = 1; k <= 4; ++k) {
          m.push_back(std::to_string(k) + "," + std::to_string(k) + "," + std::to_string(k + 1) + ",32500," +
                      fmtE(ix, 5) + "," + fmtE(1000 * sc.t, 5));
        }
        m.push_back("NFLOAD,4,");
        for (int k = 1; k <= 4; ++k)
          m.push_back(std::to_string(k) + ",4,10,40,0,1,270.00");
        m.push_back("END");

        const bool mechanism = base == 0 && fix[0] == 2 && fix[1] == 2 && fix[2] == 2 && fix[3] == 2;
        SolverRunFixture run;
        const std::string row =
            "h " + std::to_string(sc.h) + " base " + std::to_string(base) + " code " + std::to_string(code);
        if (mechanism) {
          EXPECT_THROW(run.solve(m), CalcError) << row;
          EXPECT_EQ(run.messages.size(), 1u) << row;
          ++refused;
          continue;
        }
        std::vector<std::vector<double>> r;
        ASSERT_NO_THROW(r = run.solve(m)) << row;
        EXPECT_TRUE(run.messages.empty()) << row;
        // Every storey carries its own load: 25·h.
        for (int k = 0; k < 4; ++k)
          EXPECT_NEAR(r[k][1] + r[k][4], 25 * sc.h, 1e-5 * 25 * sc.h) << row; // six printed digits
        ++solved;
      }
    }
  }
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(solved, 3 * 161);
}

// A model the solver refuses ends with an error naming the fault and keeps the old result file; a
// singular one also says "Singular matrix." once.
TEST(SolverRun, RefusedModelsLeaveTheOldResults) {
  struct Row {
    const char* name;
    std::vector<std::string> model;
    const char* fragment;
    bool singular;
  } rows[] = {
      {"node no member touches",
       {"NNODE,3,", "1,0,0,", "2,0,-3,", "3,5,5,", "NFIX,2,", "1,1,3,0,", "2,2,3,0,", "NFRAME,1,",
        "1,1,2,3.0000E+004,2.2500E+009,3.0000E+005", "NFLOAD,1,", "1,4,30,30,0,1,270.00", "END"},
       "奇异",
       true},
      {"two free storeys on a hinged base",
       {"NNODE,3,", "1,0,0,", "2,0,-3.6,", "3,0,-7.8,", "NFIX,1,", "1,3,0,90,", "NFRAME,2,",
        "1,1,2,3.0000E+004,2.2500E+009,3.0000E+005", "2,2,3,3.0000E+004,3.5729E+009,3.5000E+005", "NFLOAD,2,",
        "1,4,10,40,0,1,270.00", "2,4,40,90,0,1,270.00", "END"},
       "奇异",
       true},
      {"member without stiffness",
       {"NNODE,2,", "1,0,0,", "2,0,-3,", "NFIX,1,", "1,1,3,0,", "NFRAME,1,", "1,1,2,0,0,0", "NFLOAD,0,", "END"},
       "奇异",
       true},
      {"coincident nodes",
       {"NNODE,2,", "1,0,0,", "2,0,0,", "NFIX,1,", "1,1,3,0,", "NFRAME,1,", "1,1,2,3E4,2E9,3E5", "END"},
       "杆长为零",
       false},
      {"no member section", {"NNODE,1,", "1,0,0,", "NFIX,1,", "1,1,3,0,", "END"}, "没有 NFRAME 行", false},
      {"no member", {"NNODE,1,", "1,0,0,", "NFRAME,0,", "END"}, "input.txt 第 3 行：NFRAME 为 0", false},
      {"stiffness overflows",
       {"NNODE,2,", "1,0,0,", "2,0,-1e-200,", "NFIX,1,", "1,1,3,0,", "NFRAME,1,", "1,1,2,1e300,1e300,1e300", "END"},
       "浮点",
       false},
  };
  for (const auto& row : rows) {
    SolverRunFixture run;
    writeBytes(run.solver.outputPath(), "old\r\n");
    writeBytes(run.solver.inputPath(), crlf(row.model));
    try {
      run.solver.RUN_SAP();
      ADD_FAILURE() << row.name << ": solved";
    } catch (const CalcError& e) {
      EXPECT_NE(std::string(e.what()).find(row.fragment), std::string::npos) << row.name << ": " << e.what();
    }
    if (row.singular) {
      EXPECT_EQ(run.messages, std::vector<std::string>{"Singular matrix."}) << row.name;
    }
    EXPECT_EQ(readBytes(run.solver.outputPath()), "old\r\n") << row.name;
  }
}

namespace {

// A wall of storeys 3.6 m high, each with its thickness (mm) and a load rising from p to 2p;
// the top floor hinged, the others as `floors` says (1 hinged, 3 rigid, 0 free), the base rigid.
std::vector<std::string> wallModel(const std::vector<double>& t, double p, int floors = 1) {
  const auto n = static_cast<int>(t.size());
  std::vector<std::string> m = {"NNODE," + std::to_string(n + 1) + ","};
  for (int k = 0; k <= n; ++k)
    m.push_back(std::to_string(k + 1) + ",0," + fmtE(-3.6 * k, 5) + ",");
  std::vector<std::string> sup = {"0,1,1,90,"};
  for (int k = 2; k <= n; ++k) {
    if (floors == 1) sup.push_back("0," + std::to_string(k) + ",1,90,");
    if (floors == 3) sup.push_back("0," + std::to_string(k) + ",3,0,");
  }
  sup.push_back("0," + std::to_string(n + 1) + ",3,0,");
  m.push_back("NFIX," + std::to_string(sup.size()) + ",");
  m.insert(m.end(), sup.begin(), sup.end());
  m.push_back("NFRAME," + std::to_string(n) + ",");
  for (int k = 1; k <= n; ++k) {
    const double T = t[static_cast<std::size_t>(k - 1)];
    m.push_back(std::to_string(k) + "," + std::to_string(k) + "," + std::to_string(k + 1) + ",3.25E4," +
                fmtE(T * T * T * 1000 / 12, 5) + "," + fmtE(1000 * T, 5));
  }
  m.push_back("NFLOAD," + std::to_string(n) + ",");
  for (int k = 1; k <= n; ++k)
    m.push_back(std::to_string(k) + ",4," + fmtE(p * k, 5) + "," + fmtE(2 * p * k, 5) + ",0,1,270.00");
  m.push_back("END");
  return m;
}

// Everything a run leaves behind, as bytes: its message or result text and the solver's state.
std::string runTrace(TForm400& s, const std::vector<std::string>& model) {
  s.exchange().putModel(model);
  std::string trace;
  auto bytes = [&trace](const void* p, std::size_t n) { trace.append(static_cast<const char*>(p), n); };
  try {
    s.RUN_SAP();
    for (const std::string& line : s.exchange().result())
      trace += line + "\n";
  } catch (const CalcError& e) {
    trace += std::string("error: ") + e.what() + "\n";
  }
  bytes(s.KG.entries().data(), s.KG.entries().size() * sizeof(double));
  bytes(s.KE.entries().data(), s.KE.entries().size() * sizeof(double));
  bytes(s.TE.entries().data(), s.TE.entries().size() * sizeof(double));
  bytes(s.FG.data(), s.FG.size() * sizeof(double));
  bytes(s.DG.data(), s.DG.size() * sizeof(double));
  for (const TFRAME& f : s.FRAMES) {
    bytes(&f.LE, sizeof f.LE);
    bytes(&f.K6, sizeof f.K6);
    bytes(&f.D6, sizeof f.D6);
    bytes(&f.F6, sizeof f.F6);
    bytes(&f.FF6, sizeof f.FF6);
  }
  for (const TFLOAD& q : s.FLOADS)
    bytes(&q.G6, sizeof q.G6);
  return trace;
}

} // namespace

// One solver keeps what a run worked out (member stiffness and loads, the assembly, the
// elimination) for the next run
// with the same numbers: whatever came before, a run leaves the very bits and messages a new
// solver's run does, failures included, and a stage that failed teaches the next run nothing.
TEST(SolverRun, RunsOnOneSolverLeaveWhatANewSolverLeaves) {
  const std::vector<std::string> overflow = {
      "NNODE,2,", "1,0,0,", "2,0,-1e-200,", "NFIX,1,", "1,1,3,0,", "NFRAME,1,", "1,1,2,1e300,1e300,1e300", "END"};
  const std::vector<std::string> freeTop = {"NNODE,3,",
                                            "1,0,0,",
                                            "2,0,-3.6,",
                                            "3,0,-7.8,",
                                            "NFIX,1,",
                                            "1,3,0,90,",
                                            "NFRAME,2,",
                                            "1,1,2,3.0000E+004,2.2500E+009,3.0000E+005",
                                            "2,2,3,3.0000E+004,3.5729E+009,3.5000E+005",
                                            "NFLOAD,2,",
                                            "1,4,10,40,0,1,270.00",
                                            "2,4,40,90,0,1,270.00",
                                            "END"};
  const std::vector<std::vector<std::string>> models = {
      wallModel({300, 350, 400, 450}, 10),
      wallModel({300, 350, 400, 450}, 13.5), // the second pass of a wall: same frame, other loads
      wallModel({300, 375, 400, 450}, 10),   // one storey changed
      wallModel({300, 375, 400, 450}, 10, 3),
      wallModel({300, 375, 400, 450}, 10, 0),
      wallModel({300, 350, 400, 450}, 10),
      overflow,
      overflow,
      wallModel({300, 350}, 20),
      overflow, // nothing of its stiffness was kept by the runs that failed
      freeTop,
      freeTop,
      wallModel({300, 350}, 20),
      wallModel({300, 350}, 2.5e307), // the member loads overflow: nothing of that stage is kept
      wallModel({300, 350}, 2.5e307),
      wallModel({300, 350}, 20),
      wallModel({300, 350}, 2.5e307),
      wallModel({300, 350}, -7.25e-3),
      wallModel({250, 250, 250}, 0),
      wallModel(std::vector<double>(31, 300.0), 10), // more equations than an elimination kept
      wallModel(std::vector<double>(31, 300.0), 12),
      wallModel({300, 350, 400, 450}, 13.5),
  };
  TForm400 reused{Exchange()};
  for (std::size_t k = 0; k < models.size(); ++k) {
    TForm400 fresh{Exchange()};
    const std::string want = runTrace(fresh, models[k]);
    ASSERT_EQ(runTrace(reused, models[k]), want) << "model " << k;
  }
}

TEST(GaussJordan, InvertsInPlaceAndSolvesWithFullPivoting) {
  ScratchDir dir;
  TForm400 s(dir.path());
  // A non-symmetric matrix whose largest entries sit off the diagonal, so rows and columns move.
  const double a[4][4] = {{1, 2, 9, 0}, {4, 0, 1, 3}, {0, 8, 2, 1}, {2, 1, 0, 7}};
  const double x[4] = {1, -2, 3, 0.5};
  matrx2 A(5, 5);
  std::vector<double> b(5, 0.0);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      A[r + 1][c + 1] = a[r][c];
      b[r + 1] += a[r][c] * x[c];
    }
  }
  s.GAUSS_JORDAN(A, 4, b);
  for (int r = 0; r < 4; ++r) {
    EXPECT_NEAR(b[r + 1], x[r], 1e-12);
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k)
        sum += a[r][k] * A[k + 1][c + 1];
      EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
    }
  }
}

TEST(GaussJordan, RefusesMoreEquationsThanItsBookkeepingHolds) {
  ScratchDir dir;
  TForm400 s(dir.path());
  matrx2 A(2, 2);
  std::vector<double> b(2, 0.0);
  EXPECT_THROW(s.GAUSS_JORDAN(A, TForm400::kMaxEquations + 1, b), CalcError);
}

namespace {

// Gauss-Jordan with the whole free matrix searched at every step (the last largest entry in row
// order, NaN never chosen) and every row of every step done in full: what the solver's
// elimination must equal bit for bit, flags and refusal included.
void plainGaussJordan(matrx2& A, int n, std::vector<double>& b) {
  const auto size = static_cast<std::size_t>(n) + 1;
  std::vector<double> rowMax(size, 0.0), colMax(size, 0.0);
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) {
      rowMax[r] = std::max(rowMax[r], std::fabs(A[r][c]));
      colMax[c] = std::max(colMax[c], std::fabs(A[r][c]));
    }
  }
  std::vector<int> used(size, 0), pivotRow(size, 0), pivotCol(size, 0), origRow(size, 0);
  for (int i = 1; i <= n; ++i)
    origRow[i] = i;
  const double relTol = 16.0 * n * std::numeric_limits<double>::epsilon();
  for (int i = 1; i <= n; ++i) {
    double big = 0;
    int p = 0, q = 0;
    for (int j = 1; j <= n; ++j) {
      for (int k = 1; k <= n; ++k) {
        if (used[j] == 0 && used[k] == 0 && std::fabs(A[j][k]) >= big) {
          big = std::fabs(A[j][k]);
          p = j;
          q = k;
        }
      }
    }
    if (q != 0) used[q] = 1;
    if (q != 0 && p != q) {
      for (int l = 1; l <= n; ++l)
        std::swap(A[p][l], A[q][l]);
      std::swap(b[p], b[q]);
      std::swap(origRow[p], origRow[q]);
    }
    pivotRow[i] = p;
    pivotCol[i] = q;
    const double pivot = q != 0 ? A[q][q] : 0.0;
    if (q == 0 || !(std::fabs(pivot) > relTol * (std::sqrt(rowMax[origRow[q]]) * std::sqrt(colMax[q]))))
      throw CalcError("singular");
    const double inv = 1.0 / pivot;
    A[q][q] = 1.0;
    for (int l = 1; l <= n; ++l)
      A[q][l] *= inv;
    b[q] *= inv;
    for (int r = 1; r <= n; ++r) {
      const double f = A[r][q];
      if (r == q || f == 0) continue;
      A[r][q] = 0;
      for (int l = 1; l <= n; ++l)
        A[r][l] = A[r][l] - A[q][l] * f;
      b[r] = b[r] - b[q] * f;
    }
  }
  for (int l = n; l >= 1; --l) {
    if (pivotRow[l] == pivotCol[l]) continue;
    for (int r = 1; r <= n; ++r)
      std::swap(A[r][pivotRow[l]], A[r][pivotCol[l]]);
  }
}

// What an elimination left: every entry and right-hand side bit for bit, the faults raised and
// whether it refused the matrix.
std::string eliminationTrace(const matrx2& A, int n, const std::vector<double>& b, bool refused) {
  std::string t = refused ? "refused " : "";
  t += std::to_string(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW)) + ":";
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c)
      t += std::to_string(doubleBits(A[r][c])) + ",";
    t += "|" + std::to_string(doubleBits(b[r])) + "\n";
  }
  return t;
}

} // namespace

// Banded frame-like matrices, general ones, negative pivots, signed zeros, rows of zeros, huge
// entries that overflow part-way and entries that are not finite.
TEST(GaussJordan, EqualsTheWholeSearchBitForBitFlagsAndRefusalsIncluded) {
  std::mt19937_64 rng(20261218);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto chance = [&](double p) { return uniform(0, 1) < p; };
  TForm400 solver{Exchange()};
  int refusedCount = 0, faultCount = 0;
  matrx2 last;
  int lastN = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    // Every other matrix is the one before with an entry or two of a row or two changed, as a
    // study's next candidate is.
    const bool next = trial % 2 == 1 && lastN > 0;
    const int n = next ? lastN : 1 + static_cast<int>(rng() % (trial % 10 == 0 ? 70 : 16));
    const int kind = trial % 6;
    const auto size = static_cast<std::size_t>(n) + 1;
    matrx2 A(size, size);
    std::vector<double> b(size, 0.0);
    if (next) {
      A = last;
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
        const int r = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
        const int c = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
        A[r][c] = chance(0.2) ? 0.0 : A[r][c] * uniform(0.5, 2) + uniform(-1, 1);
        A[c][r] = A[r][c];
      }
    }
    for (int r = 1; r <= n && !next; ++r) {
      for (int c = 1; c <= n; ++c) {
        const bool band = std::abs(r - c) <= 1 + static_cast<int>(rng() % 3);
        if (kind == 0 && !band) continue; // banded, symmetric below
        if (kind != 0 && chance(0.6)) continue;
        A[r][c] = uniform(-1, 1) * std::pow(10.0, uniform(-3, 9));
      }
    }
    for (int r = 1; r <= n; ++r)
      b[r] = chance(0.2) ? 0.0 : uniform(-1e3, 1e3);
    if (kind == 0 && !next) {
      for (int r = 1; r <= n; ++r) {
        A[r][r] = std::fabs(A[r][r]) + 1e9;
        for (int c = 1; c < r; ++c)
          A[c][r] = A[r][c];
      }
    }
    const int at = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
    if (kind == 2) A[at][1 + static_cast<int>(rng() % static_cast<unsigned>(n))] = -0.0;
    if (kind == 3) {
      for (int c = 1; c <= n; ++c)
        A[at][c] = chance(0.5) ? -0.0 : 0.0;
    }
    if (kind == 4) A[at][1 + static_cast<int>(rng() % static_cast<unsigned>(n))] = 1e307 * (chance(0.5) ? 1 : -1);
    if (kind == 5 && chance(0.3))
      A[at][1 + static_cast<int>(rng() % static_cast<unsigned>(n))] =
          chance(0.5) ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();

    last = A;
    lastN = n;
    matrx2 wantA = A;
    std::vector<double> wantB = b;
    std::feclearexcept(FE_ALL_EXCEPT);
    bool refused = false;
    try {
      plainGaussJordan(wantA, n, wantB);
    } catch (const CalcError&) {
      refused = true;
    }
    const std::string want = eliminationTrace(wantA, n, wantB, refused);
    refusedCount += refused ? 1 : 0;
    faultCount += std::fetestexcept(FE_INVALID | FE_OVERFLOW) != 0 ? 1 : 0;

    std::feclearexcept(FE_ALL_EXCEPT);
    refused = false;
    try {
      solver.GAUSS_JORDAN(A, n, b);
    } catch (const CalcError& e) {
      refused = true;
      EXPECT_EQ(e.kind(), ErrorKind::SingularFrame);
    }
    ASSERT_EQ(eliminationTrace(A, n, b, refused), want) << "trial " << trial << ", n " << n << ", kind " << kind;
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  // The cases the table is for all came up.
  EXPECT_GT(refusedCount, 50);
  EXPECT_GT(faultCount, 50);
}
