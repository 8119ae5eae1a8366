#include "app/input.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

#include "base/calc_error.h"
#include "base/float_chars.h"
#include "base/textfmt.h"
#include "design/rebar.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void notANumber(const std::string& text, const std::string& label, const std::string& control) {
  // Quoted, a control character (a NUL above all) would cut or garble the message.
  const bool unprintable =
      std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  if (unprintable) throw CalcError(label + "：含有控制字符，不是有效的数值", control);
  throw CalcError(label + "：\"" + text + "\" 不是有效的数值", control);
}

int comboIndex(int index, int count, const char* name) {
  if (index < 0 || index >= count) throw CalcError(std::string(name) + " 的选项序号无效：" + std::to_string(index));
  return index;
}

struct ConcreteGrade {
  const char* name;
  double EC, FC, FT;
};
constexpr ConcreteGrade kConcrete[] = {
    {"C20", 25500, 9.6, 1.10},  {"C25", 28000, 11.9, 1.27}, {"C30", 30000, 14.3, 1.43},
    {"C35", 31500, 16.7, 1.57}, {"C40", 32500, 19.1, 1.71}, {"C45", 33500, 21.1, 1.80},
    {"C50", 34500, 23.1, 1.89}, {"C55", 35500, 25.3, 1.96}, {"C60", 36000, 27.5, 2.04},
};

struct SteelGrade {
  const char* name;
  double FY;
};
constexpr SteelGrade kSteel[] = {{"HPB300", 270}, {"HRB335", 300}, {"HRB400", 360}, {"HRB500", 435}};

void readBars(const std::string& text, std::string WindowInputs::*member, tsb& sb) {
  try {
    TEXT_REBAR(text, sb);
  } catch (const CalcError& e) {
    throw CalcError(std::string(editLabel(member)) + "：" + e.what(), editName(member));
  }
}

// A value the later stages cannot take: the message names the field as the window labels it.
[[noreturn]] void refuse(std::string WindowInputs::*member, const std::string& why) {
  throw CalcError(std::string(editLabel(member)) + "：" + why, editName(member));
}

// Upper bounds orders of magnitude past any basement wall. A value beyond one is a slip (a unit,
// extra digits, an exponent) that the calculation would carry into report numbers hundreds of
// digits long, so it is refused like the other slips. A bound is no design limit: values
// between the usual range and the bound pass (some with a warning).
struct Bound {
  double most;
  const char* text; // the bound as the message gives it, with its unit
};
constexpr Bound kLength{1e6, "1000000 mm"};      // storey height, z1, z2: 1 km
constexpr Bound kThickness{1e5, "100000 mm"};    // wall thickness: 100 m
constexpr Bound kCover{1e4, "10000 mm"};         // concrete cover: 10 m
constexpr Bound kUnitWeight{1e3, "1000 kN/m3"};  // soil and water: steel is 78.5
constexpr Bound kSurcharge{1e5, "100000 kN/m2"}; // 100 MPa, past the strength of any concrete
constexpr Bound kCrackLimit{100, "100 mm"};      // crack width limit: usual 0.2 to 0.3 mm
constexpr Bound kPercent{100, "100"};            // minimum steel ratio in %
constexpr Bound kFactor{100, "100"};             // amplification and load factors: usual 1 to 1.5

void checkBound(std::string WindowInputs::*member, const std::string& text, double v, const Bound& b) {
  if (std::fabs(v) > b.most) refuse(member, "\"" + text + "\" 远超合理范围：大小应在 " + b.text + " 之内");
}

// The load formulas assume, for a wall out of the ground, a ground surface within storey 1 and,
// for both types, a water table at or below the ground surface.
void checkGround(const DesignModel& m) {
  const auto z1 = &WindowInputs::Edit8;
  if (m.WALL_TYPE == 0 && m.Z1 < 0)
    refuse(z1, textf("%0.0f mm 为负，即地面高于墙顶：这是 \"%s\" 的墙", m.Z1 * 1000, kWallTypeItems[1]));
  if (m.WALL_TYPE == 0 && m.Z1 > m.STORY[1].H)
    refuse(z1, textf("%0.0f mm 大于%s %0.0f mm：地面低于一层底，土压力的起点不在墙上", m.Z1 * 1000,
                     editLabel(kHeightEdits[0]), m.STORY[1].H * 1000));
  if (m.WALL_TYPE == 1 && m.Z1 < 0)
    refuse(z1, textf("%0.0f mm 为负，即地面低于墙顶：这是 \"%s\" 的墙", m.Z1 * 1000, kWallTypeItems[0]));
  if (m.Z2 < 0) refuse(&WindowInputs::Edit9, textf("%0.0f mm 为负：地下水位不能高于地面", m.Z2 * 1000));
}

} // namespace

namespace {

enum class NumberText { Read, NotANumber, OutOfRange };

// The number of an edit's text into `v`, or why there is none; no message is made, so a wall's
// forty edits read without building a label for each.
NumberText parseEditNumber(const std::string& text, double& v) {
  // Most edits hold a number in the C form already ("4000", "0.30", "-1.5e3"): read as it stands
  // when the reader takes all of it, which is what the rebuilt text below would give.
  if (!text.empty() && (isDigit(text[0]) || text[0] == '-' || text[0] == '.')) {
    const char* end = text.data() + text.size();
    const bool minus = text[0] == '-';
    if (double d = 0; plainDecimalFromChars(text.data() + minus, end, d) == end) {
      v = minus ? -d : d;
      return NumberText::Read;
    }
    const auto [ptr, ec] = floatFromChars(text.data(), end, v);
    if (ec == std::errc() && ptr == end && std::isfinite(v)) return NumberText::Read;
  }
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t'))
    ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
    --e;
  // Rebuild the number in the C form: sign, digits, '.', digits, exponent. An edit's number fits
  // the buffer on the stack; a longer text takes a string.
  std::array<char, 64> small;
  std::string large;
  char* c0 = small.data();
  if (e - b + 1 > small.size()) {
    large.resize(e - b + 1);
    c0 = large.data();
  }
  char* c = c0;
  std::size_t i = b;
  if (i < e && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') *c++ = '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < e && isDigit(text[i]))
    *c++ = text[i++], ++digits;
  if (i < e && text[i] == '.') {
    *c++ = '.';
    ++i;
  } else if (i < e) {
    // The locale's separator is looked up only for a text that may hold one.
    const char* dp = std::localeconv()->decimal_point;
    const std::string_view sep = dp && *dp ? dp : ".";
    if (sep != "." && text.compare(i, sep.size(), sep) == 0 && i + sep.size() <= e) {
      *c++ = '.';
      i += sep.size();
    }
  }
  while (i < e && isDigit(text[i]))
    *c++ = text[i++], ++digits;
  if (digits == 0) return NumberText::NotANumber;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    *c++ = 'e';
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) *c++ = text[i++];
    std::size_t expDigits = 0;
    while (i < e && isDigit(text[i]))
      *c++ = text[i++], ++expDigits;
    if (expDigits == 0) return NumberText::NotANumber;
  }
  if (i != e) return NumberText::NotANumber;
  auto [ptr, ec] = floatFromChars(c0, c, v);
  if (ec != std::errc() || ptr != c || !std::isfinite(v)) return NumberText::OutOfRange;
  return NumberText::Read;
}

} // namespace

double readEditNumber(const std::string& text, const std::string& label, const std::string& control) {
  double v = 0;
  switch (parseEditNumber(text, v)) {
  case NumberText::Read:
    return v;
  case NumberText::NotANumber:
    notANumber(text, label, control);
  case NumberText::OutOfRange:
    break;
  }
  throw CalcError(label + "：\"" + text + "\" 超出数值范围", control);
}

double editNumber(const WindowInputs& in, std::string WindowInputs::*member) {
  double v = 0;
  if (parseEditNumber(in.*member, v) == NumberText::Read) return v;
  return readEditNumber(in.*member, editLabel(member), editName(member)); // its message
}

void INPUT(const WindowInputs& in, DesignModel& m, std::vector<std::string>* warnings) {
  auto num = [&in](std::string WindowInputs::*member) { return editNumber(in, member); };
  auto warn = [warnings](std::string WindowInputs::*member, const std::string& what) {
    if (warnings != nullptr) warnings->push_back(std::string(editLabel(member)) + "：" + what);
  };
  auto bounded = [&](std::string WindowInputs::*member, const Bound& b) {
    const double v = num(member);
    checkBound(member, in.*member, v, b);
    return v;
  };
  auto positive = [&](std::string WindowInputs::*member, const Bound& b) {
    const double v = bounded(member, b);
    if (!(v > 0)) refuse(member, "\"" + in.*member + "\" 应大于 0");
    return v;
  };
  auto nonNegative = [&](std::string WindowInputs::*member, const Bound& b) {
    const double v = bounded(member, b);
    if (v < 0) refuse(member, "\"" + in.*member + "\" 不能为负");
    return v;
  };

  m.WALL_TYPE = comboIndex(in.ComboBox9, 2, "地下室侧壁计算类型");
  m.NSTORY = comboIndex(in.ComboBox1, 4, "地下室楼层数") + 1;
  m.REBAR_MODE = comboIndex(in.ComboBox4, 2, "自动/手动配筋");
  m.BOTTOM_FIX = comboIndex(in.ComboBox10, 2, "最底层约束");

  // Only the storeys in use are read: the rows the window hides may hold anything.
  const int n = m.NSTORY;
  for (int k = 1; k <= n; ++k) {
    readBars(in.*kOuterBarEdits[k - 1], kOuterBarEdits[k - 1], m.STORY[k].SBOUT_M);
  }
  for (int k = 1; k <= n; ++k) {
    readBars(in.*kInnerBarEdits[k - 1], kInnerBarEdits[k - 1], m.STORY[k].SBIN_M);
  }
  for (int k = 1; k <= n; ++k) {
    const auto edit = kHeightEdits[k - 1];
    m.STORY[k].H = positive(edit, kLength) / 1000;
    // Metres typed into a millimetre field land here too ("4" is a 4 mm storey).
    if (m.STORY[k].H < 1.5 || m.STORY[k].H > 10)
      warn(edit, textf("%s mm 不在常见范围 1500～10000 mm 之内，请确认单位为 mm", (in.*edit).c_str()));
  }
  for (int k = 1; k <= n; ++k)
    m.STORY[k].TOPFIX = comboIndex(in.*kTopFixCombos[k - 1], 3, "层顶约束");
  for (int k = 1; k <= n; ++k) {
    const auto edit = kThicknessEdits[k - 1];
    m.STORY[k].T = positive(edit, kThickness);
    if (m.STORY[k].T < 150) warn(edit, textf("%s mm 小于常见的最小墙厚 150 mm", (in.*edit).c_str()));
  }
  // A factor of 0 would cancel the minimum steel as well; a negative one turns the steel negative.
  for (int k = 1; k <= n; ++k)
    m.STORY[k].KOUT = positive(kOuterFactorEdits[k - 1], kFactor);
  for (int k = 1; k <= n; ++k)
    m.STORY[k].KIN = positive(kInnerFactorEdits[k - 1], kFactor);

  m.Z1 = bounded(&WindowInputs::Edit8, kLength) / 1000;
  m.Z2 = bounded(&WindowInputs::Edit9, kLength) / 1000;
  checkGround(m);
  // Negative weights, surcharges or Ka would turn the earth pressure into suction.
  m.GAMMA = nonNegative(&WindowInputs::Edit1, kUnitWeight);
  m.GAMMAW = nonNegative(&WindowInputs::Edit2, kUnitWeight);
  m.GAMMA1 = nonNegative(&WindowInputs::Edit3, kUnitWeight);
  m.PL = nonNegative(&WindowInputs::Edit4, kSurcharge);
  m.PD = nonNegative(&WindowInputs::Edit35, kSurcharge);
  m.KA = num(&WindowInputs::Edit29);
  if (!(m.KA > 0 && m.KA <= 1))
    refuse(&WindowInputs::Edit29, "\"" + in.Edit29 + "\" 应在 0 与 1 之间（大于 0，不大于 1）");

  m.CGRADE = in.ComboBox2;
  for (const auto& g : kConcrete) {
    if (m.CGRADE == g.name) {
      m.EC = g.EC;
      m.FC = g.FC;
      m.FT = g.FT;
    }
  }
  m.SGRADE = in.ComboBox3;
  for (const auto& g : kSteel) {
    if (m.SGRADE == g.name) m.FY = g.FY;
  }

  m.ASC = nonNegative(&WindowInputs::Edit23, kThickness);
  // The effective depth T - as' must be left in every storey.
  for (int k = 1; k <= n; ++k) {
    if (m.ASC >= m.STORY[k].T)
      refuse(&WindowInputs::Edit23, textf("%s mm 不小于%s %s mm，截面有效高度为零或负", in.Edit23.c_str(),
                                          editLabel(kThicknessEdits[k - 1]), (in.*kThicknessEdits[k - 1]).c_str()));
  }
  m.WLIM = positive(&WindowInputs::Edit32, kCrackLimit);
  m.PMIN = nonNegative(&WindowInputs::Edit33, kPercent);
  m.COVER = nonNegative(&WindowInputs::Edit15, kCover);

  // The load factors are read by the driver between the passes; they are checked here so that a
  // bad one stops the run before anything is calculated.
  positive(&WindowInputs::Edit30, kFactor);
  positive(&WindowInputs::Edit31, kFactor);

  m.DP = 0;
  double s = 0;
  for (int k = 1; k <= m.NSTORY; ++k) {
    TSTORY& st = m.STORY[k];
    st.ZTOP = s;
    s += st.H;
    m.DP += st.H;
    st.ZBOT = s;
  }

  // The water table may not lie below the wall base; a level exactly on the base stays. The
  // typed depth stays in Edit9, so a deeper wall later gets the water the user meant.
  const double D = m.STORY[m.NSTORY].ZBOT;
  if (m.WALL_TYPE == 0 && m.Z1 + m.Z2 > D) {
    m.Z2 = D - m.Z1;
  } else if (m.WALL_TYPE == 1 && m.Z2 - m.Z1 > D) {
    m.Z2 = D + m.Z1;
  }
}

bool inputThicknesses(const DesignModel& typed, const std::array<int, kMaxStoreys + 1>& T, DesignModel& m) {
  // INPUT's checks of a thickness, on the number its whole-millimetre text reads back to exactly.
  for (int k = 1; k <= typed.NSTORY; ++k) {
    const double t = T[static_cast<std::size_t>(k)];
    if (!(t > 0) || t > kThickness.most || typed.ASC >= t) return false;
  }
  m = typed;
  for (int k = 1; k <= typed.NSTORY; ++k)
    m.STORY[static_cast<std::size_t>(k)].T = T[static_cast<std::size_t>(k)];
  return true;
}

std::string groundwaterClampNote(const WindowInputs& in, const DesignModel& m) {
  const double typed = editNumber(in, &WindowInputs::Edit9) / 1000;
  if (typed == m.Z2) return {};
  return std::string(editLabel(&WindowInputs::Edit9)) + " " + in.Edit9 + " 低于墙底，计算按 " +
         fixedNumber(m.Z2 * 1000, 0) + " 采用";
}
