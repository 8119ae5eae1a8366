// Solution of the supported system and the member end forces.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/calc_error.h"
#include "base/exact_decimal.h"
#include "runsap/tform400.h"

namespace {

// Largest |entry| of every row and every column, 1..n; with the last column of each row that
// holds its largest entry by the pivot search's rule (">=", from 0; none when every entry is NaN).
void rowColumnScales(const matrx2& A, int n, std::vector<double>& rows, std::vector<double>& cols,
                     std::vector<double>& rowBig, std::vector<int>& rowCol) {
  rows.assign(static_cast<std::size_t>(n) + 1, 0.0);
  cols.assign(static_cast<std::size_t>(n) + 1, 0.0);
  rowBig.assign(static_cast<std::size_t>(n) + 1, 0.0);
  rowCol.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int r = 1; r <= n; ++r) {
    const double* a = A[r];
    double big = 0;
    int col = 0;
    for (int c = 1; c <= n; ++c) {
      const double v = std::fabs(a[c]);
      if (v > rows[r]) rows[r] = v;
      if (v > cols[c]) cols[c] = v;
      if (v >= big) {
        big = v;
        col = c;
      }
    }
    rowBig[r] = big;
    rowCol[r] = col;
  }
}

} // namespace

// Gauss-Jordan elimination with full pivoting, building the inverse in place (each pivot column
// is overwritten by the matching column of the inverse; the final column swaps restore order).
//
// Singularity: with full pivoting the pivot is the largest entry left in the reduced matrix, so
// a pivot that is only rounding noise means the remaining equations are dependent (a node no
// member touches, a mechanism). The noise in an entry of the reduced matrix is about n·eps times
// the size of the entries it came from. Those sizes differ by orders of magnitude within one
// frame matrix (EA/L against 12EI/L³, the unit diagonals of held freedoms against 4EI/L), so the
// pivot is measured against its own original row and column, sqrt(rowMax·colMax), not against
// the largest entry of the whole matrix. Measured on walls of one to four storeys (0.5 to 12 m,
// 80 to 1500 mm thick, every fixity): mechanism pivots come out at 3e-17..5e-17 of that scale,
// the smallest genuine pivot at 6e-4. The threshold 16·n·eps (5e-14 for n = 15) sits far from
// both.
void TForm400::GAUSS_JORDAN(matrx2& A, int n, std::vector<double>& b) {
  if (n > kMaxEquations) {
    throw CalcError("方程数 " + std::to_string(n) + " 超过 " + std::to_string(kMaxEquations) + "，无法求解");
  }
  Elimination& known = elimination_;
  const std::vector<double>& given = A.entries();
  if (known.trusted && known.n == n && known.cols == A.cols() && known.given.size() == given.size() &&
      std::memcmp(known.given.data(), given.data(), given.size() * sizeof(double)) == 0) {
    std::size_t row = 0;
    for (const Elimination::Step& step : known.steps) {
      if (step.p != step.q) std::swap(b[step.p], b[step.q]);
      b[step.q] *= step.inv;
      for (; row < step.end; ++row) {
        const auto [r, f] = known.rows[row];
        b[r] = b[r] - b[step.q] * f;
      }
    }
    A.entries() = known.inverse;
    return;
  }
  // Before the matrix kept is replaced: rows equal to its rows keep their scan.
  const bool scanned = n <= kMaxSparse && scanRows(A, n);
  if (!scanned) scanN_ = 0;
  // Frames of a few storeys are solved again and again; a large model once, and its copies
  // would cost more memory than its solution.
  known.trusted = false;
  known.n = n <= kMaxRecorded ? n : -1;
  known.cols = A.cols();
  if (known.n == n) known.given = given;
  known.steps.clear();
  known.rows.clear();

  constexpr double kNoiseMargin = 16.0;
  const double relTol = kNoiseMargin * n * std::numeric_limits<double>::epsilon();
  bool done = false;
  if (scanned) {
    sparseLoads_ = b;
    done = eliminateSparse(A, n, b, relTol);
    if (!done) {
      // A value left the finite numbers: the full elimination meets it again, raising what it raises.
      A.entries() = known.given;
      b = sparseLoads_;
      known.steps.clear();
      known.rows.clear();
    }
  }
  if (!done) eliminateDense(A, n, b, relTol);

  for (int l = n; l >= 1; --l) {
    if (pivotRow_[l] == pivotCol_[l]) continue;
    const int c1 = pivotRow_[l];
    const int c2 = pivotCol_[l];
    for (int r = 1; r <= n; ++r)
      std::swap(A[r][c1], A[r][c2]);
  }
  if (known.n == n) known.inverse = A.entries();
}

void TForm400::startSteps(int n) {
  const auto size = static_cast<std::size_t>(n) + 1;
  mark_.assign(size, 0);     // times each column was the pivot column
  pivotRow_.assign(size, 0); // per step
  pivotCol_.assign(size, 0);
  origRow_.assign(size, 0); // which original row now sits at each index
  for (int i = 1; i <= n; ++i)
    origRow_[i] = i;
  rowStale_.assign(size, 0); // rowBig_ and rowCol_ hold the whole rows'
}

void TForm400::swapPivotRows(matrx2& A, std::vector<double>& b, int p, int q, int n) {
  double* rp = A[p];
  double* rq = A[q];
  for (int l = 1; l <= n; ++l)
    std::swap(rp[l], rq[l]);
  std::swap(b[p], b[q]);
  std::swap(origRow_[p], origRow_[q]);
  std::swap(rowBig_[p], rowBig_[q]);
}

void TForm400::checkPivot(double pivot, int q, double relTol) {
  const double scale = std::sqrt(rowMax_[q != 0 ? origRow_[q] : 0]) * std::sqrt(colMax_[q]);
  if (q == 0 || !(std::fabs(pivot) > relTol * scale)) {
    if (showMessage_) showMessage_("Singular matrix.");
    throw CalcError("总刚度矩阵奇异：结构约束不足（机构或有未连接的节点），无法求解", ErrorKind::SingularFrame);
  }
}

void TForm400::eliminateDense(matrx2& A, int n, std::vector<double>& b, double relTol) {
  Elimination& known = elimination_;
  rowColumnScales(A, n, rowMax_, colMax_, rowBig_, rowCol_);
  startSteps(n);

  // Each free row's largest free entry (the last of equals) is kept from step to step and looked
  // for again only in a row the last step changed or whose largest entry was in the column the
  // last step took: the pivot found is the one a search of the whole free matrix would find,
  // the last largest entry in row order, and every free entry has met the same comparisons.
  // The columns not yet pivoted, in order; the rows searched are the same numbers.
  freeCols_.resize(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k)
    freeCols_[static_cast<std::size_t>(k - 1)] = k;
  for (int i = 1; i <= n; ++i) {
    double big = 0;
    int p = 0;
    int q = 0;
    for (const int j : freeCols_) {
      if (rowStale_[j] != 0 || (rowCol_[j] != 0 && mark_[rowCol_[j]] != 0)) {
        // ">=" lets the last of equals win.
        const double* a = A[j];
        double rowBig = 0;
        int col = 0;
        for (const int k : freeCols_) {
          if (std::fabs(a[k]) >= rowBig) {
            rowBig = std::fabs(a[k]);
            col = k;
          }
        }
        rowBig_[j] = rowBig;
        rowCol_[j] = col;
        rowStale_[j] = 0;
      }
      if (rowCol_[j] != 0 && rowBig_[j] >= big) {
        big = rowBig_[j];
        p = j;
        q = rowCol_[j];
      }
    }
    if (q != 0) {
      ++mark_[q];
      freeCols_.erase(std::find(freeCols_.begin(), freeCols_.end(), q));
    }
    if (q != 0 && p != q) {
      swapPivotRows(A, b, p, q, n);
      std::swap(rowCol_[p], rowCol_[q]);
      std::swap(rowStale_[p], rowStale_[q]);
    }
    pivotRow_[i] = p;
    pivotCol_[i] = q;

    const double pivot = q != 0 ? A[q][q] : 0.0;
    checkPivot(pivot, q, relTol);

    const double inv = 1.0 / pivot;
    double* rq = A[q];
    rq[q] = 1.0;
    for (int l = 1; l <= n; ++l)
      rq[l] *= inv;
    b[q] *= inv;

    for (int r = 1; r <= n; ++r) {
      if (r == q) continue;
      double* ar = A[r];
      const double f = ar[q];
      // A zero multiplier changes nothing (but the sign of a zero); skipping it keeps banded
      // frames fast.
      if (f == 0) continue;
      ar[q] = 0;
      for (int l = 1; l <= n; ++l)
        ar[l] = ar[l] - rq[l] * f;
      rowStale_[r] = 1;
      b[r] = b[r] - b[q] * f;
      if (known.n == n) known.rows.emplace_back(r, f);
    }
    if (known.n == n) known.steps.push_back({p, q, inv, known.rows.size()});
  }
}

// What the elimination needs of each row before its first step, kept for the next matrix:
// a study's next candidate changes two or three rows. False when an entry is not finite (then
// nothing is kept).
bool TForm400::scanRows(const matrx2& A, int n) {
  const Elimination& known = elimination_;
  const bool same = scanN_ == n && known.n == n && known.cols == A.cols() && known.given.size() == A.entries().size();
  scanN_ = 0;
  scan_.resize(static_cast<std::size_t>(n) + 1);
  constexpr std::uint64_t kExponent = 0x7ff0000000000000;
  for (int r = 1; r <= n; ++r) {
    const double* a = A[r];
    if (same && std::memcmp(a + 1, known.given.data() + static_cast<std::size_t>(r) * known.cols + 1,
                            static_cast<std::size_t>(n) * sizeof(double)) == 0)
      continue;
    std::uint64_t set = 0;
    std::uint64_t infOrNaN = 0;
    for (int c = 1; c <= n; ++c) {
      const std::uint64_t bits = doubleBits(a[c]);
      set |= static_cast<std::uint64_t>(bits != 0) << c;
      infOrNaN |= static_cast<std::uint64_t>((bits & kExponent) == kExponent);
    }
    if (infOrNaN != 0) return false;
    // rowColumnScales over the entries that are not +0; a row of zeros takes its last column.
    RowScan& s = scan_[static_cast<std::size_t>(r)];
    s = {set, 0.0, 0.0, 0};
    for (std::uint64_t t = set; t != 0; t &= t - 1) {
      const int c = std::countr_zero(t);
      const double v = std::fabs(a[c]);
      if (v > s.max) s.max = v;
      if (v >= s.big) {
        s.big = v;
        s.col = c;
      }
    }
    if (s.big == 0) s.col = n;
  }
  scanN_ = n;
  return true;
}

// The same elimination over a superset of the entries that are not +0, as bit sets by row and by
// column. While every entry is finite, an operation left out is one whose operands are all +0
// (x − 0·f with x = +0 and f finite gives +0 and raises nothing), so every entry, pivot and
// multiplier comes out as the full elimination's. A step that makes a value that is not finite
// stops it (false, A and b part-way): the full elimination then does everything again.
bool TForm400::eliminateSparse(matrx2& A, int n, std::vector<double>& b, double relTol) {
  Elimination& known = elimination_;
  const auto size = static_cast<std::size_t>(n) + 1;
  rowMax_.resize(size);
  rowBig_.resize(size);
  rowCol_.resize(size);
  nonZero_.resize(size);
  colMax_.assign(size, 0.0);
  colNonZero_.assign(size, 0);
  bestIn_.assign(size, 0);
  for (int r = 1; r <= n; ++r) {
    const RowScan& s = scan_[static_cast<std::size_t>(r)];
    rowMax_[r] = s.max;
    rowBig_[r] = s.big;
    rowCol_[r] = s.col;
    nonZero_[r] = s.set;
    bestIn_[s.col] |= std::uint64_t{1} << r;
    const double* a = A[r];
    for (std::uint64_t t = s.set; t != 0; t &= t - 1) {
      const int c = std::countr_zero(t);
      colNonZero_[c] |= std::uint64_t{1} << r;
      const double v = std::fabs(a[c]);
      if (v > colMax_[c]) colMax_[c] = v;
    }
  }
  startSteps(n);
  auto setBest = [this](int row, int col) {
    bestIn_[rowCol_[row]] &= ~(std::uint64_t{1} << row);
    rowCol_[row] = col;
    bestIn_[col] |= std::uint64_t{1} << row;
  };

  const std::uint64_t all = (n == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n + 1)) - 1) & ~std::uint64_t{1};
  std::uint64_t free = all;
  std::uint64_t stale = 0; // rows the last step changed
  int taken = 0;           // the column the last step took
  for (int i = 1; i <= n; ++i) {
    // Searched again: the rows the last step changed and those whose largest entry it took.
    const int lastFree = 63 - std::countl_zero(free); // a free row of zeros gives the last free column
    for (std::uint64_t s = (stale | (taken != 0 ? bestIn_[taken] : 0)) & free; s != 0; s &= s - 1) {
      const int j = std::countr_zero(s);
      const double* a = A[j];
      double rowBig = 0;
      int col = 0;
      for (std::uint64_t t = nonZero_[j] & free; t != 0; t &= t - 1) {
        const int k = std::countr_zero(t);
        if (std::fabs(a[k]) >= rowBig) {
          rowBig = std::fabs(a[k]);
          col = k;
        }
      }
      rowBig_[j] = rowBig;
      setBest(j, rowBig == 0 ? lastFree : col);
    }
    stale = 0;
    double big = 0;
    int p = 0;
    for (std::uint64_t s = free; s != 0; s &= s - 1) {
      const int j = std::countr_zero(s);
      if (rowBig_[j] >= big) {
        big = rowBig_[j];
        p = j;
      }
    }
    const int q = p != 0 ? rowCol_[p] : 0;
    const std::uint64_t qBit = std::uint64_t{1} << q;
    if (q != 0) free &= ~qBit;
    if (q != 0 && p != q) {
      swapPivotRows(A, b, p, q, n);
      std::swap(nonZero_[p], nonZero_[q]);
      const int colP = rowCol_[p];
      const int colQ = rowCol_[q];
      setBest(p, colQ);
      setBest(q, colP);
      const std::uint64_t pBit = std::uint64_t{1} << p;
      for (int c = 1; c <= n; ++c) {
        std::uint64_t& rows = colNonZero_[c];
        const bool atP = (rows & pBit) != 0;
        const bool atQ = (rows & qBit) != 0;
        rows &= ~(pBit | qBit);
        rows |= (atP ? qBit : 0) | (atQ ? pBit : 0);
      }
    }
    pivotRow_[i] = p;
    pivotCol_[i] = q;
    taken = q;

    const double pivot = q != 0 ? A[q][q] : 0.0;
    checkPivot(pivot, q, relTol);

    const double inv = 1.0 / pivot;
    double* rq = A[q];
    rq[q] = 1.0;
    std::uint64_t infOrNaN = 0;
    if (inv > 0) {
      // +0·inv is +0: the zeros stay as they are.
      nonZero_[q] |= qBit;
      for (std::uint64_t s = nonZero_[q]; s != 0; s &= s - 1) {
        const int l = std::countr_zero(s);
        rq[l] *= inv;
        infOrNaN |= static_cast<std::uint64_t>(!std::isfinite(rq[l]));
      }
    } else {
      for (int l = 1; l <= n; ++l) {
        rq[l] *= inv;
        infOrNaN |= static_cast<std::uint64_t>(!std::isfinite(rq[l]));
        colNonZero_[l] |= qBit;
      }
      nonZero_[q] = all;
    }
    if (infOrNaN != 0) return false;
    colNonZero_[q] |= qBit;
    b[q] *= inv;

    const std::uint64_t pivotSet = nonZero_[q];
    for (std::uint64_t s = colNonZero_[q] & ~qBit; s != 0; s &= s - 1) {
      const int r = std::countr_zero(s);
      double* ar = A[r];
      const double f = ar[q];
      if (f == 0) continue;
      ar[q] = 0;
      const std::uint64_t rBit = std::uint64_t{1} << r;
      const std::uint64_t was = nonZero_[r];
      for (std::uint64_t t = was | pivotSet; t != 0; t &= t - 1) {
        const int l = std::countr_zero(t);
        const double v = ar[l] - rq[l] * f;
        ar[l] = v;
        infOrNaN |= static_cast<std::uint64_t>(!std::isfinite(v));
      }
      if (infOrNaN != 0) return false;
      for (std::uint64_t t = pivotSet & ~was; t != 0; t &= t - 1)
        colNonZero_[std::countr_zero(t)] |= rBit;
      nonZero_[r] = was | pivotSet;
      stale |= rBit;
      b[r] = b[r] - b[q] * f;
      known.rows.emplace_back(r, f);
    }
    known.steps.push_back({p, q, inv, known.rows.size()});
  }
  return true;
}

void TForm400::SOLVE_GLOBAL_SYS() {
  for (int n = 1; n <= NNODE; ++n) {
    for (int d = 1; d <= 3; ++d) {
      if (NODES[static_cast<std::size_t>(n)].FIX[static_cast<std::size_t>(d)] == 1) {
        FG[static_cast<std::size_t>(3 * (n - 1) + d)] = 0;
      }
    }
  }
  loads_ = FG;
  GAUSS_JORDAN(KG, NEQ, FG);
  for (int k = 1; k <= NEQ; ++k)
    DG[k] = FG[k];
  for (int k = 1; k <= NEQ; ++k)
    FG[k] = loads_[k];
}

Vec6 TForm400::endDisplacements(const TFRAME& FRAME) const {
  Vec6 d{};
  const auto bi = static_cast<std::size_t>(3 * (FRAME.I - 1));
  const auto bj = static_cast<std::size_t>(3 * (FRAME.J - 1));
  for (std::size_t k = 1; k <= 3; ++k) {
    d[k] = DG[bi + k];
    d[k + 3] = DG[bj + k];
  }
  return d;
}

void TForm400::CALC_LOCAL_DEFORMATION(TFRAME& FRAME) {
  FRAME_ROTATE_MATRIX(FRAME);
  const Vec6 d = endDisplacements(FRAME);
  for (int p = 1; p <= 6; ++p) {
    double sum = 0;
    for (int k = 1; k <= 6; ++k)
      sum += TE[p][k] * d[static_cast<std::size_t>(k)];
    FRAME.D6[static_cast<std::size_t>(p)] = sum;
  }
}

void TForm400::CALC_LOCAL_FORCE(TFRAME& FRAME) {
  FRAME_LOCAL_STIFF(FRAME);
  for (int p = 1; p <= 6; ++p) {
    double sum = 0;
    for (int k = 1; k <= 6; ++k)
      sum += KE[p][k] * FRAME.D6[static_cast<std::size_t>(k)];
    FRAME.F6[static_cast<std::size_t>(p)] = sum;
  }
}

// A member whose stiffness a trusted run worked out for its very inputs takes its TE and KE from
// there, the same bits FRAME_ROTATE_MATRIX and FRAME_LOCAL_STIFF would give; TE and KE are left
// as the last member's.
namespace {

// y := M·x over 1..6, summed in the order CALC_LOCAL_DEFORMATION and CALC_LOCAL_FORCE sum.
void times6(const Mat6& M, const Vec6& x, Vec6& y) {
  for (std::size_t p = 1; p <= 6; ++p) {
    double sum = 0;
    for (std::size_t k = 1; k <= 6; ++k)
      sum += M[p][k] * x[k];
    y[p] = sum;
  }
}

// A kept 6×6 matrix into the solver's, as if the stage that makes it had run.
void copy6(matrx2& to, const Mat6& from) {
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c)
      to[r][c] = from[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  }
}

} // namespace

void TForm400::SOLVE_FRAME_FORCE() {
  const MemberStiffness* lastKnown = nullptr;
  knownNow_.resize(static_cast<std::size_t>(NFRAME) + 1);
  for (int m = 1; m <= NFRAME; ++m) {
    TFRAME& f = FRAMES[static_cast<std::size_t>(m)];
    const MemberStiffness* known = knownStiffness(m);
    knownNow_[static_cast<std::size_t>(m)] = known;
    if (known == nullptr) {
      CALC_LOCAL_DEFORMATION(f);
      lastKnown = nullptr;
      continue;
    }
    times6(known->TE, endDisplacements(f), f.D6);
    lastKnown = known;
  }
  if (lastKnown != nullptr) copy6(TE, lastKnown->TE);
  lastKnown = nullptr;
  for (int m = 1; m <= NFRAME; ++m) {
    TFRAME& f = FRAMES[static_cast<std::size_t>(m)];
    const MemberStiffness* known = knownNow_[static_cast<std::size_t>(m)];
    if (known == nullptr) {
      CALC_LOCAL_FORCE(f);
      lastKnown = nullptr;
      continue;
    }
    f.LE = known->LE;
    times6(known->KE, f.D6, f.F6);
    lastKnown = known;
  }
  if (lastKnown != nullptr) copy6(KE, lastKnown->KE);
}

// Final end forces = forces from the displacements + fixed-end forces of the member's loads
// (the negatives of their equivalent nodal loads).
void TForm400::CALC_FRAME_SECTION_FORCE() {
  for (int m = 1; m <= NFRAME; ++m) {
    TFRAME& f = FRAMES[static_cast<std::size_t>(m)];
    f.FF6 = f.F6;
  }
  for (int j = 1; j <= NFLOAD; ++j) {
    const TFLOAD& q = FLOADS[static_cast<std::size_t>(j)];
    TFRAME& f = FRAMES[static_cast<std::size_t>(q.I)];
    for (std::size_t k = 1; k <= 6; ++k)
      f.FF6[k] = f.FF6[k] - q.F6[k];
  }
}
