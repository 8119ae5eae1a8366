// Member stiffness (local and global axes) and assembly of the supported global matrix.
// Freedoms of node n: 3n-2 global x, 3n-1 global y, 3n rotation (counter-clockwise).
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/calc_error.h"
#include "base/exact_decimal.h"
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

namespace {

bool allFinite(const double* first, const double* last) {
  for (; first != last; ++first)
    if (!std::isfinite(*first)) return false;
  return true;
}

// R := Tᵀ·K·T as the general product below does it, for a member's 6×6 on the stack. A term
// whose factor from T is zero is left out where the other factor is finite: the sums start at
// +0 and, rounding to nearest, never become -0, so adding ±0 leaves them as they are, and such a
// product raises no flag. The terms that remain are added in the order of the full sums.
void memberTripleProduct(int m, int n, const matrx2& K, const matrx2& T, matrx2& R) {
  for (int r = 1; r <= m; ++r) {
    for (int c = 1; c <= m; ++c)
      R[r][c] = 0;
  }
  double W2[7][7] = {}; // Tᵀ·K, rows 1..m, columns 1..n
  bool skip = true;
  for (int k = 1; k <= n && skip; ++k)
    skip = allFinite(K[k] + 1, K[k] + n + 1);
  for (int r = 1; r <= m; ++r) {
    for (int k = 1; k <= n; ++k) {
      const double t = T[k][r];
      if (skip && t == 0) continue;
      const double* kk = K[k];
      for (int c = 1; c <= n; ++c)
        W2[r][c] = W2[r][c] + t * kk[c];
    }
  }
  skip = true;
  for (int r = 1; r <= m && skip; ++r)
    skip = allFinite(W2[r] + 1, W2[r] + n + 1);
  // The columns of each row of T that take part.
  int used[7][6];
  int count[7] = {};
  for (int k = 1; k <= n; ++k) {
    const double* tk = T[k];
    for (int c = 1; c <= m; ++c)
      if (!(skip && tk[c] == 0)) used[k][count[k]++] = c;
  }
  for (int r = 1; r <= m; ++r) {
    double* out = R[r];
    for (int k = 1; k <= n; ++k) {
      const double* tk = T[k];
      for (int u = 0; u < count[k]; ++u) {
        const int c = used[k][u];
        out[c] = out[c] + W2[r][k] * tk[c];
      }
    }
  }
}

} // namespace

void TRIPLE_PRODUCT(int m, int n, const matrx2& K, const matrx2& T, matrx2& R) {
  if (m <= 6 && n <= 6) {
    memberTripleProduct(m, n, K, T, R);
    return;
  }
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
  FRAME_LOCAL_STIFF(FRAME);
  FRAME_ROTATE_MATRIX(FRAME);
  TRIPLE_PRODUCT(6, 6, KE, TE, R6_);
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c)
      FRAME.K6[r][c] = R6_[r][c];
  }
}

std::array<double, 11> TForm400::stiffnessKey(int m) const {
  const TFRAME& f = FRAMES[static_cast<std::size_t>(m)];
  const TNODE& ni = NODES[static_cast<std::size_t>(f.I)];
  const TNODE& nj = NODES[static_cast<std::size_t>(f.J)];
  return {f.E, f.IX, f.A, f.X1, f.Y1, f.X2, f.Y2, ni.X, ni.Y, nj.X, nj.Y};
}

namespace {

// Where a stiffness key lives in the table: a mix of its bits (the words are turned apart and
// added independently, then mixed once).
std::size_t keySlot(const std::array<double, 11>& key, std::size_t slots) {
  std::uint64_t h = 0;
  for (std::size_t i = 0; i < key.size(); ++i)
    h += std::rotl(doubleBits(key[i]), static_cast<int>(7 * i));
  h *= 0x9E3779B97F4A7C15;
  return static_cast<std::size_t>(h ^ (h >> 32) ^ (h >> 47)) & (slots - 1);
}

} // namespace

const TForm400::MemberStiffness* TForm400::knownStiffness(int m) const {
  if (stiffness_.empty()) return nullptr;
  const std::array<double, 11> key = stiffnessKey(m);
  const MemberStiffness& known = stiffness_[keySlot(key, kStiffnessSlots)];
  if (!known.trusted || !sameBits(known.key, key)) return nullptr;
  return &known;
}

bool TForm400::memberStiffness(int m) {
  TFRAME& f = FRAMES[static_cast<std::size_t>(m)];
  if (const MemberStiffness* known = knownStiffness(m)) {
    f.K6 = known->K6;
    f.LE = known->LE;
    if (m == NFRAME) lastStiffness_ = known;
    return true;
  }
  FRAME_GLOBAL_STIFF(f);
  if (stiffness_.empty()) stiffness_.resize(kStiffnessSlots);
  const std::array<double, 11> key = stiffnessKey(m);
  const std::size_t slot = keySlot(key, kStiffnessSlots);
  MemberStiffness& known = stiffness_[slot];
  known.key = key;
  known.K6 = f.K6;
  known.LE = f.LE;
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) {
      known.KE[r][c] = KE[r][c];
      known.TE[r][c] = TE[r][c];
    }
  }
  known.trusted = false;
  pendingStiffness_.push_back(slot);
  if (m == NFRAME) lastStiffness_ = nullptr;
  return false;
}

void TForm400::trustStiffness() {
  for (const std::size_t slot : pendingStiffness_)
    stiffness_[slot].trusted = true;
  pendingStiffness_.clear();
  assembly_.trusted = true;
}

void TForm400::assemblyShape(std::vector<double>& shape) const {
  shape.clear();
  shape.push_back(NNODE);
  shape.push_back(NFRAME);
  for (int m = 1; m <= NFRAME; ++m) {
    const TFRAME& f = FRAMES[static_cast<std::size_t>(m)];
    shape.push_back(f.I);
    shape.push_back(f.J);
    const std::array<double, 11> key = stiffnessKey(m);
    shape.insert(shape.end(), key.begin(), key.end());
  }
  for (int node = 1; node <= NNODE; ++node) {
    for (int d = 1; d <= 3; ++d)
      shape.push_back(NODES[static_cast<std::size_t>(node)].FIX[static_cast<std::size_t>(d)]);
  }
}

void TForm400::FORM_GLOBAL_MATRIX() {
  const auto n = static_cast<std::size_t>(NEQ) + 1;
  KG.resize(n, n);
  lastStiffness_ = nullptr;
  pendingStiffness_.clear(); // a run that stopped here trusts none of its entries
  bool allKnown = true;
  for (int m = 1; m <= NFRAME; ++m) {
    const TFRAME& f = FRAMES[static_cast<std::size_t>(m)];
    const TNODE& ni = NODES[static_cast<std::size_t>(f.I)];
    const TNODE& nj = NODES[static_cast<std::size_t>(f.J)];
    if (ni.X == nj.X && ni.Y == nj.Y) {
      throw CalcError("第 " + std::to_string(m) + " 号杆件两端节点重合，杆长为零");
    }
    if (!memberStiffness(m)) allKnown = false;
  }
  // KE and TE as the last member's stiffness left them.
  if (lastStiffness_ != nullptr) {
    const MemberStiffness& known = *lastStiffness_;
    for (int r = 1; r <= 6; ++r) {
      for (int c = 1; c <= 6; ++c) {
        KE[r][c] = known.KE[r][c];
        TE[r][c] = known.TE[r][c];
      }
    }
  }
  // The same members on the same nodes and supports as a trusted assembly: the same sums.
  assemblyShape(shapeNow_);
  if (allKnown && assembly_.trusted && assembly_.kg.size() == KG.entries().size() &&
      shapeNow_.size() == assembly_.shape.size() &&
      std::memcmp(shapeNow_.data(), assembly_.shape.data(), shapeNow_.size() * sizeof(double)) == 0) {
    KG.entries() = assembly_.kg;
    return;
  }
  for (int m = 1; m <= NFRAME; ++m) {
    const TFRAME& f = FRAMES[static_cast<std::size_t>(m)];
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
  assembly_.trusted = false;
  std::swap(assembly_.shape, shapeNow_);
  assembly_.kg = KG.entries();
}
