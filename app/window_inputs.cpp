/*
 * Ties each window control's object name to the WindowInputs member that holds its value, so code
 * can walk the controls in a loop instead of naming them one by one. Two lookups go the other way,
 * from an edit's member to the text or name in its row.
 */
#include "app/window_inputs.h"

using W = WindowInputs;

// The name and the member pointer of a row must mean the same control; nothing here checks that
// they agree. Edit numbers do not follow the storeys (outer bars of storeys 1 to 4 are Edit27, 28,
// 16, 17), so copy them with care. The size 38 is repeated in the header's declaration and must
// change with it.
const std::array<EditField, 38> kEditFields{{
    {"Edit27", &W::Edit27, "地下室一层 外侧配筋"},
    {"Edit28", &W::Edit28, "地下室二层 外侧配筋"},
    {"Edit16", &W::Edit16, "地下室三层 外侧配筋"},
    {"Edit17", &W::Edit17, "地下室四层 外侧配筋"},
    {"Edit26", &W::Edit26, "地下室一层 内侧配筋"},
    {"Edit25", &W::Edit25, "地下室二层 内侧配筋"},
    {"Edit24", &W::Edit24, "地下室三层 内侧配筋"},
    {"Edit18", &W::Edit18, "地下室四层 内侧配筋"},
    {"Edit5", &W::Edit5, "地下室一层 层高"},
    {"Edit7", &W::Edit7, "地下室二层 层高"},
    {"Edit11", &W::Edit11, "地下室三层 层高"},
    {"Edit13", &W::Edit13, "地下室四层 层高"},
    {"Edit6", &W::Edit6, "地下室一层 墙厚"},
    {"Edit10", &W::Edit10, "地下室二层 墙厚"},
    {"Edit12", &W::Edit12, "地下室三层 墙厚"},
    {"Edit14", &W::Edit14, "地下室四层 墙厚"},
    {"Edit19", &W::Edit19, "地下室一层 配筋放大系数 外侧"},
    {"Edit20", &W::Edit20, "地下室二层 配筋放大系数 外侧"},
    {"Edit21", &W::Edit21, "地下室三层 配筋放大系数 外侧"},
    {"Edit22", &W::Edit22, "地下室四层 配筋放大系数 外侧"},
    {"Edit38", &W::Edit38, "地下室一层 配筋放大系数 内侧"},
    {"Edit39", &W::Edit39, "地下室二层 配筋放大系数 内侧"},
    {"Edit40", &W::Edit40, "地下室三层 配筋放大系数 内侧"},
    {"Edit41", &W::Edit41, "地下室四层 配筋放大系数 内侧"},
    {"Edit8", &W::Edit8, "室内外高差z1(mm)"},
    {"Edit9", &W::Edit9, "地下水埋深z2(mm)"},
    {"Edit1", &W::Edit1, "填土的重度γ(kN/m3)"},
    {"Edit2", &W::Edit2, "水的重度γw(kN/m3)"},
    {"Edit3", &W::Edit3, "土的浮重度γ1(kN/m3)"},
    {"Edit4", &W::Edit4, "地面活载PL(kN/m2)"},
    {"Edit35", &W::Edit35, "地面附加恒载PD(kN/m2)"},
    {"Edit29", &W::Edit29, "土压力系数Ka"},
    {"Edit23", &W::Edit23, "钢筋至边距as'(mm)"},
    {"Edit32", &W::Edit32, "裂缝宽度限值(mm)"},
    {"Edit33", &W::Edit33, "最小配筋率pmin%"},
    {"Edit15", &W::Edit15, "保护层厚度c(mm)"},
    {"Edit30", &W::Edit30, "恒载系数γG"},
    {"Edit31", &W::Edit31, "活载系数γQ"},
}};

// A table apart from kEditFields: editLabel and editName do not search it and return "" for these
// members.
const std::array<CodeCheckEdit, 11> kCodeCheckEdits{{
    {"EditPsiQ", &W::EditPsiQ, "准永久值系数 ψq"},
    {"EditGammaGCode", &W::EditGammaGCode, "现行规范恒载分项系数 γG"},
    {"EditGammaQCode", &W::EditGammaQCode, "现行规范活载分项系数 γQ"},
    {"EditK0Code", &W::EditK0Code, "静止土压力系数 K0"},
    {"EditWaterCode", &W::EditWaterCode, "设计水位埋深(mm)"},
    {"EditGamma0Code", &W::EditGamma0Code, "结构重要性系数 γ0"},
    {"EditCoverOutCode", &W::EditCoverOutCode, "迎土面保护层厚度(mm)"},
    {"EditCoverInCode", &W::EditCoverInCode, "背土面保护层厚度(mm)"},
    {"EditHBarsCode", &W::EditHBarsCode, "水平分布筋"},
    {"EditWlimOutCode", &W::EditWlimOutCode, "迎土面裂缝宽度限值(mm)"},
    {"EditWlimInCode", &W::EditWlimInCode, "背土面裂缝宽度限值(mm)"},
}};

// The last number bounds the index: valid values run from 0 to count - 1. ComboBox1 has 4, so
// indices 0 to 3 stand for 1 to 4 storeys.
const std::array<ComboField, 8> kComboFields{{
    {"ComboBox9", &W::ComboBox9, 2},
    {"ComboBox1", &W::ComboBox1, 4},
    {"ComboBox4", &W::ComboBox4, 2},
    {"ComboBox10", &W::ComboBox10, 2},
    {"ComboBox5", &W::ComboBox5, 3},
    {"ComboBox6", &W::ComboBox6, 3},
    {"ComboBox7", &W::ComboBox7, 3},
    {"ComboBox8", &W::ComboBox8, 3},
}};

const char* editLabel(std::string WindowInputs::*member) {
  for (const auto& f : kEditFields) {
    // Pointers to members compare by which member they name, not by the text held, so no
    // WindowInputs object is needed. &W::Edit7 gives "地下室二层 层高".
    if (f.member == member) return f.label;
  }
  // Empty rather than null, so a caller can build a std::string from it.
  return "";
}

const char* editName(std::string WindowInputs::*member) {
  for (const auto& f : kEditFields) {
    if (f.member == member) return f.name;
  }
  return "";
}
