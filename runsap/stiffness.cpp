// Member stiffness (local and global axes) and assembly of the supported global matrix.
// Freedoms of node n: 3n-2 global x, 3n-1 global y, 3n rotation (counter-clockwise).
#include <cmath>
#include <string>

#include "base/calc_error.h"
#include "runsap/tform400.h"

void TForm400::SET_SYSTEM() {
  if (NNODE < 0 || NNODE > kMaxEquations / 3) {
    throw CalcError("方程数超过 " + std::to_string(kMaxEquations) + "，模型过大");
  }
  NEQ = 3 * NNODE;
  const auto n = static_cast<std::size_t>(NEQ) + 1;
  KG.resize(n, n);
  FG.assign(n, 0.0);
  DG.assign(n, 0.0);
  TE.resize(7, 7);
  KE.resize(7, 7);
}

// Plane frame member in local axes (x from I to J, y a quarter turn counter-clockwise).
void TForm400::FRAME_LOCAL_STIFF(TFRAME& FRAME) {
  const double L =
      std::sqrt((FRAME.Y2 - FRAME.Y1) * (FRAME.Y2 - FRAME.Y1) + (FRAME.X2 - FRAME.X1) * (FRAME.X2 - FRAME.X1));
  FRAME.LE = L;
  const double EA_L = FRAME.E * FRAME.A / L;
  const double EI_L = FRAME.E * FRAME.IX / L;
  const double EI_L2 = FRAME.E * FRAME.IX / (L * L);
  const double EI_L3 = FRAME.E * FRAME.IX / (L * L * L);
  const double k[7][7] = {
      {},
      {0, EA_L, 0, 0, -EA_L, 0, 0},
      {0, 0, 12 * EI_L3, 6 * EI_L2, 0, -12 * EI_L3, 6 * EI_L2},
      {0, 0, 6 * EI_L2, 4 * EI_L, 0, -6 * EI_L2, 2 * EI_L},
      {0, -EA_L, 0, 0, EA_L, 0, 0},
      {0, 0, -12 * EI_L3, -6 * EI_L2, 0, 12 * EI_L3, -6 * EI_L2},
      {0, 0, 6 * EI_L2, 2 * EI_L, 0, -6 * EI_L2, 4 * EI_L},
  };
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c)
      KE[r][c] = k[r][c];
  }
}

// local = TE·global; the direction comes from the node records, not from X1..Y2.
void TForm400::FRAME_ROTATE_MATRIX(TFRAME& FRAME) {
  const TNODE& ni = NODES[static_cast<std::size_t>(FRAME.I)];
  const TNODE& nj = NODES[static_cast<std::size_t>(FRAME.J)];
  const double L = std::sqrt((ni.X - nj.X) * (ni.X - nj.X) + (ni.Y - nj.Y) * (ni.Y - nj.Y));
  const double c = (nj.X - ni.X) / L;
  const double s = (nj.Y - ni.Y) / L;
  const double t[7][7] = {
      {},
      {0, c, s, 0, 0, 0, 0},
      {0, -s, c, 0, 0, 0, 0},
      {0, 0, 0, 1, 0, 0, 0},
      {0, 0, 0, 0, c, s, 0},
      {0, 0, 0, 0, -s, c, 0},
      {0, 0, 0, 0, 0, 0, 1},
  };
  for (int r = 1; r <= 6; ++r) {
    for (int k = 1; k <= 6; ++k)
      TE[r][k] = t[r][k];
  }
}

void TRIPLE_PRODUCT(int m, int n, const matrx2& K, const matrx2& T, matrx2& R) {
  const auto rows = static_cast<std::size_t>(m) + 1;
  const auto cols = static_cast<std::size_t>(n) + 1;
  matrx2 W1(rows, cols);
  matrx2 W2(rows, cols);
  for (int r = 1; r <= m; ++r) {
    for (int c = 1; c <= m; ++c)
      R[r][c] = 0;
  }
  for (int r = 1; r <= m; ++r) {
    for (int c = 1; c <= n; ++c)
      W1[r][c] = T[c][r];
  }
  for (int r = 1; r <= m; ++r) {
    for (int c = 1; c <= n; ++c) {
      for (int k = 1; k <= n; ++k)
        W2[r][c] = W2[r][c] + W1[r][k] * K[k][c];
    }
  }
  for (int r = 1; r <= m; ++r) {
    for (int c = 1; c <= m; ++c) {
      for (int k = 1; k <= n; ++k)
        R[r][c] = R[r][c] + W2[r][k] * T[k][c];
    }
  }
}

void TForm400::FRAME_GLOBAL_STIFF(TFRAME& FRAME) {
  matrx2 R(7, 7);
  FRAME_LOCAL_STIFF(FRAME);
  FRAME_ROTATE_MATRIX(FRAME);
  TRIPLE_PRODUCT(6, 6, KE, TE, R);
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c)
      FRAME.K6[r][c] = R[r][c];
  }
}

void TForm400::FORM_GLOBAL_MATRIX() {
  const auto n = static_cast<std::size_t>(NEQ) + 1;
  KG.resize(n, n);
  for (int m = 1; m <= NFRAME; ++m) {
    TFRAME& f = FRAMES[static_cast<std::size_t>(m)];
    const TNODE& ni = NODES[static_cast<std::size_t>(f.I)];
    const TNODE& nj = NODES[static_cast<std::size_t>(f.J)];
    if (ni.X == nj.X && ni.Y == nj.Y) {
      throw CalcError("第 " + std::to_string(m) + " 号杆件两端节点重合，杆长为零");
    }
    FRAME_GLOBAL_STIFF(f);
    const int bi = 3 * (f.I - 1);
    const int bj = 3 * (f.J - 1);
    for (int l = 1; l <= 3; ++l) {
      for (int t = 1; t <= 3; ++t) {
        KG[bi + l][bi + t] += f.K6[l][t];
        KG[bi + l][bj + t] += f.K6[l][t + 3];
        KG[bj + l][bi + t] += f.K6[l + 3][t];
        KG[bj + l][bj + t] += f.K6[l + 3][t + 3];
      }
    }
  }
  // Rigid supports: a held freedom keeps only a unit diagonal, so with a zero load it solves to
  // exactly zero and drops out of the other equations.
  for (int node = 1; node <= NNODE; ++node) {
    for (int d = 1; d <= 3; ++d) {
      if (NODES[static_cast<std::size_t>(node)].FIX[static_cast<std::size_t>(d)] != 1) continue;
      const int q = 3 * (node - 1) + d;
      for (int k = 1; k <= NEQ; ++k) {
        KG[q][k] = 0;
        KG[k][q] = 0;
      }
    }
  }
  for (int node = 1; node <= NNODE; ++node) {
    for (int d = 1; d <= 3; ++d) {
      if (NODES[static_cast<std::size_t>(node)].FIX[static_cast<std::size_t>(d)] == 1) {
        KG[3 * (node - 1) + d][3 * (node - 1) + d] = 1.0;
      }
    }
  }
}
