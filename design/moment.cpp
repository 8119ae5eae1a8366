#include "design/moment.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calc_error.h"
#include "base/exact_decimal.h"
#include "base/extended.h"
#include "base/numfmt.h"
#include "base/textfile.h"

namespace {

// The segments of the last loads seen on this thread. The candidates of a thickness study differ
// in stiffness only, so each of their passes subtracts the same segments again. Plain data: nothing
// to destroy at thread exit.
struct SegmentMemo {
  static constexpr std::size_t kSize = 16;
  std::array<std::array<std::uint64_t, 5>, kSize> load{}; // L, a, b, p1, p2 bit for bit
  std::array<SegmentMoments, kSize> moments{};
  std::size_t used = 0, next = 0;
  std::size_t hint = 0; // after the last hit: a pass looks its segments up in the order of the pass before
};
thread_local SegmentMemo memo;

// The moments of a segment worked out before, or now under flags of its own; none when working
// them out raised a floating-point fault, so that the guarded stage works them out again and meets
// the fault itself. The function is pure: a result without a fault stands for working it out again.
std::optional<SegmentMoments> knownSegment(double L, double a, double b, double p1, double p2) {
  const std::array<std::uint64_t, 5> load{doubleBits(L), doubleBits(a), doubleBits(b), doubleBits(p1), doubleBits(p2)};
  for (std::size_t k = 0; k < memo.used; ++k) {
    const std::size_t i = (memo.hint + k) % memo.used;
    if (memo.load[i] == load) {
      memo.hint = i + 1;
      return memo.moments[i];
    }
  }
  clearFloatFlags();
  const SegmentMoments seg = segmentMoments(L, a, b, p1, p2);
  if (floatFlagsRaised()) {
    clearFloatFlags();
    return std::nullopt;
  }
  memo.load[memo.next] = load;
  memo.moments[memo.next] = seg;
  memo.next = (memo.next + 1) % SegmentMemo::kSize;
  memo.used = std::min(memo.used + 1, SegmentMemo::kSize);
  return seg;
}

void subtractSegment(TSTORY& s, const std::optional<SegmentMoments>& known, double a, double b, double p1, double p2) {
  const auto subtract = [&s](const SegmentMoments& seg) {
    for (int j = 0; j <= 10; ++j)
      s.MX[j] = static_cast<double>(Ext(s.MX[j]) - seg.m[j]);
  };
  if (known) {
    subtract(*known);
  } else {
    subtract(segmentMoments(s.H, a, b, p1, p2));
  }
}

// j/10 for the sections j = 0..10, in extended precision.
const std::array<Ext, 11>& tenths() {
  static const std::array<Ext, 11> t = [] {
    std::array<Ext, 11> v{};
    for (int j = 0; j <= 10; ++j)
      v[static_cast<std::size_t>(j)] = Ext(j) / 10;
    return v;
  }();
  return t;
}

// The same sections as doubles, as the moments along a segment take them.
const std::array<double, 11>& sectionPoints() {
  static const std::array<double, 11> x = [] {
    std::array<double, 11> v{};
    for (std::size_t j = 0; j < v.size(); ++j)
      v[j] = static_cast<double>(tenths()[j]);
    return v;
  }();
  return x;
}

} // namespace

void GET_MOMENT(DesignModel& model, const std::filesystem::path& dir) {
  Exchange files(dir);
  GET_MOMENT(model, files);
}

void GET_MOMENT(DesignModel& model, Exchange& exchange) {
  checkStoreyCount(model);
  ResultFields result(exchange);
  for (int k = 1; k <= model.NSTORY; ++k) {
    if (result.lines() < static_cast<std::size_t>(k)) {
      throw CalcError("output.txt 第 " + std::to_string(k) + " 行（第 " + std::to_string(k) +
                      " 层杆端力）缺失：文件只有 " + std::to_string(result.lines()) + " 行");
    }
    // Both are moments the nodes exert on the member, counter-clockwise positive; the bottom one
    // is turned to the top's sense.
    const double m1 = result.get(k, 3);
    const double m2 = result.get(k, 6);
    model.STORY[k].M1 = m1;
    model.STORY[k].M2 = -m2;
  }
}

SegmentMoments segmentMoments(double L, double a, double b, double p1, double p2) {
  SegmentMoments r;
  const double c = static_cast<double>(Ext(b) - a);
  if (c == 0) return r; // no length, no load: the within-load formula would divide by zero
  // Trapezoid = two triangles, resultants p·c·L/2 at c/3 and 2c/3 from the segment start.
  r.RB = static_cast<double>(
      Ext(L) * ((Ext(p1) * c / 2) * (Ext(a) + Ext(c) / 3) + (Ext(p2) * c / 2) * (Ext(a) + 2 * Ext(c) / 3)));
  r.RA = static_cast<double>((Ext(p1) + p2) / 2 * c * L - r.RB);
  // Within the load, the sections share the end moments MA, MB and the load's terms: worked out
  // at the first such section, by the operations each section would do, so the bits and flags
  // are those of working them out at every one.
  struct Shared {
    double MA, MB;
    Ext rise, load, slope, span;
  };
  std::optional<Shared> shared;
  for (int j = 0; j <= 10; ++j) {
    const double x = sectionPoints()[static_cast<std::size_t>(j)];
    Ext m = 0;
    if (x < a) m = Ext(r.RA) * x * L;
    if (x > b) m = Ext(r.RB) * (1 - Ext(x)) * L;
    if (a <= x && x <= b) {
      if (!shared) {
        const double MA = static_cast<double>(Ext(r.RA) * a * L);
        const double MB = static_cast<double>(Ext(r.RB) * (1 - Ext(b)) * L);
        shared = Shared{MA, MB, Ext(MB) - MA, 2 * Ext(p1) + p2, Ext(p2) - p1, 6 * Ext(c) * L};
      }
      const Ext dx = Ext(x) - a;
      const double s = static_cast<double>(dx * L);
      // End moments interpolated, plus the segment's own simple-span moment over c·L.
      m = Ext(shared->MA) + shared->rise * dx / c + Ext(s) * shared->load * c * L / 6 - Ext(p1) * s * s / 2 -
          shared->slope * s * s * s / shared->span;
    }
    r.m[j] = static_cast<double>(m);
  }
  return r;
}

void CALC_MOMENT(DesignModel& model) {
  checkStoreyCount(model);
  // Before the stage, which clears the flags again: [k][0] the upper (or only) segment, [k][1] the lower.
  std::array<std::array<std::optional<SegmentMoments>, 2>, kMaxStoreys + 1> known;
  for (int k = 1; k <= model.NSTORY; ++k) {
    const TSTORY& s = model.STORY[k];
    if (s.LTYPE == 3) {
      known[k][0] = knownSegment(s.H, s.A1, s.AW, s.P1, s.PW);
      known[k][1] = knownSegment(s.H, s.AW, s.A2, s.PW, s.P2);
    } else {
      known[k][0] = knownSegment(s.H, s.A1, s.A2, s.P1, s.P2);
    }
  }
  const std::array<Ext, 11>& tenth = tenths();
  guardedStage("弯矩计算", [&] {
    for (int k = 1; k <= model.NSTORY; ++k) {
      TSTORY& s = model.STORY[k];
      const Ext rise = Ext(s.M2) - s.M1;
      for (int j = 0; j <= 10; ++j)
        s.MX[j] = static_cast<double>(Ext(s.M1) + tenth[static_cast<std::size_t>(j)] * rise);
      if (s.LTYPE == 3) {
        subtractSegment(s, known[k][0], s.A1, s.AW, s.P1, s.PW);
        subtractSegment(s, known[k][1], s.AW, s.A2, s.PW, s.P2);
      } else {
        subtractSegment(s, known[k][0], s.A1, s.A2, s.P1, s.P2);
      }
      // Smallest section moment; ties go to the deeper section.
      double mStar = s.MX[0];
      for (int j = 0; j <= 10; ++j) {
        if (s.MX[j] < mStar) mStar = s.MX[j];
        if (s.MX[j] == mStar) s.IMAX = j;
      }
      s.M3 = mStar;
    }
  });
}
