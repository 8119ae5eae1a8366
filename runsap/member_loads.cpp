// Member loads as work-equivalent nodal loads (cubic beam shape functions) and the global
// load vector.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/calc_error.h"
#include "base/exact_decimal.h"
#include "runsap/tform400.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295769;

// Linearly varying load from P1 at a to P2 at a + c, as a uniform block P1 plus a triangle
// rising from 0 to P2 - P1. ms = -sin θ, mc = -cos θ turn intensities into the transverse (q)
// and axial (r) parts; F is the local equivalent nodal load vector.
Vec6 linearLoad(const TFLOAD& q, double L, double ms, double mc) {
  const double a = q.L1 * L;
  const double c = (q.L2 - q.L1) * L;
  const double qa = q.P1 * ms;
  const double qd = (q.P2 - q.P1) * ms;
  const double ra = q.P1 * mc;
  const double rd = (q.P2 - q.P1) * mc;
  const double L2 = L * L;
  const double L3 = L2 * L;

  const double e = a + c / 2;
  const double f = L - e;
  const double VuI = qa * c / (4 * L3) * (12 * f * f * L - 8 * f * f * f + c * c * L - 2 * f * c * c);
  const double VuJ = qa * c - VuI;
  const double NuI = ra * c * f / L;
  const double NuJ = ra * c - NuI;
  const double MuI = -qa * c / (12 * L2) * (12 * e * f * f - 3 * f * c * c + c * c * L);
  const double MuJ = -qa * c / (12 * L2) * (12 * e * e * f + 3 * f * c * c - 2 * c * c * L);

  const double g = a + 2 * c / 3;
  const double h = L - g;
  const double VtI =
      qd * c / (12 * L3) * (18 * h * h * L - 12 * h * h * h + c * c * L - 2 * h * c * c - 4 * c * c * c / 45);
  const double VtJ = qd * c / 2 - VtI;
  const double NtI = (rd * c / 2) * h / L;
  const double NtJ = rd * c / 2 - NtI;
  const double MtI = -qd * c / (36 * L2) * (18 * g * h * h - 3 * h * c * c + c * c * L - 2 * c * c * c / 15);
  const double MtJ = -qd * c / (36 * L2) * (18 * g * g * h + 3 * h * c * c - 2 * c * c * L + 2 * c * c * c / 15);

  return {0, -NtI - NuI, -VtI - VuI, MtI + MuI, -NtJ - NuJ, -VtJ - VuJ, -MtJ - MuJ};
}

// Concentrated load P1 at a = L1·L, b = L - a.
Vec6 pointLoad(const TFLOAD& q, double L, double ms, double mc) {
  const double a = q.L1 * L;
  const double b = L - a;
  const double w = q.P1 * ms;
  const double r = q.P1 * mc;
  const double L2 = L * L;
  return {0,
          -r * b / L,
          -(w * b * b / L2) * (1 + 2 * a / L),
          -w * a * b * b / L2,
          -r * a / L,
          -(w * a * a / L2) * (1 + 2 * b / L),
          w * a * a * b / L2};
}

} // namespace

std::array<double, 12> TForm400::memberLoadKey(int j) const {
  const TFLOAD& q = FLOADS[static_cast<std::size_t>(j)];
  const TFRAME& m = FRAMES[static_cast<std::size_t>(q.I)];
  const TNODE& ni = NODES[static_cast<std::size_t>(m.I)];
  const TNODE& nj = NODES[static_cast<std::size_t>(m.J)];
  return {static_cast<double>(q.FTYPE), q.P1, q.P2, q.L1, q.L2, q.ANG, m.LE, ni.X, ni.Y, nj.X, nj.Y, 0.0};
}

void TForm400::CALC_FRAME_LOAD() {
  // What a failed run left is not to be trusted.
  for (MemberLoadEntry& e : loadMemo_) {
    if (e.pending) e = MemberLoadEntry{};
  }
  if (loadMemo_.size() < 2 * static_cast<std::size_t>(NFLOAD)) loadMemo_.resize(2 * static_cast<std::size_t>(NFLOAD));
  for (int j = 1; j <= NFLOAD; ++j) {
    TFLOAD& q = FLOADS[static_cast<std::size_t>(j)];
    TFRAME& m = FRAMES[static_cast<std::size_t>(q.I)];
    // The same load on the same member as a trusted run had: the same nodal loads. The last load
    // still turns TE as it would.
    const std::array<double, 12> key = memberLoadKey(j);
    MemberLoadEntry* slots = &loadMemo_[2 * static_cast<std::size_t>(j - 1)];
    const MemberLoadEntry* hit = nullptr;
    for (int k = 0; k < 2 && hit == nullptr; ++k) {
      if (slots[k].trusted && sameBits(slots[k].key, key)) hit = &slots[k];
    }
    if (hit != nullptr) {
      q.F6 = hit->F6;
      q.G6 = hit->G6;
      if (j == NFLOAD) FRAME_ROTATE_MATRIX(m);
      continue;
    }
    const double L = m.LE;
    FRAME_ROTATE_MATRIX(m);
    // Every load of a wall has the same angle: its sine and cosine once (a finite angle raises no
    // flag in them, so reusing them hides none).
    if (!sinCosKnown_ || std::memcmp(&sinCosAngle_, &q.ANG, sizeof q.ANG) != 0) {
      const double theta = q.ANG * kDegToRad;
      minusSin_ = -std::sin(theta);
      minusCos_ = -std::cos(theta);
      sinCosAngle_ = q.ANG;
      sinCosKnown_ = std::isfinite(q.ANG);
    }
    const double ms = minusSin_;
    const double mc = minusCos_;
    Vec6 F{};
    switch (q.FTYPE) {
    case 4:
      F = linearLoad(q, L, ms, mc);
      break;
    case 2:
      F = pointLoad(q, L, ms, mc);
      break;
    default:
      throw CalcError("第 " + std::to_string(j) + " 个杆件荷载的类型 " + std::to_string(q.FTYPE) + " 无效");
    }
    q.F6 = F;
    // G6 = TEᵀ·F6: local end forces turned into global components.
    for (int p = 1; p <= 6; ++p) {
      double sum = 0;
      for (int k = 1; k <= 6; ++k)
        sum += TE[k][p] * F[static_cast<std::size_t>(k)];
      q.G6[static_cast<std::size_t>(p)] = sum;
    }
    // Into the slot not used last, trusted once the stage has finished without a flag.
    MemberLoadEntry& slot = slots[slots[0].last ? 1 : 0];
    slots[0].last = &slot == &slots[0];
    slot.key = key;
    slot.F6 = q.F6;
    slot.G6 = q.G6;
    slot.trusted = false;
    slot.pending = true;
  }
}

void TForm400::trustMemberLoads() {
  for (MemberLoadEntry& e : loadMemo_) {
    if (e.pending) {
      e.pending = false;
      e.trusted = true;
    }
  }
}

void TForm400::FORM_FORCE_ARRAY() {
  // A nodal force points against its angle; a nodal moment P is clockwise for P > 0.
  for (int i = 1; i <= NPLOAD; ++i) {
    TPLOAD& p = PLOADS[static_cast<std::size_t>(i)];
    const double theta = p.ANG * kDegToRad;
    switch (p.FTYPE) {
    case 0:
      p.FX = p.P * -std::cos(theta);
      p.FY = p.P * -std::sin(theta);
      p.MZ = 0;
      break;
    case 1:
      p.FX = 0;
      p.FY = 0;
      p.MZ = -p.P;
      break;
    default:
      throw CalcError("第 " + std::to_string(i) + " 个节点荷载的类型 " + std::to_string(p.FTYPE) + " 无效");
    }
    const int n = p.I;
    FG[static_cast<std::size_t>(3 * n - 2)] += p.FX;
    FG[static_cast<std::size_t>(3 * n - 1)] += p.FY;
    FG[static_cast<std::size_t>(3 * n)] += p.MZ;
  }
  for (int j = 1; j <= NFLOAD; ++j) {
    const TFLOAD& q = FLOADS[static_cast<std::size_t>(j)];
    const TFRAME& m = FRAMES[static_cast<std::size_t>(q.I)];
    const auto bi = static_cast<std::size_t>(3 * (m.I - 1));
    const auto bj = static_cast<std::size_t>(3 * (m.J - 1));
    for (std::size_t d = 1; d <= 3; ++d) {
      FG[bi + d] += q.G6[d];
      FG[bj + d] += q.G6[d + 3];
    }
  }
  for (int n = 1; n <= NNODE; ++n) {
    for (int d = 1; d <= 3; ++d) {
      if (NODES[static_cast<std::size_t>(n)].FIX[static_cast<std::size_t>(d)] == 1) {
        FG[static_cast<std::size_t>(3 * (n - 1) + d)] = 0;
      }
    }
  }
}
