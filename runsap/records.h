#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Dense matrix of reals indexed from 0, rows stored one after another; A[r][c] as usual.
// Index 0 of rows and columns is carried but unused, so equation numbers index directly.
class matrx2 {
public:
  matrx2() = default;
  matrx2(std::size_t rows, std::size_t cols) { resize(rows, cols); }

  // New size, every entry zero.
  void resize(std::size_t rows, std::size_t cols) {
    rows_ = rows;
    cols_ = cols;
    data_.assign(rows * cols, 0.0);
  }
  std::size_t rows() const { return rows_; }
  std::size_t cols() const { return cols_; }

  double* operator[](std::size_t r) { return data_.data() + r * cols_; }
  const double* operator[](std::size_t r) const { return data_.data() + r * cols_; }
  // Every entry, row after row.
  const std::vector<double>& entries() const { return data_; }
  std::vector<double>& entries() { return data_; }

private:
  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
  std::vector<double> data_;
};

// Member 6-vectors and 6×6 matrices, entries 1..6 used (end freedoms: axial, transverse,
// rotation at I, then at J).
using Vec6 = std::array<double, 7>;
using Mat6 = std::array<Vec6, 7>;

struct TNODE {
  double X = 0;
  double Y = 0;
  std::array<std::int32_t, 4> FIX{}; // 1 x, 2 y, 3 rotation: 1 held, 0 free; [0] unused
};

struct TFRAME {
  double E = 0;
  double IX = 0;
  double A = 0;
  double LE = 0; // length, set by FRAME_LOCAL_STIFF
  std::int32_t I = 0;
  std::int32_t J = 0;
  double X1 = 0; // node I, copied when the member is read
  double Y1 = 0;
  double X2 = 0; // node J
  double Y2 = 0;
  Mat6 K6{};  // stiffness in global axes
  Vec6 D6{};  // end displacements, local axes
  Vec6 F6{};  // end forces from D6, local axes
  Vec6 FF6{}; // final end forces, local axes: what the nodes exert on the member
};

struct TPLOAD {
  std::int32_t I = 0; // loaded node
  double FX = 0;
  double FY = 0;
  double MZ = 0;
  double ANG = 0;         // degrees
  std::int32_t FTYPE = 0; // 0 force, 1 moment
  double P = 0;
};

struct TFLOAD {
  std::int32_t I = 0;     // loaded member
  std::int32_t FTYPE = 0; // 2 concentrated, 4 linearly varying
  double P1 = 0;
  double P2 = 0;
  double L1 = 0; // fractions of the member length from node I
  double L2 = 0;
  double ANG = 0; // degrees from the member's local x axis
  Vec6 F6{};      // equivalent nodal loads, local axes
  Vec6 G6{};      // the same in global axes
};
