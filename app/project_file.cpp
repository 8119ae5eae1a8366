#include "app/project_file.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "app/project_json.h"

// Written in a fixed key order; read into an ordinary object, whose lookups are logarithmic.
using json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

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

// The current-code check's further inputs, written after those above; then its check box
// "tall_building_code".
constexpr TextKey kCheckTexts[] = {
    {"k0_code", &WindowInputs::EditK0Code},
    {"water_depth_code_mm", &WindowInputs::EditWaterCode},
    {"gamma0_code", &WindowInputs::EditGamma0Code},
    {"cover_out_code_mm", &WindowInputs::EditCoverOutCode},
    {"cover_in_code_mm", &WindowInputs::EditCoverInCode},
    {"h_bars_code", &WindowInputs::EditHBarsCode},
    {"wlim_out_code_mm", &WindowInputs::EditWlimOutCode},
    {"wlim_in_code_mm", &WindowInputs::EditWlimInCode},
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

// Texts of numbers read the same under every locale: "0,317" is taken as "0.317". Texts that are
// not a plain decimal number with one comma are left as they are.
std::string decimalPoint(std::string t) {
  const auto comma = t.find(',');
  if (comma == std::string::npos || t.find_first_of(".,", comma + 1) != std::string::npos || t.find('.') != std::string::npos)
    return t;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') ++digits;
    else if (!(c == ',' || c == ' ' || ((c == '+' || c == '-') && digits == 0) || c == 'e' || c == 'E')) return t;
  }
  if (digits == 0) return t;
  t[comma] = '.';
  return t;
}

// A JSON string may carry "\u0000", which no edit can hold and which would cut every message
// quoting the text short: refused here, with the key.
std::string stringOf(const ReadJson& v, const std::string& key) {
  std::string s = v.get<std::string>();
  if (s.find('\0') != std::string::npos) bad(key, "含有空字符 (\\u0000)，不是有效的文字");
  return s;
}

std::string textOf(const ReadJson& v, const std::string& key) {
  if (v.is_string()) return decimalPoint(stringOf(v, key));
  if (v.is_number()) return v.dump();
  bad(key, "应为文字或数值");
}

// A storey's field: its name is put together only for the message.
template <class Name> std::string textOf(const ReadJson& v, const Name& name, const char* key) {
  if (v.is_string()) return decimalPoint(stringOf(v, name(key)));
  if (v.is_number()) return v.dump();
  bad(name(key), "应为文字或数值");
}

int indexOf(const ReadJson& v, const std::string& key, int lo, int hi) {
  if (!v.is_number_integer()) bad(key, "应为整数");
  const auto i = v.get<long long>();
  if (i < lo || i > hi)
    bad(key, "超出范围 " + std::to_string(lo) + "…" + std::to_string(hi) + "：" + std::to_string(i));
  return static_cast<int>(i);
}

template <std::size_t N>
std::string oneOf(const ReadJson& v, const std::string& key, const std::array<const char*, N>& items) {
  if (!v.is_string()) bad(key, "应为文字");
  const auto s = stringOf(v, key);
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

// Nesting deeper than a project file ever needs is refused before the parser builds it.
void checkNesting(const std::string& text) {
  constexpr int kMostDepth = 32;
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMostDepth) throw CalcError("项目文件格式错误（" + position(text, i) + "）：嵌套过深");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

ReadJson parseProject(const std::string& text) {
  checkNesting(text);
  try {
    return ReadJson::parse(text);
  } catch (const ReadJson::parse_error& e) {
    throw CalcError("项目文件格式错误（" + position(text, e.byte > 0 ? e.byte - 1 : 0) + "）");
  } catch (const ReadJson::exception& e) {
    // A number beyond the range of a double ("1e999"); the library names the token it choked on.
    const std::string what = e.what();
    const auto open = what.find('\''), close = what.rfind('\'');
    const std::string token = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
    const auto at = token.empty() ? std::string::npos : text.find(token);
    throw CalcError("项目文件格式错误（" + (at == std::string::npos ? std::string("数值") : position(text, at)) +
                    "）：数值超出范围" + (token.empty() ? "" : "：" + token));
  }
}

} // namespace

WindowInputs projectFromJson(const std::string& text) {
  const ReadJson j = parseProject(text);
  if (!j.is_object()) throw CalcError("项目文件格式错误：顶层应为对象");
  // One lookup a key: a batch reads thousands of files.
  auto field = [](const ReadJson& o, const char* key) -> const ReadJson* {
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
  };
  if (const ReadJson* f = field(j, "format"); f && *f != kFormat) bad("format", "应为 \"tervalin-wall\"");
  if (const ReadJson* v = field(j, "version")) {
    const int version = indexOf(*v, "version", 1, 1000000);
    if (version > kVersion) bad("version", "是较新版本（" + std::to_string(version) + "），本程序只能读取版本 1");
  }

  WindowInputs in;
  auto idx = [&](const char* key, int& member, int lo, int hi, int offset = 0) {
    if (const ReadJson* v = field(j, key)) member = indexOf(*v, key, lo, hi) - offset;
  };
  idx("wall_type", in.ComboBox9, 0, 1);
  idx("storeys", in.ComboBox1, 1, 4, 1);
  idx("rebar_mode", in.ComboBox4, 0, 1);
  idx("base_fix", in.ComboBox10, 0, 1);
  for (const auto& k : kScalarTexts) {
    const ReadJson* v = field(j, k.key);
    if (!v) continue;
    if (k.member == &WindowInputs::ComboBox2) {
      in.ComboBox2 = oneOf(*v, k.key, kConcreteItems);
    } else if (k.member == &WindowInputs::ComboBox3) {
      in.ComboBox3 = oneOf(*v, k.key, kSteelItems);
    } else {
      in.*k.member = textOf(*v, k.key);
    }
  }
  for (const auto& k : kCheckTexts)
    if (const ReadJson* v = field(j, k.key)) in.*k.member = textOf(*v, k.key);
  if (const ReadJson* v = field(j, "tall_building_code")) {
    if (!v->is_boolean()) bad("tall_building_code", "应为 true 或 false");
    in.CheckTallCode = v->get<bool>();
  }
  if (const ReadJson* st = field(j, "storey")) {
    if (!st->is_array()) bad("storey", "应为数组");
    if (st->size() > 4) bad("storey", "最多 4 层，实际 " + std::to_string(st->size()));
    for (std::size_t i = 0; i < st->size(); ++i) {
      const ReadJson& one = (*st)[i];
      auto at = [i](const char* key) { return "storey[" + std::to_string(i) + "]" + (key ? std::string(".") + key : ""); };
      if (!one.is_object()) bad(at(nullptr), "应为对象");
      for (const auto& k : kStoreyTexts) {
        if (const ReadJson* v = field(one, k.key)) in.*(*k.members)[i] = textOf(*v, at, k.key);
      }
      if (const ReadJson* v = field(one, "top_fix")) in.*kTopFixCombos[i] = indexOf(*v, at("top_fix"), 0, 2);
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
  for (const auto& k : kCheckTexts)
    j[k.key] = in.*k.member;
  j["tall_building_code"] = in.CheckTallCode;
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
  // Far above any real project file (a few KiB); refused before anything is parsed.
  constexpr std::uintmax_t kMostBytes = 1u << 20;
  const std::string text = readFileText(file, kMostBytes);
  try {
    return projectFromJson(text);
  } catch (const CalcError& e) {
    throw CalcError(platform::pathToUtf8(file.filename()) + "：" + e.what(), e.control());
  }
}

void saveProject(const std::filesystem::path& file, const WindowInputs& inputs) {
  writeFileAtomic(file, projectToJson(inputs));
}

nlohmann::json parseProjectText(const std::string& text) { return parseProject(text); }
