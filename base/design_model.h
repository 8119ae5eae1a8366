#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The bar table's lines, shared and never changed in place: every wall of a batch and every copy
// of a model holds the one table the program read, not a copy of its hundreds of lines.
class BarTableLines {
public:
  BarTableLines() = default;
  BarTableLines(std::shared_ptr<const std::vector<std::string>> lines) : lines_(std::move(lines)) {}
  BarTableLines(std::vector<std::string> lines)
      : lines_(std::make_shared<const std::vector<std::string>>(std::move(lines))) {}
  BarTableLines(std::initializer_list<std::string> lines) : BarTableLines(std::vector<std::string>(lines)) {}

  const std::vector<std::string>& lines() const { return lines_ ? *lines_ : none(); }
  operator const std::vector<std::string>&() const { return lines(); }
  // The same object for the same table: a lookup keyed on it need not compare the lines.
  const std::shared_ptr<const std::vector<std::string>>& shared() const { return lines_; }
  bool empty() const { return lines().empty(); }
  std::size_t size() const { return lines().size(); }
  void clear() { lines_.reset(); }

private:
  static const std::vector<std::string>& none() {
    static const std::vector<std::string> empty;
    return empty;
  }
  std::shared_ptr<const std::vector<std::string>> lines_;
};

// One bar arrangement: diameter (mm), spacing (mm), steel area (mm²/m).
struct tsb {
  std::int32_t dim = 0;
  std::int32_t spacing = 0; // "int" in the bar notation d<dim>@<int>
  std::int32_t area = 0;
};

// One basement storey; storey 1 is the top one. Depths in m from the wall top.
struct TSTORY {
  double H = 0;                // storey height, m
  double T = 0;                // wall thickness, mm
  double ZTOP = 0;             // depth of the storey top, m
  double ZBOT = 0;             // depth of the storey bottom, m
  double P1 = 0;               // load at A1, kN/m
  double P2 = 0;               // load at A2 (storey bottom), kN/m
  double PW = 0;               // load at the water level AW (LTYPE 3 only), kN/m
  double A1 = 0;               // start of the loaded length, fraction of H from the top
  double A2 = 0;               // end of the loaded length, always 1.0
  double AW = 0;               // water level, fraction of H (LTYPE 3 only)
  std::int32_t LTYPE = 0;      // 2: one segment, 3: two segments meeting at AW
  double M1 = 0;               // moment at the storey top, kNm/m
  double M2 = 0;               // moment at the storey bottom, kNm/m
  double M3 = 0;               // span moment (smallest section moment), kNm/m
  double KOUT = 0;             // steel amplification, outer face
  double KIN = 0;              // steel amplification, inner face
  double MK1 = 0;              // characteristic M1
  double MK2 = 0;              // characteristic M2
  double MK3 = 0;              // characteristic M3
  tsb SBOUT;                   // bars used, outer face
  tsb SBIN;                    // bars used, inner face
  tsb SBOUT_M;                 // bars typed, outer face
  tsb SBIN_M;                  // bars typed, inner face
  std::int32_t IMAX = 0;       // section index of M3
  std::array<double, 11> MX{}; // section moments at ZTOP + j·H/10
  std::int32_t TOPFIX = 0;     // floor at the storey top: 0 hinged, 1 rigid, 2 free
};

// "d12@200".
std::string barText(const tsb& bars);

constexpr int kMaxStoreys = 4;

// The one state of a calculation. Zero-initialised; owned by the window (or one CLI run).
struct DesignModel {
  double Z1 = 0;     // m; type 0: wall top above ground, type 1: ground above wall top
  double Z2 = 0;     // m, groundwater depth below the ground surface
  double GAMMA = 0;  // kN/m³, fill above the water
  double GAMMAW = 0; // kN/m³, water
  double GAMMA1 = 0; // kN/m³, buoyant soil
  double PL = 0;     // kN/m², live surcharge
  double PD = 0;     // kN/m², additional dead surcharge
  double KA = 0;     // earth pressure coefficient
  std::int32_t NSTORY = 0;
  double DP = 0;               // m, total wall height
  std::int32_t WALL_TYPE = 0;  // 0 out of the ground, 1 fully buried
  std::int32_t BOTTOM_FIX = 0; // 0 hinged, 1 rigid
  std::string CGRADE;
  std::string SGRADE;
  double EC = 0;    // MPa
  double FC = 0;    // MPa
  double FT = 0;    // MPa
  double FY = 0;    // MPa
  double ASC = 0;   // mm, bar centre to face
  double COVER = 0; // mm
  double PMIN = 0;  // percent
  double WLIM = 0;  // mm
  double GAMMAG = 0;
  double GAMMAQ = 0;
  std::int32_t REBAR_MODE = 0; // 0 automatic, 1 typed
  BarTableLines REBAR_LIST;    // the bar table, one text line per file line

  // STORY[1..4]; index 0 is never used so that storey numbers index directly.
  std::array<TSTORY, kMaxStoreys + 1> STORY{};
};

// Throws CalcError unless 1 <= NSTORY <= kMaxStoreys: every stage that indexes STORY by the
// storey count asks this one question with this one message.
void checkStoreyCount(const DesignModel& model);
