#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/project_file.h"
#include "base/calc_error.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;

TEST(ProjectFile, RoundTripKeepsEveryInput) {
  WindowInputs in;
  in.ComboBox9 = 1;
  in.ComboBox1 = 1;
  in.ComboBox4 = 1;
  in.ComboBox10 = 0;
  in.Edit13 = "3600";
  in.ComboBox7 = 2;
  in.Edit24 = "d16@150";
  in.Edit29 = "0.33";
  in.ComboBox2 = "C35";
  in.ComboBox3 = "HRB500";
  in.Edit31 = "1.5";
  in.EditPsiQ = "0.6";
  in.EditGammaQCode = "1.4";
  in.EditK0Code = "0.45";
  in.EditWaterCode = "2500";
  in.EditCoverInCode = "25";
  in.EditHBarsCode = "d14@150";
  in.CheckTallCode = true;
  const WindowInputs back = projectFromJson(projectToJson(in));
  EXPECT_EQ(back, in);
  EXPECT_EQ(projectToJson(back), projectToJson(in));
  EXPECT_EQ(back.ComboBox1, 1);
  EXPECT_EQ(back.Edit13, "3600");
  EXPECT_EQ(back.ComboBox7, 2);
  EXPECT_EQ(back.ComboBox3, "HRB500");
  EXPECT_EQ(back.EditPsiQ, "0.6");
  EXPECT_EQ(back.EditGammaQCode, "1.4");
}

TEST(ProjectFile, MissingKeysTakeDefaultsAndNumbersAreAccepted) {
  const WindowInputs in = projectFromJson(R"({"storeys": 2, "z1_mm": 700, "ka": 0.3,
      "storey": [{"h_mm": 3600}]})");
  EXPECT_EQ(in.ComboBox1, 1);
  EXPECT_EQ(in.Edit8, "700");
  EXPECT_EQ(in.Edit29, "0.3");
  EXPECT_EQ(in.Edit5, "3600");
  EXPECT_EQ(in.Edit7, "4000");
  EXPECT_EQ(in.Edit30, "1.35");
  // Files written before the current-code check lack its keys.
  EXPECT_EQ(in.EditPsiQ, "0.5");
  EXPECT_EQ(in.EditGammaGCode, "1.3");
  EXPECT_EQ(in.EditGammaQCode, "1.5");
  EXPECT_EQ(in.EditK0Code, "0.5");
  EXPECT_EQ(in.EditWaterCode, "");
  EXPECT_EQ(in.EditCoverOutCode, "50");
  EXPECT_EQ(in.EditHBarsCode, "d12@150");
  EXPECT_EQ(in.EditWlimOutCode, "0.20");
  EXPECT_FALSE(in.CheckTallCode);
}

TEST(ProjectFile, BadContentNamesTheKeyOrThePosition) {
  struct Row {
    const char* json;
    const char* fragment;
  } rows[] = {
      {"{\"storeys\": 5}", "storeys"},
      {"{\"wall_type\": \"x\"}", "wall_type"},
      {"{\"concrete\": \"C99\"}", "concrete"},
      {"{\"z1_mm\": true}", "z1_mm"},
      {"{\"tall_building_code\": 1}", "tall_building_code"},
      {"{\"storey\": [{}, {}, {}, {}, {}]}", "storey"},
      {"{\"storey\": [{\"top_fix\": 3}]}", "storey[0].top_fix"},
      {"{\"version\": 2}", "version"},
      {"{\n  \"z1_mm\": \"500\",\n  oops\n}", "第 3 行"},
      {"[1, 2]", "顶层"},
      {"{\n  \"pl\": 1e999\n}", "第 2 行"}, // beyond the range of a double
      // A NUL no edit can hold: named by its key, the message whole.
      {R"({"z1_mm": "5\u00000"})", "\"z1_mm\" 含有空字符 (\\u0000)，不是有效的文字"},
      {R"({"storey": [{"bars_out": "d12\u0000@200"}]})", "\"storey[0].bars_out\" 含有空字符"},
      {R"({"concrete": "C\u000030"})", "\"concrete\" 含有空字符"},
      {"{\"storey\": [{\"h_mm\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}]}", "嵌套"},
  };
  for (const auto& r : rows) {
    try {
      projectFromJson(r.json);
      ADD_FAILURE() << "accepted " << r.json;
    } catch (const CalcError& e) {
      EXPECT_NE(std::string(e.what()).find(r.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(ProjectFile, FailedLoadNamesTheFileAndSaveReplacesWhole) {
  const ScratchDir scratch("project");
  const fs::path& dir = scratch.path();
  EXPECT_THROW(loadProject(dir / "missing.twall"), CalcError);
  WindowInputs in;
  in.Edit9 = "6000";
  saveProject(dir / "a.twall", in);
  EXPECT_EQ(loadProject(dir / "a.twall").Edit9, "6000");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temp left
}

// Files nobody meant as projects: a clear message naming the path and the reason, at once and in
// bounded memory.
TEST(ProjectFile, HostilePathsAndFilesGiveThePathAndAPlainReason) {
  const ScratchDir dir("hostile");
  fs::create_directories(dir / "folder.twall");
  std::error_code noLinks; // a Windows user without the right to make links has none
  fs::create_symlink("loop-b.twall", dir / "loop-a.twall", noLinks);
  if (!noLinks) fs::create_symlink("loop-a.twall", dir / "loop-b.twall", noLinks);
  {
    std::ofstream big(dir / "big.twall", std::ios::binary);
    const std::string block(1 << 20, '[');
    for (int i = 0; i < 50; ++i)
      big << block;
    std::ofstream deep(dir / "deep.twall", std::ios::binary);
    deep << std::string((1 << 20) - 1, '[');
  }
  struct Row {
    const char* file;
    const char* reason;
  } rows[] = {
      {"folder.twall", "目录"},  {"missing.twall", "不存在"}, {"loop-a.twall", "符号链接循环"},
      {"big.twall", "文件过大"}, {"deep.twall", "嵌套过深"},
  };
  for (const auto& r : rows) {
    if (noLinks && std::string(r.file) == "loop-a.twall") continue;
    try {
      loadProject(dir / r.file);
      ADD_FAILURE() << "opened " << r.file;
    } catch (const CalcError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(r.file), std::string::npos) << msg;
      EXPECT_NE(msg.find(r.reason), std::string::npos) << msg;
      EXPECT_EQ(msg.find("basic_filebuf"), std::string::npos) << msg;
    }
  }
}

// A project saved where the decimal mark is a comma opens anywhere.
TEST(ProjectFile, CommaOrFullStopIsTheDecimalMarkUnderEveryLocale) {
  const WindowInputs in = projectFromJson(R"({"ka": "0,317", "gamma_g": "1.35", "storey": [{"k_out": "1,05",
      "bars_out": "d12@200"}]})");
  EXPECT_EQ(in.Edit29, "0.317");
  EXPECT_EQ(in.Edit30, "1.35");
  EXPECT_EQ(in.Edit19, "1.05");
  EXPECT_EQ(in.Edit27, "d12@200");
}

// Files in the common form are read without the general parser; every value and every message
// must be the general parser's. An unknown key with an escape sends a file to the general
// parser without changing what it says, so each file is read both ways: the examples, and each
// key of the default file given values of every kind, malformed ones included.
TEST(ProjectFile, TheCommonFormReadsAsTheGeneralParserReadsIt) {
  auto outcome = [](const std::string& text) {
    try {
      const WindowInputs in = projectFromJson(text);
      return projectToJson(in) + (in == projectFromJson(projectToJson(in)) ? "" : "?");
    } catch (const CalcError& e) {
      return std::string("error: ") + e.what();
    }
  };
  auto general = [](const std::string& text) {
    const auto end = text.rfind('}');
    return text.substr(0, end) + ", \"\\u0078\": 1" + text.substr(end);
  };
  std::vector<std::string> texts;
  for (const auto& e : fs::directory_iterator(fs::path(TERVALIN_SOURCE_DIR) / "examples")) {
    if (e.path().extension() != ".twall") continue;
    std::ifstream f(e.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (text.find("\"walls\"") == std::string::npos) texts.push_back(text);
  }
  ASSERT_FALSE(texts.empty());
  WindowInputs titled;
  titled.EditProjectName = "地下室 Φ12 — é";
  titled.Edit24 = "Φ16@150";
  const std::string base = projectToJson(titled);
  texts.push_back(base);
  const char* values[] = {"1.5",      "-0",          "0",
                          "-3",       "07",          "12345678901234567890",
                          "1e2",      "null",        "true",
                          "false",    "{}",          "[]",
                          "[1, [2]]", "{\"a\": {}}", "\"\"",
                          "\"x\"",    "\"4,5\"",     "\"\\u0041\"",
                          "\"Φ\"",    "\"\xff\"",    "\"\xed\xa0\x80\"",
                          "\"\t\"",   "tru",         "1 2",
                          "\"C30\"",  "\"HRB400\"",  "5 ,",
                          "4"};
  for (std::size_t at = base.find("\": "); at != std::string::npos; at = base.find("\": ", at + 1)) {
    const std::size_t start = at + 3;
    std::size_t end = start;
    if (base[start] == '"')
      end = base.find('"', start + 1) + 1;
    else if (base[start] == '[')
      continue; // the storey array: its items' keys are visited
    else
      end = base.find_first_of(",\n", start);
    for (const char* v : values)
      texts.push_back(base.substr(0, start) + v + base.substr(end));
  }
  {
    // The keys in the opposite order, and the storeys' too.
    auto reversed = [](const nlohmann::ordered_json& o) {
      std::vector<std::string> keys;
      for (const auto& item : o.items())
        keys.push_back(item.key());
      nlohmann::ordered_json r = nlohmann::ordered_json::object();
      for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        r[*k] = o.at(*k);
      return r;
    };
    nlohmann::ordered_json j = reversed(nlohmann::ordered_json::parse(base));
    for (auto& storey : j["storey"])
      storey = reversed(storey);
    texts.push_back(j.dump(1));
  }
  // The written layout with one line ending changed, at every line: read after a first try that
  // got as far as that line.
  for (std::size_t at = base.find('\n'); at != std::string::npos; at = base.find('\n', at + 1))
    texts.push_back(base.substr(0, at) + " " + base.substr(at));
  texts.push_back(base.substr(0, base.size() - 1));
  texts.push_back(base + "\n");
  texts.push_back("{\"z1_mm\": \"1\", \"z1_mm\": \"2\"}");
  texts.push_back("\xef\xbb\xbf{\"z1_mm\": \"1\"}");
  texts.push_back("{ \"storey\" : [ { \"h_mm\" : 3000 } , { } ] }\r\n");
  texts.push_back("{\"storey\": [{\"h_mm\": 3000},]}");
  // Texts are scanned eight bytes at a time: one special byte at every place of short and long texts.
  for (const char* special : {"\x01", "\x1f", "\x7f", "\\\"", "\\\\", "é", "\xff", "\xc3", "\t"}) {
    for (std::size_t length = 0; length < 20; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string t(length, 'a');
        t.insert(at, special);
        texts.push_back("{\"title_project\": \"" + t + "\", \"" + t + "\": 1}");
      }
    }
  }
  for (int depth : {31, 32}) // with the file's own object: as deep as allowed, one deeper
    texts.push_back("{\"a\": " + std::string(depth, '[') + "1" + std::string(depth, ']') + "}");
  for (const std::string& text : texts)
    ASSERT_EQ(outcome(text), outcome(general(text))) << text;
  EXPECT_GT(texts.size(), 500u);
}
