/*
 * Checks how the texts and list choices of a WindowInputs become a DesignModel, and which of them
 * are turned away. The tests start from default inputs, spoil or change a few fields and run
 * INPUT, which fills the model, throws a CalcError for a bad field, or adds to an optional list of
 * warnings. Number reading is also tested directly through readEditNumber, including under a
 * locale with a decimal comma. Refusals are judged by the field label in the message and, in the
 * last test, by the control the error carries.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "app/input.h"
#include "base/calc_error.h"

namespace {

// Takes the inputs by value, so a test can go on changing its own copy between calls. An empty
// result means INPUT accepted them; comparing with "" is therefore a check that nothing was
// refused.
std::string errorOf(WindowInputs in) {
  DesignModel m;
  try {
    INPUT(in, m);
  } catch (const CalcError& e) {
    return e.what();
  }
  return "";
}

using Edit = std::string WindowInputs::*;

} // namespace

TEST(Input, WindowDefaults) {
  WindowInputs in;
  DesignModel m;
  INPUT(in, m);
  EXPECT_EQ(m.NSTORY, 4);
  EXPECT_EQ(m.WALL_TYPE, 0);
  EXPECT_EQ(m.BOTTOM_FIX, 1);
  EXPECT_DOUBLE_EQ(m.Z1, 0.5);
  // Lengths are typed in millimetres and held in metres: "8000" in Edit9 becomes 8.0. It lies
  // above the base of this 16 m wall, so no clamp alters it.
  EXPECT_DOUBLE_EQ(m.Z2, 8.0);
  EXPECT_DOUBLE_EQ(m.DP, 16.0);
  for (int k = 1; k <= 4; ++k) {
    // Storeys stack downwards without gaps, each 4 m high: storey 3 runs from 8 to 12.
    EXPECT_DOUBLE_EQ(m.STORY[k].ZTOP, 4.0 * (k - 1));
    EXPECT_DOUBLE_EQ(m.STORY[k].ZBOT, 4.0 * k);
    EXPECT_EQ(m.STORY[k].SBOUT_M.area, 565);
  }
  EXPECT_EQ(in.Edit9, "8000");
  EXPECT_EQ(m.EC, 32500);
  EXPECT_EQ(m.FC, 19.1);
  EXPECT_EQ(m.FT, 1.71);
  EXPECT_EQ(m.FY, 360);
  EXPECT_EQ(m.KA, 0.30);
  EXPECT_EQ(m.PMIN, 0.20);
}

// For wall type 0 the base lies h - z1 below the ground, for type 1 h + z1: with 4000 and 500 that
// is 3.5 m or 4.5 m. Water typed deeper than the base is taken at the base, and depths up to it
// stay as typed.
TEST(Input, GroundwaterClampKeepsTheTypedDepthAndSaysWhatWasUsed) {
  struct Row {
    int wallType;
    std::string h, z1, z2;
    double wantZ2;
    std::string used; // in the note; "" for no note
  } rows[] = {
      {0, "4000", "500", "8000", 3.5, "3500"},
      {1, "4000", "500", "8000", 4.5, "4500"},
      {0, "4000", "500", "3500", 3.5, ""}, // exactly at the base: untouched
      {0, "2900", "700", "3000", 2.9 - 0.7, "2200"},
      {0, "4000", "500", "9000.4", 3.5, "3500"},
      {0, "4000", "499.6", "9000", 4.0 - 0.4996, "3500"}, // 3500.4 noted rounded
  };
  for (const auto& r : rows) {
    WindowInputs in;
    in.ComboBox9 = r.wallType;
    // The list index is one less than the number of storeys, so 0 leaves a single storey and h
    // alone sets the depth of the base.
    in.ComboBox1 = 0;
    in.Edit5 = r.h;
    in.Edit8 = r.z1;
    in.Edit9 = r.z2;
    DesignModel m;
    INPUT(in, m);
    EXPECT_DOUBLE_EQ(m.Z2, r.wantZ2) << r.z2;
    // The clamp acts on the model only; the edit must still hold the user's own text, which the
    // note below quotes.
    EXPECT_EQ(in.Edit9, r.z2);
    const std::string note = groundwaterClampNote(in, m);
    if (r.used.empty()) {
      EXPECT_EQ(note, "") << r.z2;
    } else {
      // The typed text must appear as it stands, so "9000.4" is not rounded, while the depth used
      // is: 4000 - 499.6 = 3500.4 is noted as 3500.
      EXPECT_NE(note.find(r.z2), std::string::npos) << note;
      EXPECT_NE(note.find("按 " + r.used + " 采用"), std::string::npos) << note;
    }
  }
}

// Includes texts that C's strtod would take, such as "inf", "nan" and "0x10"; here they count as
// bad input, as does an empty edit.
TEST(Input, NotANumberNamesTheFirstBadFieldByItsLabel) {
  struct Row {
    std::string WindowInputs::*edit;
    const char* text;
    const char* label;
  } rows[] = {
      {&WindowInputs::Edit8, "abc", "室内外高差z1(mm)"},   {&WindowInputs::Edit29, "inf", "土压力系数Ka"},
      {&WindowInputs::Edit1, "nan", "填土的重度γ(kN/m3)"}, {&WindowInputs::Edit2, "0x10", "水的重度γw(kN/m3)"},
      {&WindowInputs::Edit15, "", "保护层厚度c(mm)"},      {&WindowInputs::Edit6, "4o0", "地下室一层 墙厚"},
      {&WindowInputs::Edit33, "1e", "最小配筋率pmin%"},
  };
  for (const auto& r : rows) {
    WindowInputs in;
    in.ComboBox1 = 0;
    in.*r.edit = r.text;
    const std::string msg = errorOf(in);
    EXPECT_NE(msg.find(r.label), std::string::npos) << r.text << " → " << msg;
    // The offending text is quoted, so the empty edit has to show up as a bare pair of quotes.
    EXPECT_NE(msg.find(std::string("\"") + r.text + "\""), std::string::npos) << msg;
  }
  // A control character is named, not quoted: a NUL would cut the message short.
  for (const std::string& text : {std::string{'5', '\0', '0'}, std::string("1\x01")}) {
    WindowInputs in;
    in.Edit1 = text;
    EXPECT_EQ(errorOf(in), "填土的重度γ(kN/m3)：含有控制字符，不是有效的数值");
  }
  // Order: Edit8 (z1) is read before Edit1 (γ).
  WindowInputs in;
  in.Edit1 = "x";
  in.Edit8 = "y";
  // Both fields are bad, yet only the first one read is reported, so changing the reading order
  // changes the message users see.
  EXPECT_NE(errorOf(in).find("室内外高差"), std::string::npos);
}

// With index 1 two storeys are in use, so the junk in the bar edits of deeper storeys must not
// matter. It stays in place for the second check, where only the malformed outer bars of storey 2
// may be named.
TEST(Input, BarsOfUnusedStoreysAreNotParsed) {
  WindowInputs in;
  in.ComboBox1 = 1;
  in.Edit16 = "junk";
  in.Edit18 = "d0@0";
  EXPECT_EQ(errorOf(in), "");
  in.Edit28 = "d12-200";
  EXPECT_NE(errorOf(in).find("地下室二层 外侧配筋"), std::string::npos);
}

TEST(Input, NumbersAcceptBlanksSignsExponentsAndTheLocaleSeparator) {
  EXPECT_DOUBLE_EQ(readEditNumber(" 1.35 ", "f"), 1.35);
  EXPECT_DOUBLE_EQ(readEditNumber("-2e2", "f"), -200);
  EXPECT_DOUBLE_EQ(readEditNumber("+.5", "f"), 0.5);
  EXPECT_THROW(readEditNumber("1,5", "f"), CalcError);
  // Texts already in the C form, read as they stand, and their near misses.
  EXPECT_EQ(readEditNumber("007", "f"), 7);
  EXPECT_EQ(readEditNumber("1.e5", "f"), 1e5);
  // EXPECT_EQ allows no rounding slack, unlike EXPECT_DOUBLE_EQ: the result must be the very
  // double the compiler makes of 0.1.
  EXPECT_EQ(readEditNumber("0.1", "f"), 0.1);
  EXPECT_EQ(readEditNumber("-.25E-1", "f"), -0.025);
  // -0 compares equal to 0, so only the sign bit can show that the minus was kept.
  EXPECT_TRUE(std::signbit(readEditNumber("-0", "f")));
  // 1e400 overflows a double and 1e-400 underflows it; both are refused rather than turned into
  // infinity or zero. Others have an unfinished exponent or something left over after a valid
  // number.
  for (const char* bad : {"1e400", "1e-400", "-inf", "-nan", "1e", "1.5 x", "5 5", "-", ".", "--1", "1e+"})
    EXPECT_THROW(readEditNumber(bad, "f"), CalcError) << bad;
  // Copied into a string because later setlocale calls may overwrite the text the returned pointer
  // refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // The second name is tried only when the first is not installed. If both fail the locale is
  // unchanged, so skipping here leaves nothing to restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "German_Germany.1252"))
    GTEST_SKIP() << "no comma locale";
  EXPECT_DOUBLE_EQ(readEditNumber("1,5", "f"), 1.5);
  EXPECT_DOUBLE_EQ(readEditNumber("1.5", "f"), 1.5);
  // The locale belongs to the whole process, so tests that run later would otherwise read numbers
  // with a decimal comma.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// The same model must pass through both calls: an unknown grade raises no error and replaces the
// name, while EC keeps the value the first call stored.
TEST(Input, UnknownGradeKeepsTheLastStrengths) {
  WindowInputs in;
  DesignModel m;
  INPUT(in, m);
  in.ComboBox2 = "C99";
  INPUT(in, m);
  EXPECT_EQ(m.CGRADE, "C99");
  EXPECT_EQ(m.EC, 32500);
}

// Slips that once gave clean-looking reports: each is refused naming the field (and the control,
// for the window to focus), or passes with a warning naming it.
TEST(Input, SlipsAreRefusedOrWarnedNamingTheField) {
  struct Change {
    Edit edit;
    const char* text;
  };
  struct Row {
    const char* what;
    std::vector<Change> changes;
    // Not always the edit that was changed: a thickness of 20 in Edit12 is refused at Edit23, the
    // bar distance it conflicts with.
    const char* control; // the control refused; "" when it passes
    // A null label marks a row that must pass without any warning.
    const char* label;   // named in the refusal or in the one warning
    int wallType = 0;
    // Index 3 means four storeys, so every storey's edits are read; the hidden-row case lowers it
    // to 2 to put storey 4 out of use.
    int storeysIndex = 3;
  } rows[] = {
      {"negative storey-2 height", {{&WindowInputs::Edit7, "-4000"}}, "Edit7", "地下室二层 层高"},
      {"negative storey-1 height, not z1", {{&WindowInputs::Edit5, "-4000"}}, "Edit5", "地下室一层 层高"},
      {"negative thickness", {{&WindowInputs::Edit10, "-400"}}, "Edit10", "地下室二层 墙厚"},
      {"zero thickness, not the supports", {{&WindowInputs::Edit6, "0"}}, "Edit6", "地下室一层 墙厚"},
      {"thickness within as'", {{&WindowInputs::Edit12, "20"}}, "Edit23", "钢筋至边距as'(mm)"},
      {"negative amplification", {{&WindowInputs::Edit19, "-1"}}, "Edit19", "配筋放大系数 外侧"},
      {"zero amplification", {{&WindowInputs::Edit41, "0"}}, "Edit41", "地下室四层 配筋放大系数 内侧"},
      {"zero dead-load factor", {{&WindowInputs::Edit30, "0"}}, "Edit30", "恒载系数γG"},
      {"negative live-load factor", {{&WindowInputs::Edit31, "-1.4"}}, "Edit31", "活载系数γQ"},
      {"negative cover", {{&WindowInputs::Edit15, "-15"}}, "Edit15", "保护层厚度c(mm)"},
      {"negative pmin", {{&WindowInputs::Edit33, "-0.2"}}, "Edit33", "最小配筋率pmin%"},
      {"zero crack limit", {{&WindowInputs::Edit32, "0"}}, "Edit32", "裂缝宽度限值(mm)"},
      {"negative soil weight", {{&WindowInputs::Edit1, "-18"}}, "Edit1", "填土的重度γ(kN/m3)"},
      {"negative water weight", {{&WindowInputs::Edit2, "-10"}}, "Edit2", "水的重度γw(kN/m3)"},
      {"negative buoyant weight", {{&WindowInputs::Edit3, "-11"}}, "Edit3", "土的浮重度γ1(kN/m3)"},
      {"negative surcharge", {{&WindowInputs::Edit4, "-8"}}, "Edit4", "地面活载PL(kN/m2)"},
      {"negative Ka", {{&WindowInputs::Edit29, "-0.3"}}, "Edit29", "土压力系数Ka"},
      {"zero Ka", {{&WindowInputs::Edit29, "0"}}, "Edit29", "土压力系数Ka"},
      {"Ka above 1", {{&WindowInputs::Edit29, "1.3"}}, "Edit29", "土压力系数Ka"},
      {"ground above the top of a wall out of the ground", {{&WindowInputs::Edit8, "-500"}}, "Edit8", "z1"},
      {"ground below storey 1", {{&WindowInputs::Edit8, "4500"}}, "Edit8", "z1"},
      {"water above the ground", {{&WindowInputs::Edit9, "-100"}}, "Edit9", "z2"},
      {"buried wall with the ground below its top",
       {{&WindowInputs::Edit8, "-500"}, {&WindowInputs::Edit9, "2000"}},
       "Edit8",
       "z1",
       1},
      {"a height typed in metres", {{&WindowInputs::Edit7, "4"}}, "", "地下室二层 层高"},
      {"a very tall storey", {{&WindowInputs::Edit13, "12000"}}, "", "地下室四层 层高"},
      {"a thin wall", {{&WindowInputs::Edit14, "120"}}, "", "地下室四层 墙厚"},
      // Finite but beyond any wall: refused before they reach a report line hundreds of digits long.
      {"cover 1e308", {{&WindowInputs::Edit15, "1e308"}}, "Edit15", "保护层厚度c(mm)"},
      {"soil weight 1e200", {{&WindowInputs::Edit1, "1e200"}}, "Edit1", "填土的重度γ(kN/m3)"},
      {"z1 far below, refused before the ground checks", {{&WindowInputs::Edit8, "-1e300"}}, "Edit8", "1000000 mm"},
      {"a storey a kilometre and more", {{&WindowInputs::Edit11, "1.5e6"}}, "Edit11", "地下室三层 层高"},
      {"a surcharge past any concrete", {{&WindowInputs::Edit35, "2e5"}}, "Edit35", "地面附加恒载PD(kN/m2)"},
      {"a load factor of 1000", {{&WindowInputs::Edit31, "1000"}}, "Edit31", "活载系数γQ"},
      {"pmin above 100 %", {{&WindowInputs::Edit33, "101"}}, "Edit33", "最小配筋率pmin%"},
      {"values at their bounds pass",
       {{&WindowInputs::Edit15, "10000"},
        {&WindowInputs::Edit1, "1000"},
        {&WindowInputs::Edit4, "100000"},
        {&WindowInputs::Edit32, "100"},
        {&WindowInputs::Edit9, "1000000"}},
       "",
       nullptr},
      {"bad texts in a hidden row", {{&WindowInputs::Edit13, "x"}, {&WindowInputs::Edit14, "-1"}}, "", nullptr, 0, 2},
  };
  for (const auto& r : rows) {
    WindowInputs in;
    in.ComboBox9 = r.wallType;
    in.ComboBox1 = r.storeysIndex;
    for (const auto& c : r.changes)
      in.*c.edit = c.text;
    DesignModel m;
    std::vector<std::string> warnings;
    try {
      INPUT(in, m, &warnings);
      // Reaching this point means INPUT did not throw, so a row that names a control fails here.
      EXPECT_STREQ(r.control, "") << r.what << ": passed";
      if (r.label == nullptr) {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(warnings.empty()) << r.what << ": " << warnings.front();
      } else {
        // Exactly one warning is wanted, so a slip must not set off a second one. ASSERT ends the
        // whole test on a mismatch, which keeps the index below in range.
        ASSERT_EQ(warnings.size(), 1u) << r.what;
        EXPECT_NE(warnings[0].find(r.label), std::string::npos) << r.what << ": " << warnings[0];
      }
    } catch (const CalcError& e) {
      EXPECT_EQ(e.control(), r.control) << r.what << ": " << e.what();
      // The label also shows which check fired: z1 = -1e300 must be refused by the 1000000 mm
      // limit, before the ground checks see it.
      EXPECT_NE(std::string(e.what()).find(r.label), std::string::npos) << r.what << ": " << e.what();
    }
  }
}
