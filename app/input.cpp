#include "app/input.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

#include "base/calc_error.h"
#include "design/rebar.h"
#include "base/textfmt.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void notANumber(const std::string& text, const std::string& label) {
  throw CalcError(label + "：\"" + text + "\" 不是有效的数值");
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

void readBars(const std::string& text, const char* label, tsb& sb) {
  try {
    TEXT_REBAR(text, sb);
  } catch (const CalcError& e) {
    throw CalcError(std::string(label) + "：" + e.what());
  }
}

} // namespace

double readEditNumber(const std::string& text, const std::string& label) {
  const char* dp = std::localeconv()->decimal_point;
  const std::string sep = dp && *dp ? dp : ".";
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t'))
    ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
    --e;
  // Rebuild the number in the C form: sign, digits, '.', digits, exponent.
  std::string c;
  std::size_t i = b;
  if (i < e && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') c += '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < e && isDigit(text[i]))
    c += text[i++], ++digits;
  if (i < e && text[i] == '.') {
    c += '.';
    ++i;
  } else if (sep != "." && text.compare(i, sep.size(), sep) == 0 && i + sep.size() <= e) {
    c += '.';
    i += sep.size();
  }
  while (i < e && isDigit(text[i]))
    c += text[i++], ++digits;
  if (digits == 0) notANumber(text, label);
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) c += text[i++];
    std::size_t expDigits = 0;
    while (i < e && isDigit(text[i]))
      c += text[i++], ++expDigits;
    if (expDigits == 0) notANumber(text, label);
  }
  if (i != e) notANumber(text, label);
  double v = 0;
  auto [ptr, ec] = std::from_chars(c.data(), c.data() + c.size(), v);
  if (ec != std::errc() || ptr != c.data() + c.size() || !std::isfinite(v)) {
    throw CalcError(label + "：\"" + text + "\" 超出数值范围");
  }
  return v;
}

void INPUT(WindowInputs& in, DesignModel& m) {
  auto num = [&in](std::string WindowInputs::*member) { return readEditNumber(in.*member, editLabel(member)); };

  m.WALL_TYPE = comboIndex(in.ComboBox9, 2, "地下室侧壁计算类型");
  m.NSTORY = comboIndex(in.ComboBox1, 4, "地下室楼层数") + 1;
  m.REBAR_MODE = comboIndex(in.ComboBox4, 2, "自动/手动配筋");
  m.BOTTOM_FIX = comboIndex(in.ComboBox10, 2, "最底层约束");

  // Bars of storeys beyond NSTORY are not parsed: their texts may be anything.
  for (int k = 1; k <= m.NSTORY; ++k) {
    readBars(in.*kOuterBarEdits[k - 1], editLabel(kOuterBarEdits[k - 1]), m.STORY[k].SBOUT_M);
  }
  for (int k = 1; k <= m.NSTORY; ++k) {
    readBars(in.*kInnerBarEdits[k - 1], editLabel(kInnerBarEdits[k - 1]), m.STORY[k].SBIN_M);
  }
  // Rows of hidden storeys are still read, as the window always holds them.
  for (int k = 1; k <= kMaxStoreys; ++k)
    m.STORY[k].H = num(kHeightEdits[k - 1]) / 1000;
  for (int k = 1; k <= kMaxStoreys; ++k)
    m.STORY[k].TOPFIX = comboIndex(in.*kTopFixCombos[k - 1], 3, "层顶约束");
  for (int k = 1; k <= kMaxStoreys; ++k)
    m.STORY[k].T = num(kThicknessEdits[k - 1]);
  for (int k = 1; k <= kMaxStoreys; ++k)
    m.STORY[k].KOUT = num(kOuterFactorEdits[k - 1]);
  for (int k = 1; k <= kMaxStoreys; ++k)
    m.STORY[k].KIN = num(kInnerFactorEdits[k - 1]);

  m.Z1 = num(&WindowInputs::Edit8) / 1000;
  m.Z2 = num(&WindowInputs::Edit9) / 1000;
  m.GAMMA = num(&WindowInputs::Edit1);
  m.GAMMAW = num(&WindowInputs::Edit2);
  m.GAMMA1 = num(&WindowInputs::Edit3);
  m.PL = num(&WindowInputs::Edit4);
  m.PD = num(&WindowInputs::Edit35);
  m.KA = num(&WindowInputs::Edit29);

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

  m.ASC = num(&WindowInputs::Edit23);
  m.WLIM = num(&WindowInputs::Edit32);
  m.PMIN = num(&WindowInputs::Edit33);
  m.COVER = num(&WindowInputs::Edit15);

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

std::string groundwaterClampNote(const WindowInputs& in, const DesignModel& m) {
  const double typed = readEditNumber(in.Edit9, editLabel(&WindowInputs::Edit9)) / 1000;
  if (typed == m.Z2) return {};
  return std::string(editLabel(&WindowInputs::Edit9)) + " " + in.Edit9 + " 低于墙底，计算按 " +
         fixedNumber(m.Z2 * 1000, 0) + " 采用";
}
