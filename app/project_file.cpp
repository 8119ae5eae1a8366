#include "app/project_file.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "base/calc_error.h"
#include "base/textfile.h"

using json = nlohmann::ordered_json;

namespace {

constexpr const char* kFormat = "tervalin-wall";
constexpr int kVersion = 1;

// Keys of the per-storey and scalar edits, in the order they are written.
struct TextKey {
  const char* key;
  std::string WindowInputs::*member;
};
constexpr TextKey kScalarTexts[] = {
    {"z1_mm", &WindowInputs::Edit8},        {"z2_mm", &WindowInputs::Edit9},
    {"gamma", &WindowInputs::Edit1},        {"gamma_w", &WindowInputs::Edit2},
    {"gamma1", &WindowInputs::Edit3},       {"pl", &WindowInputs::Edit4},
    {"pd", &WindowInputs::Edit35},          {"ka", &WindowInputs::Edit29},
    {"concrete", &WindowInputs::ComboBox2}, {"steel", &WindowInputs::ComboBox3},
    {"as_mm", &WindowInputs::Edit23},       {"cover_mm", &WindowInputs::Edit15},
    {"wlim_mm", &WindowInputs::Edit32},     {"pmin_percent", &WindowInputs::Edit33},
    {"gamma_g", &WindowInputs::Edit30},     {"gamma_q", &WindowInputs::Edit31},
    {"psi_q", &WindowInputs::EditPsiQ},     {"gamma_g_code", &WindowInputs::EditGammaGCode},
    {"gamma_q_code", &WindowInputs::EditGammaQCode},
    {"title_project", &WindowInputs::EditProjectName}, {"title_member", &WindowInputs::EditMemberId},
    {"title_designer", &WindowInputs::EditDesigner},   {"title_checker", &WindowInputs::EditChecker},
    {"title_approver", &WindowInputs::EditApprover},   {"title_date", &WindowInputs::EditDate},
};

struct StoreyKeys {
  const char* key;
  const std::array<std::string WindowInputs::*, 4>* members;
};
const StoreyKeys kStoreyTexts[] = {
    {"h_mm", &kHeightEdits},      {"t_mm", &kThicknessEdits},    {"k_out", &kOuterFactorEdits},
    {"k_in", &kInnerFactorEdits}, {"bars_out", &kOuterBarEdits}, {"bars_in", &kInnerBarEdits},
};

[[noreturn]] void bad(const std::string& key, const std::string& what) {
  throw CalcError("项目文件中 \"" + key + "\" " + what);
}

std::string textOf(const json& v, const std::string& key) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return v.dump();
  bad(key, "应为文字或数值");
}

int indexOf(const json& v, const std::string& key, int lo, int hi) {
  if (!v.is_number_integer()) bad(key, "应为整数");
  const auto i = v.get<long long>();
  if (i < lo || i > hi)
    bad(key, "超出范围 " + std::to_string(lo) + "…" + std::to_string(hi) + "：" + std::to_string(i));
  return static_cast<int>(i);
}

template <std::size_t N>
std::string oneOf(const json& v, const std::string& key, const std::array<const char*, N>& items) {
  if (!v.is_string()) bad(key, "应为文字");
  const auto s = v.get<std::string>();
  for (const char* item : items) {
    if (s == item) return s;
  }
  bad(key, "不是可选的等级：" + s);
}

// Line and column (1-based) of a byte offset, for parse errors.
std::string position(const std::string& text, std::size_t byte) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++col;
    }
  }
  return "第 " + std::to_string(line) + " 行第 " + std::to_string(col) + " 列";
}

} // namespace

WindowInputs projectFromJson(const std::string& text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    throw CalcError("项目文件格式错误（" + position(text, e.byte > 0 ? e.byte - 1 : 0) + "）");
  } catch (const json::out_of_range&) {
    // The parser's own error for a number beyond the double range ("1e999").
    throw CalcError("项目文件格式错误：数值超出范围");
  }
  if (!j.is_object()) throw CalcError("项目文件格式错误：顶层应为对象");
  if (j.contains("format") && j["format"] != kFormat) bad("format", "应为 \"tervalin-wall\"");
  if (j.contains("version")) {
    const int v = indexOf(j["version"], "version", 1, 1000000);
    if (v > kVersion) bad("version", "是较新版本（" + std::to_string(v) + "），本程序只能读取版本 1");
  }

  WindowInputs in;
  auto idx = [&j](const char* key, int& member, int lo, int hi, int offset = 0) {
    if (j.contains(key)) member = indexOf(j[key], key, lo, hi) - offset;
  };
  idx("wall_type", in.ComboBox9, 0, 1);
  idx("storeys", in.ComboBox1, 1, 4, 1);
  idx("rebar_mode", in.ComboBox4, 0, 1);
  idx("base_fix", in.ComboBox10, 0, 1);
  for (const auto& k : kScalarTexts) {
    if (!j.contains(k.key)) continue;
    if (k.member == &WindowInputs::ComboBox2) {
      in.ComboBox2 = oneOf(j[k.key], k.key, kConcreteItems);
    } else if (k.member == &WindowInputs::ComboBox3) {
      in.ComboBox3 = oneOf(j[k.key], k.key, kSteelItems);
    } else {
      in.*k.member = textOf(j[k.key], k.key);
    }
  }
  if (j.contains("storey")) {
    const json& st = j["storey"];
    if (!st.is_array()) bad("storey", "应为数组");
    if (st.size() > 4) bad("storey", "最多 4 层，实际 " + std::to_string(st.size()));
    for (std::size_t i = 0; i < st.size(); ++i) {
      const std::string at = "storey[" + std::to_string(i) + "]";
      if (!st[i].is_object()) bad(at, "应为对象");
      for (const auto& k : kStoreyTexts) {
        if (st[i].contains(k.key)) in.*(*k.members)[i] = textOf(st[i][k.key], at + "." + k.key);
      }
      if (st[i].contains("top_fix")) {
        in.*kTopFixCombos[i] = indexOf(st[i]["top_fix"], at + ".top_fix", 0, 2);
      }
    }
  }
  return in;
}

std::string projectToJson(const WindowInputs& in) {
  json j = json::object();
  j["format"] = kFormat;
  j["version"] = kVersion;
  j["wall_type"] = in.ComboBox9;
  j["storeys"] = in.ComboBox1 + 1;
  j["rebar_mode"] = in.ComboBox4;
  j["base_fix"] = in.ComboBox10;
  for (const auto& k : kScalarTexts)
    j[k.key] = in.*k.member;
  json st = json::array();
  for (std::size_t i = 0; i < 4; ++i) {
    json s = json::object();
    for (const auto& k : kStoreyTexts)
      s[k.key] = in.*(*k.members)[i];
    s["top_fix"] = in.*kTopFixCombos[i];
    st.push_back(std::move(s));
  }
  j["storey"] = std::move(st);
  return j.dump(2) + "\n";
}

WindowInputs loadProject(const std::filesystem::path& file) {
  std::ifstream f(file, std::ios::binary);
  if (!f) throw CalcError("无法打开项目文件 " + file.string());
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  try {
    return projectFromJson(text);
  } catch (const CalcError& e) {
    throw CalcError(file.filename().string() + "：" + e.what());
  }
}

void saveProject(const std::filesystem::path& file, const WindowInputs& inputs) {
  writeFileAtomic(file, projectToJson(inputs));
}
