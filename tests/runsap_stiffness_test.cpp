// Member stiffness, rotation and the supported global matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runsap/tform400.h"
#include "solver_testing.h"

using namespace solvertest;

namespace {

constexpr double E = 30000, IX = 2.25e9, A = 3e5;

// Relative comparison for stiffness terms of very different sizes.
void expectRel(double got, double want, const std::string& what) {
  EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << what;
}

} // namespace

TEST(MemberStiffness, VerticalMemberBendsAlongGlobalXAndStretchesAlongY) {
  ScratchDir dir;
  TForm400 s(dir.path());
  loadModel(s, {"NNODE,2,", "1,0,0,", "2,0,-3.6,", "NFRAME,1,", "1,1,2,3E4,2.25E9,3E5", "END"});
  TFRAME& f = s.FRAMES[1];
  s.FRAME_GLOBAL_STIFF(f);
  const double L = 3.6;
  EXPECT_EQ(f.LE, L);
  // c = 0, s = -1
  const double te[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(s.TE[r + 1][c + 1], te[r][c]) << r << c;
      EXPECT_EQ(s.TE[r + 4][c + 4], te[r][c]) << r << c;
    }
  }
  expectRel(f.K6[1][1], 12 * E * IX / (L * L * L), "K6[1][1] = 12EI/L^3");
  expectRel(f.K6[2][2], E * A / L, "K6[2][2] = EA/L");
  expectRel(f.K6[3][3], 4 * E * IX / L, "K6[3][3] = 4EI/L");
  expectRel(f.K6[3][6], 2 * E * IX / L, "K6[3][6] = 2EI/L");
  // Local y is global +x here, so the rotation-translation term keeps its sign.
  expectRel(f.K6[1][3], 6 * E * IX / (L * L), "K6[1][3] = 6EI/L^2");
  expectRel(f.K6[1][2], 0.0, "K6[1][2]");
}

TEST(MemberStiffness, HorizontalMemberKeepsItsLocalStiffness) {
  ScratchDir dir;
  TForm400 s(dir.path());
  loadModel(s, {"NNODE,2,", "1,0,0,", "2,5,0,", "NFRAME,1,", "1,1,2,3E4,2.25E9,3E5", "END"});
  TFRAME& f = s.FRAMES[1];
  s.FRAME_GLOBAL_STIFF(f);
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c)
      EXPECT_EQ(f.K6[r][c], s.KE[r][c]) << r << "," << c;
  }
  expectRel(s.KE[2][6], 6 * E * IX / 25, "KE[2][6] = 6EI/L^2");
  expectRel(s.KE[5][5], 12 * E * IX / 125, "KE[5][5] = 12EI/L^3");
}

TEST(GlobalMatrix, IsSymmetricAndHeldFreedomsKeepOnlyAUnitDiagonal) {
  ScratchDir dir;
  TForm400 s(dir.path());
  // An inclined portal: two columns and a beam, fixed left foot, pinned right foot.
  loadModel(s, {"NNODE,4,", "1,0,0,", "2,1,4,", "3,6,4,", "4,6,0,", "NFIX,2,", "1,1,3,0,", "2,4,0,90,", "NFRAME,3,",
                "1,1,2,3E4,2.25E9,3E5", "2,2,3,3E4,2.25E9,3E5", "3,3,4,3E4,2.25E9,3E5", "END"});
  s.SET_SYSTEM();
  s.FORM_GLOBAL_MATRIX();
  ASSERT_EQ(s.NEQ, 12);
  double big = 0;
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 12; ++c)
      big = std::max(big, std::fabs(s.KG[r][c]));
  }
  for (int r = 1; r <= 12; ++r) {
    for (int c = r + 1; c <= 12; ++c)
      EXPECT_NEAR(s.KG[r][c], s.KG[c][r], 1e-14 * big) << r << "," << c;
  }
  // Fixed node 1: freedoms 1..3; pinned node 4: freedoms 10, 11, its rotation 12 stays.
  for (const int q : {1, 2, 3, 10, 11}) {
    for (int k = 1; k <= 12; ++k) {
      EXPECT_EQ(s.KG[q][k], k == q ? 1.0 : 0.0) << q << "," << k;
      EXPECT_EQ(s.KG[k][q], k == q ? 1.0 : 0.0) << k << "," << q;
    }
  }
  EXPECT_GT(s.KG[12][12], 1.0);
  EXPECT_NE(s.KG[12][7], 0.0);
  // Node 2 collects its block from members 1 and 2: the diagonal rotation term is 4EI/L of both.
  const double L1 = std::sqrt(17.0);
  expectRel(s.KG[6][6], 4 * E * IX / L1 + 4 * E * IX / 5, "KG[6][6]");
}

TEST(GlobalMatrix, TripleProductIsTransposeTimesMatrixTimesRotation) {
  matrx2 K(7, 7), T(7, 7), R(7, 7);
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) {
      K[r][c] = r * 10 + c;
      T[r][c] = (r == c) ? 2 : (r + 1 == c ? 1 : 0);
    }
  }
  TRIPLE_PRODUCT(6, 6, K, T, R);
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) {
      double want = 0;
      for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 6; ++b)
          want += T[a][r] * K[a][b] * T[b][c];
      }
      EXPECT_EQ(R[r][c], want) << r << "," << c;
    }
  }
}

// A member's product leaves out terms with a zero factor from T: bit for bit the full sums in
// their order, also where K holds an infinity (0·inf is NaN and must stay) and where the sums
// cancel to zero.
TEST(GlobalMatrix, TripleProductOfAMemberIsTheFullSumBitForBit) {
  auto full = [](const matrx2& K, const matrx2& T) {
    matrx2 W2(7, 7), R(7, 7);
    for (int r = 1; r <= 6; ++r)
      for (int c = 1; c <= 6; ++c)
        for (int k = 1; k <= 6; ++k)
          W2[r][c] = W2[r][c] + T[k][r] * K[k][c];
    for (int r = 1; r <= 6; ++r)
      for (int c = 1; c <= 6; ++c)
        for (int k = 1; k <= 6; ++k)
          R[r][c] = R[r][c] + W2[r][k] * T[k][c];
    return R;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (int round = 0; round < 200; ++round) {
    matrx2 K(7, 7), T(7, 7), R(7, 7);
    for (int r = 1; r <= 6; ++r) {
      for (int c = 1; c <= 6; ++c) {
        const int v = (r * 7 + c * 13 + round * 5) % 11;
        K[r][c] = v < 3 ? 0.0 : (v - 5) * 1.5e8 / (r + c);
        T[r][c] = (r + 2 * c + round) % 3 == 0 ? (r % 2 ? -0.0 : 0.0) : (c - r) * 0.25 + 0.1 * round;
      }
    }
    if (round % 4 == 1) K[2][3] = inf;
    if (round % 4 == 2) K[5][1] = -inf;
    TRIPLE_PRODUCT(6, 6, K, T, R);
    const matrx2 want = full(K, T);
    for (int r = 1; r <= 6; ++r)
      for (int c = 1; c <= 6; ++c)
        ASSERT_EQ(std::memcmp(&R[r][c], &want[r][c], sizeof(double)), 0) << round << ": " << r << "," << c;
  }
}
