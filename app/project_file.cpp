#include "app/project_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "app/project_json.h"
#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"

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
    {"z1_mm", &WindowInputs::Edit8},
    {"z2_mm", &WindowInputs::Edit9},
    {"gamma", &WindowInputs::Edit1},
    {"gamma_w", &WindowInputs::Edit2},
    {"gamma1", &WindowInputs::Edit3},
    {"pl", &WindowInputs::Edit4},
    {"pd", &WindowInputs::Edit35},
    {"ka", &WindowInputs::Edit29},
    {"concrete", &WindowInputs::ComboBox2},
    {"steel", &WindowInputs::ComboBox3},
    {"as_mm", &WindowInputs::Edit23},
    {"cover_mm", &WindowInputs::Edit15},
    {"wlim_mm", &WindowInputs::Edit32},
    {"pmin_percent", &WindowInputs::Edit33},
    {"gamma_g", &WindowInputs::Edit30},
    {"gamma_q", &WindowInputs::Edit31},
    {"psi_q", &WindowInputs::EditPsiQ},
    {"gamma_g_code", &WindowInputs::EditGammaGCode},
    {"gamma_q_code", &WindowInputs::EditGammaQCode},
    {"title_project", &WindowInputs::EditProjectName},
    {"title_member", &WindowInputs::EditMemberId},
    {"title_designer", &WindowInputs::EditDesigner},
    {"title_checker", &WindowInputs::EditChecker},
    {"title_approver", &WindowInputs::EditApprover},
    {"title_date", &WindowInputs::EditDate},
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

[[noreturn]] void bad(std::string_view key, const std::string& what) {
  throw CalcError("项目文件中 \"" + std::string(key) + "\" " + what);
}

// Texts of numbers read the same under every locale: "0,317" is taken as "0.317". Texts that are
// not a plain decimal number with one comma are left as they are.
std::string decimalPoint(std::string t) {
  const auto comma = t.find(',');
  if (comma == std::string::npos || t.find_first_of(".,", comma + 1) != std::string::npos ||
      t.find('.') != std::string::npos)
    return t;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9')
      ++digits;
    else if (!(c == ',' || c == ' ' || ((c == '+' || c == '-') && digits == 0) || c == 'e' || c == 'E'))
      return t;
  }
  if (digits == 0) return t;
  t[comma] = '.';
  return t;
}

// A JSON string may carry "\u0000", which no edit can hold and which would cut every message
// quoting the text short: refused here, with the key.
template <class J> std::string stringOf(const J& v, std::string_view key) {
  std::string s = v.template get<std::string>();
  if constexpr (!requires { J::kStringsHoldNoNul; }) {
    if (s.find('\0') != std::string::npos) bad(key, "含有空字符 (\\u0000)，不是有效的文字");
  }
  return s;
}

// Keys come as views: a batch reads forty a file, and a key becomes a string only for a message.
template <class J> std::string textOf(const J& v, std::string_view key) {
  if (v.is_string()) return decimalPoint(stringOf(v, key));
  if (v.is_number()) return v.dump();
  bad(key, "应为文字或数值");
}

// A storey's field: its name is put together only for the message.
template <class J, class Name> std::string textOf(const J& v, const Name& name, const char* key) {
  if (v.is_string()) {
    std::string s = v.template get<std::string>();
    if constexpr (!requires { J::kStringsHoldNoNul; }) {
      if (s.find('\0') != std::string::npos) bad(name(key), "含有空字符 (\\u0000)，不是有效的文字");
    }
    return decimalPoint(std::move(s));
  }
  if (v.is_number()) return v.dump();
  bad(name(key), "应为文字或数值");
}

template <class J> int indexOf(const J& v, std::string_view key, int lo, int hi) {
  if (!v.is_number_integer()) bad(key, "应为整数");
  const auto i = v.template get<long long>();
  if (i < lo || i > hi)
    bad(key, "超出范围 " + std::to_string(lo) + "…" + std::to_string(hi) + "：" + std::to_string(i));
  return static_cast<int>(i);
}

template <class J, std::size_t N>
std::string oneOf(const J& v, std::string_view key, const std::array<const char*, N>& items) {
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
constexpr int kMostDepth = 32;

void checkNesting(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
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

// The project file as this program and most editors write it, read without a general DOM: a
// batch reads thousands. Strings without escapes, whole numbers of at most 18 digits, no key
// twice. Anything else (escapes, fractions, a byte-order mark, bad UTF-8, malformed JSON) is
// none, and the general parser reads the file: its values and messages are the file's.
//
// Every value is a node in one array, a container's items linked through `next_`: one allocation
// a file. A node is read through the same few calls as the general parser's values.
class LiteJson {
public:
  // The nodes of one text; the first is the top value.
  class Doc {
  public:
    const LiteJson& root() const { return nodes_.front(); }

  private:
    friend class LiteJson;
    std::vector<LiteJson> nodes_;
  };

  static std::optional<Doc> parse(std::string_view text) {
    Doc d;
    // A wall's file is about 20 bytes a value.
    d.nodes_.reserve(text.size() / 16 + 8);
    std::size_t i = 0;
    skipSpace(text, i);
    if (!read(d.nodes_, text, i, 0)) return std::nullopt;
    skipSpace(text, i);
    if (i != text.size()) return std::nullopt;
    for (LiteJson& n : d.nodes_)
      n.all_ = d.nodes_.data();
    return std::optional<Doc>(std::move(d)); // moved: the nodes stay where all_ points
  }

  bool is_object() const { return kind_ == Kind::Object; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_number() const { return kind_ == Kind::Integer; }
  bool is_number_integer() const { return kind_ == Kind::Integer; }
  bool is_boolean() const { return kind_ == Kind::Boolean; }
  std::size_t size() const { return count_; }
  const LiteJson& operator[](std::size_t i) const {
    std::uint32_t k = first_;
    while (i-- > 0)
      k = all_[k].next_;
    return all_[k];
  }
  std::string dump() const { return std::to_string(integer_); }
  template <class T> T get() const {
    if constexpr (std::is_same_v<T, std::string>) {
      return std::string(text_);
    } else if constexpr (std::is_same_v<T, bool>) {
      return integer_ != 0;
    } else {
      return static_cast<T>(integer_);
    }
  }
  const LiteJson* member(std::string_view key) const {
    // Asked in the order the file is written in: the search starts after the last key found.
    if (count_ == 0) return nullptr;
    std::uint32_t k = hint_ != kNone ? hint_ : first_;
    for (std::uint32_t step = 0; step < count_; ++step) {
      const LiteJson& n = all_[k];
      if (n.key_ == key) {
        hint_ = n.next_ != kNone ? n.next_ : first_;
        return &n;
      }
      k = n.next_ != kNone ? n.next_ : first_;
    }
    return nullptr;
  }
  bool operator!=(const char* s) const { return kind_ != Kind::String || text_ != s; }
  // A string read by this reader holds no control character, so no NUL either.
  static constexpr bool kStringsHoldNoNul = true;

  // The scanning steps, shared with directInputs.
  enum class Kind : std::uint8_t { Null, Boolean, Integer, String, Array, Object };
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // The scans work on a local index: a char read may alias the caller's, which would be reloaded
  // at every byte.
  static void skipSpace(std::string_view t, std::size_t& i) {
    // Most calls stand on a token already: that is decided inline.
    if (i < t.size() && static_cast<unsigned char>(t[i]) > ' ') return;
    skipSpaceRun(t, i);
  }
  static void skipSpaceRun(std::string_view t, std::size_t& i) {
    std::size_t k = i;
    const char* p = t.data();
    const std::size_t n = t.size();
    while (k < n && p[k] <= ' ' && (p[k] == ' ' || p[k] == '\n' || p[k] == '\r' || p[k] == '\t'))
      ++k;
    i = k;
  }

  // Well-formed UTF-8 of one character starting at t[i] (>= 0x80); advances past it.
  static bool utf8(std::string_view t, std::size_t& i) {
    const auto b = [&](std::size_t k) {
      return i + k < t.size() ? unsigned{static_cast<unsigned char>(t[i + k])} : 0u;
    };
    const unsigned c = b(0);
    auto cont = [&](std::size_t k, unsigned lo, unsigned hi) { return b(k) >= lo && b(k) <= hi; };
    std::size_t n = 0;
    if (c >= 0xC2 && c <= 0xDF)
      n = cont(1, 0x80, 0xBF) ? 2 : 0;
    else if (c == 0xE0)
      n = cont(1, 0xA0, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
      n = cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
    else if (c == 0xED)
      n = cont(1, 0x80, 0x9F) && cont(2, 0x80, 0xBF) ? 3 : 0;
    else if (c == 0xF0)
      n = cont(1, 0x90, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    else if (c >= 0xF1 && c <= 0xF3)
      n = cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    else if (c == 0xF4)
      n = cont(1, 0x80, 0x8F) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    i += n;
    return n != 0;
  }

  static bool string(std::string_view t, std::size_t& at, std::string_view& out) {
    if (at >= t.size() || t[at] != '"') return false;
    std::size_t i = at + 1;
    const std::size_t start = i;
    const std::size_t n = t.size();
    // Eight bytes at a time while none of them is a quote, a backslash, a control character or
    // the start of a multi-byte character; the first that is, is found at its exact place.
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    auto zeroByte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, t.data() + i, 8);
      const std::uint64_t special =
          zeroByte(w ^ (ones * '"')) | zeroByte(w ^ (ones * '\\')) | ((w - ones * 0x20) & ~w & highs) | (w & highs);
      if (special == 0) {
        i += 8;
        continue;
      }
      // The lowest flagged byte is a true one (a borrow only flags bytes above it); little-endian.
      i += static_cast<std::size_t>(std::countr_zero(special)) / 8;
      break;
    }
    while (i < n) {
      const auto c = static_cast<unsigned char>(t[i]);
      if (c == '"') {
        out = t.substr(start, i - start);
        at = i + 1;
        return true;
      }
      if (c < 0x20 || c == '\\') return false;
      if (c < 0x80) {
        ++i;
      } else if (!utf8(t, i)) {
        return false;
      }
    }
    return false;
  }

  // An integer: optional minus, no leading zero, at most 18 digits, nothing after it that makes a
  // fraction.
  static bool integer(std::string_view t, std::size_t& i, long long& out) {
    std::size_t k = i;
    const bool minus = k < t.size() && t[k] == '-';
    if (minus) ++k;
    const std::size_t first = k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9')
      ++k;
    const std::size_t digits = k - first;
    if (digits == 0 || digits > 18 || (t[first] == '0' && (digits > 1 || minus))) return false;
    if (k < t.size() && (t[k] == '.' || t[k] == 'e' || t[k] == 'E')) return false;
    long long v = 0;
    for (std::size_t d = first; d < k; ++d)
      v = v * 10 + (t[d] - '0');
    out = minus ? -v : v;
    i = k;
    return true;
  }

private:
  // The value at t[i] as a new node, its items after it. `depth`: containers around it; past the
  // depth checkNesting allows, none.
  static bool read(std::vector<LiteJson>& nodes, std::string_view t, std::size_t& i, int depth) {
    if (i >= t.size()) return false;
    const std::size_t self = nodes.size();
    nodes.emplace_back();
    const char c = t[i];
    if (c == '"') {
      nodes[self].kind_ = Kind::String;
      return string(t, i, nodes[self].text_);
    }
    if (c == '{' || c == '[') {
      if (++depth > kMostDepth) return false;
      const bool object = c == '{';
      nodes[self].kind_ = object ? Kind::Object : Kind::Array;
      ++i;
      skipSpace(t, i);
      if (i < t.size() && t[i] == (object ? '}' : ']')) {
        ++i;
        return true;
      }
      std::uint64_t sieve = 0;
      std::uint32_t last = kNone;
      while (true) {
        std::string_view key;
        if (object) {
          if (!string(t, i, key) || seenBefore(nodes, self, key, sieve)) return false;
          skipSpace(t, i);
          if (i >= t.size() || t[i] != ':') return false;
          ++i;
          skipSpace(t, i);
        }
        const auto item = static_cast<std::uint32_t>(nodes.size());
        if (!read(nodes, t, i, depth)) return false;
        nodes[item].key_ = key;
        if (last == kNone)
          nodes[self].first_ = item;
        else
          nodes[last].next_ = item;
        last = item;
        ++nodes[self].count_;
        skipSpace(t, i);
        if (i >= t.size()) return false;
        if (t[i] == ',') {
          ++i;
          skipSpace(t, i);
          continue;
        }
        if (t[i] != (object ? '}' : ']')) return false;
        ++i;
        return true;
      }
    }
    if (c == 't' || c == 'f' || c == 'n') {
      for (const auto& [word, kind, value] : {std::tuple{std::string_view("true"), Kind::Boolean, 1},
                                              std::tuple{std::string_view("false"), Kind::Boolean, 0},
                                              std::tuple{std::string_view("null"), Kind::Null, 0}}) {
        if (t.substr(i, word.size()) == word) {
          nodes[self].kind_ = kind;
          nodes[self].integer_ = value;
          i += word.size();
          return true;
        }
      }
      return false;
    }
    nodes[self].kind_ = Kind::Integer;
    return integer(t, i, nodes[self].integer_);
  }

  // Whether the object at `self` already has `key`: its keys are looked through only when a
  // 64-bit sieve of their lengths and end characters says it might be there.
  static bool seenBefore(const std::vector<LiteJson>& nodes, std::size_t self, std::string_view key,
                         std::uint64_t& sieve) {
    const auto bit =
        std::uint64_t{1} << ((key.size() * 7 + (key.empty() ? 0u : static_cast<unsigned char>(key.back()))) % 64);
    const bool maybe = (sieve & bit) != 0;
    sieve |= bit;
    if (!maybe) return false;
    for (std::uint32_t k = nodes[self].first_; k != kNone; k = nodes[k].next_)
      if (nodes[k].key_ == key) return true;
    return false;
  }

  Kind kind_ = Kind::Null;
  std::uint32_t count_ = 0;                    // items of an array or object
  std::uint32_t first_ = kNone, next_ = kNone; // the first item; the next item of the same container
  mutable std::uint32_t hint_ = kNone;         // where the next member search starts
  long long integer_ = 0;
  std::string_view text_, key_;   // a string's text; the key of an object's member
  const LiteJson* all_ = nullptr; // the document's nodes
};

} // namespace

namespace {

const ReadJson* field(const ReadJson& o, const char* key) {
  const auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}
const LiteJson* field(const LiteJson& o, const char* key) { return o.member(key); }

// The window's inputs from a parsed file, either kind.
template <class J> WindowInputs inputsFrom(const J& j) {
  if (!j.is_object()) throw CalcError("项目文件格式错误：顶层应为对象");
  if (const J* f = field(j, "format"); f && *f != kFormat) bad("format", "应为 \"tervalin-wall\"");
  if (const J* v = field(j, "version")) {
    const int version = indexOf(*v, "version", 1, 1000000);
    if (version > kVersion) bad("version", "是较新版本（" + std::to_string(version) + "），本程序只能读取版本 1");
  }

  WindowInputs in;
  auto idx = [&](const char* key, int& member, int lo, int hi, int offset = 0) {
    if (const J* v = field(j, key)) member = indexOf(*v, key, lo, hi) - offset;
  };
  idx("wall_type", in.ComboBox9, 0, 1);
  idx("storeys", in.ComboBox1, 1, 4, 1);
  idx("rebar_mode", in.ComboBox4, 0, 1);
  idx("base_fix", in.ComboBox10, 0, 1);
  for (const auto& k : kScalarTexts) {
    const J* v = field(j, k.key);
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
    if (const J* v = field(j, k.key)) in.*k.member = textOf(*v, k.key);
  if (const J* v = field(j, "tall_building_code")) {
    if (!v->is_boolean()) bad("tall_building_code", "应为 true 或 false");
    in.CheckTallCode = v->template get<bool>();
  }
  if (const J* st = field(j, "storey")) {
    if (!st->is_array()) bad("storey", "应为数组");
    if (st->size() > 4) bad("storey", "最多 4 层，实际 " + std::to_string(st->size()));
    for (std::size_t i = 0; i < st->size(); ++i) {
      const J& one = (*st)[i];
      auto at = [i](const char* key) {
        return "storey[" + std::to_string(i) + "]" + (key ? std::string(".") + key : "");
      };
      if (!one.is_object()) bad(at(nullptr), "应为对象");
      for (const auto& k : kStoreyTexts) {
        if (const J* v = field(one, k.key)) in.*(*k.members)[i] = textOf(*v, at, k.key);
      }
      if (const J* v = field(one, "top_fix")) in.*kTopFixCombos[i] = indexOf(*v, at("top_fix"), 0, 2);
    }
  }
  return in;
}

// out = the n characters at p, which lie outside out. A value is a few characters, mostly within
// the room its default text left: copied in place, without the general assignment's checks.
void setText(std::string& out, const char* p, std::size_t n) {
  if (n > out.capacity()) {
    out.assign(p, n);
    return;
  }
  out.resize(n);
  std::copy_n(p, n, out.data());
}

// A file of one wall as this program writes it, read straight into `in` (default inputs on entry):
// every key one of ours, none twice, each value of its kind and in range, so that inputsFrom would
// take it without a word. Anything else (another key, "name" or "walls" among them, or a value a
// message would be about) is false, and LiteJson and inputsFrom read the file and say what is
// wrong, in their order.
bool directInputs(std::string_view t, WindowInputs& in) {
  using L = LiteJson;
  enum class Kind : std::uint8_t { Format, Version, Index, Text, Concrete, Steel, Tall, Storey };
  struct Key {
    std::string_view name;
    Kind kind;
    std::string WindowInputs::*text = nullptr;
    int WindowInputs::*index = nullptr;
    int lo = 0, hi = 0, offset = 0;
  };
  static const std::vector<Key> keys = [] {
    std::vector<Key> k{{"format", Kind::Format},
                       {"version", Kind::Version},
                       {"wall_type", Kind::Index, nullptr, &WindowInputs::ComboBox9, 0, 1},
                       {"storeys", Kind::Index, nullptr, &WindowInputs::ComboBox1, 1, 4, 1},
                       {"rebar_mode", Kind::Index, nullptr, &WindowInputs::ComboBox4, 0, 1},
                       {"base_fix", Kind::Index, nullptr, &WindowInputs::ComboBox10, 0, 1}};
    for (const auto& s : kScalarTexts) {
      const Kind kind = s.member == &WindowInputs::ComboBox2   ? Kind::Concrete
                        : s.member == &WindowInputs::ComboBox3 ? Kind::Steel
                                                               : Kind::Text;
      k.push_back({s.key, kind, s.member});
    }
    for (const auto& c : kCheckTexts)
      k.push_back({c.key, Kind::Text, c.member});
    k.push_back({"tall_building_code", Kind::Tall});
    k.push_back({"storey", Kind::Storey});
    return k;
  }();
  static_assert(sizeof(std::uint64_t) * 8 >= 6 + std::size(kScalarTexts) + std::size(kCheckTexts) + 2);

  std::size_t i = 0;
  auto skip = [&] { L::skipSpace(t, i); };
  auto at = [&](char c) { return i < t.size() && t[i] == c; };
  // Which bytes end a plain value: a quote, a backslash, a comma, a control or a non-ASCII byte.
  static constexpr auto stops = [] {
    std::array<bool, 256> s{};
    for (unsigned c = 0; c < 256; ++c)
      s[c] = c == '"' || c == '\\' || c == ',' || c < 0x20 || c >= 0x80;
    return s;
  }();
  // Most values are a string of a few ASCII characters with no comma: taken as they stand.
  auto plain = [&](std::string& out) {
    if (!at('"')) return false;
    std::size_t k = i + 1;
    while (k < t.size() && !stops[static_cast<unsigned char>(t[k])])
      ++k;
    if (k >= t.size() || t[k] != '"') return false;
    setText(out, t.data() + i + 1, k - i - 1);
    i = k + 1;
    return true;
  };
  // A choice's index is one digit: taken as it stands when in range, else read as any integer.
  auto digit = [&](const Key& key) {
    if (t.size() - i < 2) return false;
    const char c = t[i], next = t[i + 1];
    if (c < '0' || c > '9' || (next >= '0' && next <= '9') || next == '.' || next == 'e' || next == 'E') return false;
    const int v = c - '0';
    if (v < key.lo || v > key.hi) return false;
    in.*key.index = v - key.offset;
    ++i;
    return true;
  };
  // A string (its text as textOf gives it) or an integer (its digits).
  auto text = [&](std::string& out) {
    if (plain(out)) return true;
    if (at('"')) {
      std::string_view s;
      if (!L::string(t, i, s)) return false;
      if (std::find(s.begin(), s.end(), ',') == s.end())
        out.assign(s); // decimalPoint leaves a text without a comma as it is
      else
        out = decimalPoint(std::string(s));
      return true;
    }
    long long v = 0;
    if (!L::integer(t, i, v)) return false;
    out = std::to_string(v);
    return true;
  };
  auto index = [&](long long lo, long long hi, long long& v) { return L::integer(t, i, v) && v >= lo && v <= hi; };
  // The items of a list between `open` and `close`, each read by `item()` with the scan at it;
  // false for anything but a well-formed list whose every item `item` takes.
  auto list = [&](char open, char close, auto&& item) {
    if (!at(open)) return false;
    ++i;
    skip();
    if (at(close)) {
      ++i;
      return true;
    }
    while (true) {
      if (!item()) return false;
      skip();
      if (at(',')) {
        ++i;
        skip();
        continue;
      }
      if (!at(close)) return false;
      ++i;
      return true;
    }
  };
  // An object's members, each handed to `member` with the scan at its value.
  auto members = [&](auto&& member) {
    return list('{', '}', [&] {
      std::string_view key;
      if (!L::string(t, i, key)) return false;
      skip();
      if (!at(':')) return false;
      ++i;
      skip();
      return member(key);
    });
  };

  std::uint64_t seen = 0;
  std::size_t hint = 0;
  static const auto storeyKeys = [] {
    std::array<std::string_view, std::size(kStoreyTexts) + 1> k;
    for (std::size_t n = 0; n < std::size(kStoreyTexts); ++n)
      k[n] = kStoreyTexts[n].key;
    k.back() = "top_fix";
    return k;
  }();
  constexpr std::size_t kTopFix = std::size(kStoreyTexts);
  // The value of storey s's key k, the scan at it.
  auto storeyValue = [&](std::size_t k, std::size_t s) {
    if (k != kTopFix) return text(in.*(*kStoreyTexts[k].members)[s]);
    long long v = 0;
    if (!index(0, 2, v)) return false;
    in.*kTopFixCombos[s] = static_cast<int>(v);
    return true;
  };
  auto storey = [&](std::size_t s) {
    std::uint32_t seenHere = 0;
    return members([&](std::string_view key) {
      for (std::size_t k = 0; k < storeyKeys.size(); ++k) {
        if (key != storeyKeys[k]) continue;
        if ((seenHere & (1u << k)) != 0) return false;
        seenHere |= 1u << k;
        return storeyValue(k, s);
      }
      return false;
    });
  };
  // The value of a top-level key, the scan at it.
  auto value = [&](const Key& key) {
    long long v = 0;
    std::string_view s;
    switch (key.kind) {
    case Kind::Format:
      return L::string(t, i, s) && s == kFormat;
    case Kind::Version:
      return index(1, kVersion, v);
    case Kind::Index:
      if (!index(key.lo, key.hi, v)) return false;
      in.*key.index = static_cast<int>(v - key.offset);
      return true;
    case Kind::Text:
      return text(in.*key.text);
    case Kind::Concrete:
    case Kind::Steel: {
      if (!at('"') || !L::string(t, i, s)) return false;
      const auto& items = key.kind == Kind::Concrete ? std::span<const char* const>(kConcreteItems)
                                                     : std::span<const char* const>(kSteelItems);
      if (std::find(items.begin(), items.end(), s) == items.end()) return false;
      in.*key.text = std::string(s);
      return true;
    }
    case Kind::Tall:
      for (const auto& [word, value] :
           {std::pair{std::string_view("true"), true}, {std::string_view("false"), false}}) {
        if (t.substr(i, word.size()) == word) {
          i += word.size();
          in.CheckTallCode = value;
          return true;
        }
      }
      return false;
    case Kind::Storey: {
      std::size_t n = 0;
      return list('[', ']', [&] { return n < 4 && storey(n++); });
    }
    }
    return false;
  };
  auto member = [&](std::string_view name) {
    // Asked in the order the file is written in: the search starts after the last key found.
    std::size_t k = hint;
    for (std::size_t step = 0; step < keys.size() && keys[k].name != name; ++step)
      k = k + 1 < keys.size() ? k + 1 : 0;
    if (keys[k].name != name || (seen & (std::uint64_t{1} << k)) != 0) return false;
    seen |= std::uint64_t{1} << k;
    hint = k + 1 < keys.size() ? k + 1 : 0;
    return value(keys[k]);
  };

  // The layout projectToJson writes: the text between two values is known, so it is compared,
  // not scanned, and each value is read by its key's record, a storey's too. A file laid out any
  // other way is read key by key below.
  struct Piece {
    std::string lead; // the text before the value: punctuation, indent, key
    Key key;
  };
  static const auto layout = [] {
    std::vector<Piece> p;
    auto text = [](std::initializer_list<std::string_view> parts) {
      std::string out;
      for (std::string_view part : parts)
        out.append(part);
      return out;
    };
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string lead = text({k == 0 ? "{\n  \"" : ",\n  \"", keys[k].name, "\": "});
      if (keys[k].kind != Kind::Storey) {
        p.push_back({lead, keys[k]});
        continue;
      }
      for (std::size_t s = 0; s < 4; ++s)
        for (std::size_t n = 0; n < storeyKeys.size(); ++n) {
          const std::string_view before = n > 0    ? ",\n      \""
                                          : s == 0 ? "[\n    {\n      \""
                                                   : "\n    },\n    {\n      \"";
          const Key key = n == kTopFix ? Key{storeyKeys[n], Kind::Index, nullptr, kTopFixCombos[s], 0, 2}
                                       : Key{storeyKeys[n], Kind::Text, (*kStoreyTexts[n].members)[s]};
          p.push_back({text({n == 0 && s == 0 ? std::string_view(lead) : "", before, storeyKeys[n], "\": "}), key});
        }
    }
    return p;
  }();
  const bool written = [&] {
    for (const Piece& p : layout) {
      if (t.size() - i < p.lead.size() || std::memcmp(t.data() + i, p.lead.data(), p.lead.size()) != 0) return false;
      i += p.lead.size();
      if (p.key.kind == Kind::Text && plain(in.*p.key.text)) continue;
      if (p.key.kind == Kind::Index && digit(p.key)) continue;
      if (!value(p.key)) return false;
    }
    const std::string_view rest = t.substr(i);
    return rest == "\n    }\n  ]\n}\n" || rest == "\n    }\n  ]\n}";
  }();
  if (written) return true;
  in = WindowInputs{};
  i = 0;
  skip();
  if (!members(member)) return false;
  skip();
  return i == t.size();
}

} // namespace

WindowInputs projectFromJson(const std::string& text) {
  WindowInputs in;
  if (directInputs(text, in)) return in;
  if (const std::optional<LiteJson::Doc> lite = LiteJson::parse(text)) return inputsFrom(lite->root());
  return inputsFrom(parseProject(text));
}

bool plainProjectFromJson(const std::string& text, WindowInputs& into) {
  if (directInputs(text, into)) return true;
  const std::optional<LiteJson::Doc> lite = LiteJson::parse(text);
  if (!lite) return false;
  const LiteJson& top = lite->root();
  if (!top.is_object() || top.member("walls") != nullptr || top.member("name") != nullptr) return false;
  into = inputsFrom(top);
  return true;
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
