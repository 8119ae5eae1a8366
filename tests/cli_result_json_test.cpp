// The result document of `calc --json`: valid against the schema written in docs/, and equal to
// the figures the report and the check print.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/cli_run.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

using clirun::readFile;
using clirun::Result;
using clirun::runCli;

namespace {

// The tests hold three accounts of one calculation against each other: the JSON document, the
// schema in the documentation and the printed text. A document is first validated by schemaErrors,
// then its numbers are formatted by f with the report's own precision and looked for in the text
// that block cuts out for a storey. The later tests cover input that is refused, and the check's
// effect on the report and the summary. Changing a printed label, a precision or the schema text
// therefore means changing the matching side here or in the docs.
const fs::path kSource = TERVALIN_SOURCE_DIR;

// The schema is the first ```json block of docs/result-schema.md.
json documentedSchema() {
  const std::string md = readFile(kSource / "docs/result-schema.md");
  // The opening fence with its line feed is 8 characters long, so b + 8 is the first character of
  // the schema. The search for the closing fence starts there, and e - b - 8 is the length between
  // the two.
  const auto b = md.find("```json\n");
  const auto e = md.find("\n```", b + 8);
  return json::parse(md.substr(b + 8, e - b - 8));
}

// The part of JSON Schema the document uses: type, const, enum, required, properties, items,
// minimum, maximum and local $ref.
void validate(const json& v, const json& s, const json& root, const std::string& at, std::vector<std::string>& errs) {
  // A reference stands in for the whole schema at this point: keywords beside it are not looked
  // at. The part after the last slash is the key in $defs, so "#/$defs/face" would look up "face".
  // The key must exist, because a const json object does not create missing members.
  if (s.contains("$ref")) {
    const std::string ref = s["$ref"];
    return validate(v, root["$defs"][ref.substr(ref.rfind('/') + 1)], root, at, errs);
  }
  if (s.contains("type")) {
    // A type may be one name or a list of names; a single name is wrapped so that one loop serves
    // both.
    const json types = s["type"].is_array() ? s["type"] : json::array({s["type"]});
    bool ok = false;
    for (const std::string t : types) {
      // One matching name is enough. A whole number passes as both "integer" and "number", while
      // 3.0 in the document is parsed as floating point and passes as "number" alone.
      ok = ok || (t == "object" && v.is_object()) || (t == "array" && v.is_array()) ||
           (t == "string" && v.is_string()) || (t == "number" && v.is_number()) ||
           (t == "integer" && v.is_number_integer()) || (t == "boolean" && v.is_boolean()) ||
           (t == "null" && v.is_null());
    }
    // A value of the wrong type ends the check of this branch, so one mistake does not bring a
    // string of further errors.
    if (!ok) return errs.push_back(at + ": type " + v.dump());
  }
  if (s.contains("const") && v != s["const"]) errs.push_back(at + ": not " + s["const"].dump());
  if (s.contains("enum") && std::find(s["enum"].begin(), s["enum"].end(), v) == s["enum"].end())
    errs.push_back(at + ": not in enum: " + v.dump());
  // For a number out of range the path alone is recorded; both limits themselves are allowed
  // values.
  if (v.is_number() && s.contains("minimum") && v.get<double>() < s["minimum"].get<double>()) errs.push_back(at);
  if (v.is_number() && s.contains("maximum") && v.get<double>() > s["maximum"].get<double>()) errs.push_back(at);
  if (v.is_object()) {
    // A missing keyword becomes an empty array, so the loop simply does nothing.
    const json required = s.value("required", json::array());
    for (const std::string k : required)
      if (!v.contains(k)) errs.push_back(at + ": missing " + k);
    const json properties = s.value("properties", json::object());
    // A property that is absent is no error here; the required list above deals with that. Members
    // the schema does not mention pass without a word. The path grows on the way down, as in
    // "$.storeys[0].classic".
    for (const auto& [k, sub] : properties.items())
      if (v.contains(k)) validate(v[k], sub, root, at + "." + k, errs);
  }
  if (v.is_array() && s.contains("items")) {
    for (std::size_t i = 0; i < v.size(); ++i)
      validate(v[i], s["items"], root, at + "[" + std::to_string(i) + "]", errs);
  }
}

// An empty result means the document is valid. Callers compare with an empty vector instead of
// testing a flag, so a failing test prints the paths at fault.
std::vector<std::string> schemaErrors(const json& doc) {
  const json schema = documentedSchema();
  std::vector<std::string> errs;
  validate(doc, schema, schema, "$", errs);
  return errs;
}

// Formats a figure as the report prints it, so that a JSON value with more digits can be found in
// the text. -0.04 with "%.1f" gives "-0.0", which has no digit from 1 to 9 and becomes "0.0";
// -0.06 gives "-0.1" and keeps its sign. A JSON null does not convert to double, so callers must
// test for null first.
std::string f(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  std::string s = buf;
  // The report never prints "-0.0".
  if (s[0] == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
  return s;
}

// The lines of `out` from the one starting with `head` up to the next empty line.
std::string block(const std::string& out, const std::string& head, std::size_t from = 0) {
  // The added line feed ties the heading to the start of a line, which also means a heading on the
  // very first line is not found. Without an empty line after it the block runs to the end of the
  // text; an unknown heading gives an empty string.
  const auto b = out.find("\n" + head, from);
  if (b == std::string::npos) return {};
  return out.substr(b + 1, out.find("\n\n", b + 1) - b - 1);
}

} // namespace

TEST(ResultJson, EveryExampleValidatesAndEqualsThePrintedFigures) {
  const std::string bars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  const ScratchDir scratch("result");
  const fs::path out = scratch / "result.json";
  for (const auto& entry : fs::directory_iterator(kSource / "examples")) {
    if (entry.path().extension() != ".twall") continue;
    // A project of several walls has its own document (cli_project_test.cpp).
    if (readFile(entry.path()).find("\"walls\"") != std::string::npos) continue;
    const std::string name = entry.path().filename().string();
    // Report, check and document come from one run, so they can be compared figure by figure. The
    // same output name serves each example and is overwritten.
    const Result r = runCli("calc '" + entry.path().string() + "' --check --json '" + out.string() + "'" + bars);
    ASSERT_EQ(r.status, 0) << name;
    const json doc = json::parse(readFile(out));
    EXPECT_EQ(schemaErrors(doc), std::vector<std::string>{}) << name;
    ASSERT_EQ(doc["status"], "ok") << name;
    // This position is kept because the storey blocks of the check are looked for from here on,
    // past the classic report.
    const auto check = r.out.find("\n现行规范校核\n");
    ASSERT_NE(check, std::string::npos) << name;
    EXPECT_NE(r.out.find(f("现行规范校核: %.0f 项不满足", doc["current_code"]["failures"].get<double>())),
              std::string::npos)
        << name;
    for (const json& s : doc["storeys"]) {
      const std::string k = "地下室(" + std::to_string(s["storey"].get<int>()) + ")层";
      const json& c = s["classic"];
      // The document holds unrounded or differently written numbers, so both sides are compared
      // after rounding to the printed digits.
      const std::string design = "顶部M1 = " + f("%.1f", c["M1"]) + " kNm, 底部M2 = " + f("%.1f", c["M2"]) +
                                 " kNm, 正弯矩M3 = " + f("%.1f", c["M3"]);
      EXPECT_NE(r.out.find(k + ": " + design), std::string::npos) << name << " " << design;
      EXPECT_NE(r.out.find(k + ": 顶部M1 = " + f("%.1f", c["MK1"]) + " kNm, 底部M2 = " + f("%.1f", c["MK2"])),
                std::string::npos)
          << name << " " << k;
      const std::string flexure = block(r.out, k + "弯矩配筋计算:");
      const std::string crack = block(r.out, k + "裂缝验算:");
      const std::string current = block(r.out, k + ": 墙厚", check);
      for (const char* face : {"outer", "inner"}) {
        const std::string side = std::string(face) == "outer" ? "外侧" : "内侧";
        const json& cf = c[face];
        // These figures are compared just where the design was carried out; for another state of
        // the face the lines are not expected.
        if (cf["design"] == "done") {
          EXPECT_NE(flexure.find(side + "弯矩 M = " + f("%.0f", cf["M"]) + " kNm"), std::string::npos) << name << k;
          EXPECT_NE(flexure.find("x = " + f("%.0f", cf["x"]) + " mm, ξ = " + f("%.3f", cf["xi"])), std::string::npos)
              << name << k;
          EXPECT_NE(flexure.find("配筋 As = " + f("%.0f", cf["As_req"]) + " mm2"), std::string::npos) << name << k;
        }
        if (!cf["w"].is_null()) {
          EXPECT_NE(crack.find("wmax = " + f("%.3f", cf["w"]) + " mm"), std::string::npos) << name << k << crack;
        }
        const json& q = s["current_code"][face];
        EXPECT_NE(current.find(side + " 几何: c = " + f("%.0f", q["c"]) + " mm"), std::string::npos) << name << k;
        EXPECT_NE(current.find("a = c + dh + d/2 = " + f("%.1f", q["a"]) + " mm, ho = " + f("%.1f", q["h0"]) +
                               " mm, cs = " + f("%.0f", q["cs"]) + " mm"),
                  std::string::npos)
            << name << k;
        // A face without tension has a shorter rule: ok depends on the bar distribution and the
        // cover, and the bending and crack figures below are skipped.
        if (!q["tension"].get<bool>()) {
          EXPECT_NE(current.find(side + " 无受拉"), std::string::npos) << name << k;
          EXPECT_EQ(q["ok"], q["dist_ok"].get<bool>() && q["cover_ok"].get<bool>());
          continue;
        }
        EXPECT_NE(
            current.find(side + " 受弯: Md = " + f("%.1f", q["Md"]) + " kNm (" + q["Md_section"].get<std::string>()),
            std::string::npos)
            << name << k;
        EXPECT_NE(current.find("As,min = " + f("%.0f", q["As_min"]) + " mm2"), std::string::npos) << name << k;
        // The required area may be null, and then neither it nor the ξ figures are looked for.
        if (!q["As_req"].is_null()) {
          EXPECT_NE(current.find("需要 As = " + f("%.0f", q["As_req"]) + " mm2"), std::string::npos) << name << k;
          EXPECT_NE(current.find(side + " 受压区高度: ξ = " + f("%.3f", q["xi"]) + ", ξb = " + f("%.3f", q["xi_b"])),
                    std::string::npos)
              << name << k;
        }
        EXPECT_NE(current.find(side + " 裂缝: Mq = " + f("%.1f", q["Mq"]) + " kNm"), std::string::npos) << name << k;
        if (!q["w"].is_null()) {
          EXPECT_NE(current.find("w = " + f("%.3f", q["w"]) + " mm"), std::string::npos) << name << k;
        }
        if (!q["w"].is_null()) {
          EXPECT_NE(current.find("wlim = " + f("%.3f", q["w_lim"]) + " mm"), std::string::npos) << name << k;
        }
        // For a face in tension the overall verdict must be exactly these four together, so a
        // single false one makes it false.
        EXPECT_EQ(q["ok"], q["flexure_ok"].get<bool>() && q["xi_ok"].get<bool>() && q["crack_ok"].get<bool>() &&
                               q["cover_ok"].get<bool>());
      }
      // Shear is checked once per storey, not per face, hence outside the loop over the faces.
      const json& v = s["current_code"]["shear"];
      EXPECT_NE(current.find("受剪: V = " + f("%.1f", v["V"]) + " kN, ho = " + f("%.1f", v["h0"]) +
                             " mm (两侧较小者), βh = " + f("%.3f", v["beta_h"]) + ", Vc = " + f("%.1f", v["Vc"]) +
                             " kN"),
                std::string::npos)
          << name << k << current;
    }
  }
}

TEST(ResultJson, ErrorsGiveAnErrorDocumentOrNothing) {
  const ScratchDir scratch("result-err");
  const fs::path& dir = scratch.path();
  // A calculation that stops: the document says so and the exit status is 1.
  std::ofstream(dir / "bad.twall") << R"({"ka": "x"})";
  // With "-" the document goes to standard output, and the whole captured text must parse as JSON.
  const Result bad = runCli("calc '" + (dir / "bad.twall").string() + "' --json -");
  EXPECT_EQ(bad.status, 1);
  const json doc = json::parse(bad.out);
  // The error document has to satisfy the same schema as a successful one.
  EXPECT_EQ(schemaErrors(doc), std::vector<std::string>{});
  EXPECT_EQ(doc["status"], "error");
  EXPECT_TRUE(doc["storeys"].empty());

  // A bad input of the check: refused before anything is written.
  for (const char* opt : {"--psi-q 1.5", "--gamma-g-code 0", "--gamma-q-code x", "--k0 0", "--gamma0 0.9", "--h-bars x",
                          "--cover-out -1", "--wlim-in 0", "--water-depth-code -1"}) {
    // These runs do not ask for --check, yet a bad value for one of its options still ends them
    // with status 1. As none of them may write out.json, the file's absence stays a valid test
    // from one pass to the next.
    const Result r = runCli("calc --json '" + (dir / "out.json").string() + "' " + opt);
    EXPECT_EQ(r.status, 1) << opt;
    EXPECT_FALSE(fs::exists(dir / "out.json")) << opt;
  }
}

TEST(CliCheck, PrintedAfterTheUnchangedReportOfTheDefaults) {
  const std::string bars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  const Result r = runCli("calc --check" + bars);
  ASSERT_EQ(r.status, 0);
  const std::string golden = readFile(kSource / "tests/golden/defaults.txt");
  // Matching at position 0 shows that the report is the golden text byte for byte and that the
  // check follows directly after it.
  ASSERT_EQ(r.out.rfind(golden + "\n现行规范校核\n", 0), 0u);
  // Every face holding d12@150 falls short of the whole-section minimum of 855 mm².
  std::size_t short12 = 0;
  // Each search starts one byte past the last hit, so the loop moves on and ends when find returns
  // npos. The ratio is 855 / 754 = 1.13.
  for (auto at = r.out.find("实配 d12@150 (As = 754 mm2), 比值 = 1.13★★★"); at != std::string::npos;
       at = r.out.find("实配 d12@150 (As = 754 mm2), 比值 = 1.13★★★", at + 1))
    ++short12;
  EXPECT_EQ(short12, 4u); // outer 1, inner 1-3
  // The search starts at the check's heading so that the block comes from the check and not from
  // the report before it.
  const std::string s4 = block(r.out, "地下室(4)层: 墙厚", r.out.find("\n现行规范校核\n"));
  EXPECT_NE(s4.find("外侧 裂缝: Mq = 235.5 kNm (底部)"), std::string::npos) << s4;
  // The printed ratio is 0.904 / 0.200 = 4.52, and the stars mark a value above 1.
  EXPECT_NE(s4.find("w = 0.904 mm, wlim = 0.200 mm, 比值 = 4.52★★★"), std::string::npos) << s4;

  // ψq = 0 drops the surcharge from Mq; the classic report stays as it was.
  const Result q = runCli("calc --check --psi-q 0" + bars);
  EXPECT_EQ(q.out.rfind(golden, 0), 0u);
  EXPECT_EQ(q.out.find("外侧 裂缝: Mq = 235.5 kNm"), std::string::npos);
}

// A check input the project file holds wrongly costs the check, not the report, and is named.
TEST(CliCheck, ABadCheckInputOfTheFileIsNamedWhereTheCheckWouldStand) {
  const std::string bars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  const ScratchDir scratch("check-bad-input");
  std::ofstream(scratch / "bad.twall") << R"({"k0_code": "1.5"})";
  // The file holds 1.5 for K0, outside the range above 0 and up to 1 that the message states.
  const Result r = runCli("calc '" + (scratch / "bad.twall").string() + "' --check" + bars);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(readFile(kSource / "tests/golden/defaults.txt"), 0), 0u);
  EXPECT_NE(r.out.find("\n现行规范校核未进行：静止土压力系数 K0：\"1.5\" 应大于 0 且不大于 1\n"), std::string::npos)
      << r.out;
  // The heading of a check that ran is followed at once by a line feed; in the refusal the text
  // goes on after the same words, so it does not match here.
  EXPECT_EQ(r.out.find("现行规范校核\n"), std::string::npos);
  EXPECT_NE(r.err.find("K0"), std::string::npos) << r.err;
}

TEST(CliCheck, SummaryGainsTheCurrentCodeColumnsOnlyWithTheCheck) {
  const std::string bars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  const ScratchDir scratch("check-summary");
  const fs::path csv = scratch / "summary.csv";
  const std::string golden = readFile(kSource / "tests/golden/summary.csv");
  // Two project files in one run share one summary, whose first data row belongs to the file named
  // first.
  ASSERT_EQ(runCli("calc --check --summary '" + csv.string() + "' '" + (kSource / "examples/defaults.twall").string() +
                   "' '" + (kSource / "examples/buried-two-storey.twall").string() + "'" + bars)
                .status,
            0);
  std::istringstream rows(readFile(csv));
  std::string header, row;
  std::getline(rows, header);
  // getline removes the line feed but leaves the carriage return, so the \r in the pattern shows
  // that 墙 is the last column.
  EXPECT_NE(header.find("状态,现行规范外侧,现行规范内侧,现行规范受剪,现行规范控制比值,现行规范分布筋,墙\r"),
            std::string::npos);
  std::getline(rows, row); // defaults, storey 1: outer d12@150 short of 855 mm²
  EXPECT_NE(row.find(",★★★ 受弯,"), std::string::npos) << row;
}
