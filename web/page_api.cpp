// The page's way into the core: JSON text in, JSON text out, through a handful of C functions.
// Inputs travel as objects keyed by the window's object names (Edit27, ComboBox1 …), so the page
// fills its fields by id; project files and results are the core's own texts, untouched.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "app/printed_report.h"
#include "app/project_walls.h"
#include "app/result_json.h"
#include "app/summary_csv.h"
#include "app/thickness_study.h"
#include "app/wall_design.h"
#include "base/calc_error.h"
#include "design/rebar.h"
#include "report/code_check_report.h"
#include "report/diagrams.h"
#include "report/svg_canvas.h"
#include "runsap/tform400.h"

using json = nlohmann::ordered_json;

namespace {

// Embedded in the module's file system at link time.
const std::shared_ptr<const std::vector<std::string>>& barTable() {
  static const auto table = std::make_shared<const std::vector<std::string>>(loadRebarTable("/rebar_data.dat"));
  return table;
}

json inputsToJson(const WindowInputs& in) {
  json j = json::object();
  for (const auto& f : kComboFields)
    j[f.name] = in.*f.member;
  j["ComboBox2"] = in.ComboBox2;
  j["ComboBox3"] = in.ComboBox3;
  for (const auto& f : kEditFields)
    j[f.name] = in.*f.member;
  for (const auto& f : kCodeCheckEdits)
    j[f.name] = in.*f.member;
  j["CheckTallCode"] = in.CheckTallCode;
  const char* titles[] = {"EditProjectName", "EditMemberId", "EditDesigner", "EditChecker", "EditApprover", "EditDate"};
  for (std::size_t i = 0; i < kTitleEdits.size(); ++i)
    j[titles[i]] = in.*kTitleEdits[i];
  return j;
}

// Keys the page does not send keep the window's defaults.
WindowInputs inputsFromJson(const json& j) {
  WindowInputs in;
  auto text = [&](const char* key, std::string& to) {
    if (j.contains(key) && j[key].is_string()) to = j[key].get<std::string>();
  };
  for (const auto& f : kComboFields) {
    if (j.contains(f.name) && j[f.name].is_number_integer()) in.*f.member = j[f.name].get<int>();
  }
  text("ComboBox2", in.ComboBox2);
  text("ComboBox3", in.ComboBox3);
  for (const auto& f : kEditFields)
    text(f.name, in.*f.member);
  for (const auto& f : kCodeCheckEdits)
    text(f.name, in.*f.member);
  if (j.contains("CheckTallCode") && j["CheckTallCode"].is_boolean()) in.CheckTallCode = j["CheckTallCode"].get<bool>();
  const char* titles[] = {"EditProjectName", "EditMemberId", "EditDesigner", "EditChecker", "EditApprover", "EditDate"};
  for (std::size_t i = 0; i < kTitleEdits.size(); ++i)
    text(titles[i], in.*kTitleEdits[i]);
  return in;
}

json failureJson(const CalcFailure& f) { return {{"message", f.message}, {"field", f.field}, {"advice", f.advice}}; }

std::string diagramSvg(const CalcResult& r, Diagram which) {
  SvgCanvas c(exportedDiagramWidth(which), kDiagramHeight);
  drawExportedDiagram(r.model, which, c);
  return c.str();
}

CalcResult run(const WindowInputs& in) {
  CalcOptions options;
  options.barTable = barTable();
  options.codeCheck = true;
  return calculate(in, options);
}

// Everything the page shows of one calculation.
json calcJson(const CalcResult& r) {
  json j = json::object();
  j["ok"] = r.ok();
  j["inputs"] = inputsToJson(r.inputs);
  j["report"] = r.report;
  j["barsWritten"] = r.barsWritten;
  j["warnings"] = r.warnings;
  j["solverMessages"] = r.solverMessages;
  j["reportStarted"] = r.reportStarted();
  j["error"] = r.error ? failureJson(*r.error) : json(nullptr);
  j["checkError"] = r.checkError ? failureJson(*r.checkError) : json(nullptr);
  j["check"] = r.ok() && r.check ? json(codeCheckLines(*r.check, r.model)) : json(nullptr);
  j["checkVerdict"] = r.ok() && r.check ? json(codeCheckVerdict(*r.check)) : json(nullptr);
  j["loadSvg"] = r.hasLoadDiagram() ? json(diagramSvg(r, Diagram::Load)) : json(nullptr);
  j["momentSvg"] = r.hasMomentDiagram() ? json(diagramSvg(r, Diagram::Moment)) : json(nullptr);
  j["result"] = resultJson(std::nullopt, r);
  return j;
}

json errorJson(const std::exception& e) {
  const auto* c = dynamic_cast<const CalcError*>(&e);
  return {{"ok", false}, {"error", {{"message", e.what()}, {"field", c ? c->control() : ""}, {"advice", ""}}}};
}

// The answer stays until the next call; the page copies it at once.
std::string answer;

// `body` gives the answer's text.
template <class F> const char* respondText(const char* request, F&& body) {
  try {
    answer = body(std::string(request));
  } catch (const std::exception& e) {
    answer = errorJson(e).dump();
  }
  return answer.c_str();
}

template <class F> const char* respond(const char* request, F&& body) {
  return respondText(request, [&body](const std::string& t) { return body(t).dump(); });
}

// The study's answer written as text, in the document's own order and number forms: a per-storey
// study has some eighty thousand rows, a tree of which costs more than the study's own output.
std::string studyAnswer(const std::vector<StudyRow>& rows) {
  std::string out = "{\"ok\":true,\"rows\":[";
  out.reserve(out.size() + rows.size() * 192);
  auto list = [&out](int n, auto&& item) {
    out += '[';
    for (int k = 1; k <= n; ++k) {
      if (k > 1) out += ',';
      item(static_cast<std::size_t>(k));
    }
    out += ']';
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const StudyRow& row = rows[r];
    out += r == 0 ? "{\"T\":" : ",{\"T\":";
    list(row.NSTORY, [&](std::size_t i) { out += std::to_string(row.T[i]); });
    // Bar texts are "d<int>@<int>": nothing in them to escape.
    out += ",\"outer\":";
    list(row.NSTORY, [&](std::size_t i) { out += '"' + barText(row.outer[i]) + '"'; });
    out += ",\"inner\":";
    list(row.NSTORY, [&](std::size_t i) { out += '"' + barText(row.inner[i]) + '"'; });
    out += ",\"concrete\":" + json(row.concrete).dump();
    out += ",\"steel\":" + json(row.steel).dump();
    out += ",\"cost\":" + json(row.cost).dump();
    out += row.passes ? ",\"passes\":true" : ",\"passes\":false";
    out += ",\"fails\":" + json(row.fails).dump();
    out += ",\"candidate\":" + std::to_string(row.candidate) + '}';
  }
  out += "]}";
  return out;
}

} // namespace

extern "C" {

// {} → {"inputs": the window's defaults, "concrete": [...], "steel": [...]}
EMSCRIPTEN_KEEPALIVE const char* tervalin_defaults() {
  return respond("", [](const std::string&) {
    return json{{"inputs", inputsToJson(WindowInputs{})},
                {"concrete", std::vector<std::string>(kConcreteItems.begin(), kConcreteItems.end())},
                {"steel", std::vector<std::string>(kSteelItems.begin(), kSteelItems.end())}};
  });
}

// A .twall text → {"ok", "walls": [{"name", "inputs"}]}
EMSCRIPTEN_KEEPALIVE const char* tervalin_open(const char* text) {
  return respond(text, [](const std::string& t) {
    const Project p = projectWallsFromJson(t);
    json walls = json::array();
    for (const auto& w : p.walls)
      walls.push_back({{"name", w.name}, {"inputs", inputsToJson(w.inputs)}});
    return json{{"ok", true}, {"walls", walls}};
  });
}

// {"walls": [{"name", "inputs"}]} → {"ok", "text": the .twall file}
EMSCRIPTEN_KEEPALIVE const char* tervalin_save(const char* request) {
  return respond(request, [](const std::string& t) {
    const json j = json::parse(t);
    Project p;
    for (const auto& w : j.at("walls"))
      p.walls.push_back({w.at("name").get<std::string>(), inputsFromJson(w.at("inputs"))});
    return json{{"ok", true}, {"text", projectWallsToJson(p)}};
  });
}

// {"inputs"} → one calculation with the check, as the window runs it
EMSCRIPTEN_KEEPALIVE const char* tervalin_calc(const char* request) {
  return respond(request,
                 [](const std::string& t) { return calcJson(run(inputsFromJson(json::parse(t).at("inputs")))); });
}

// A .twall text and whether the check is printed → {"report": what `tervalin-cli calc FILE
// [--check]` prints on standard output, "json": its --json document, "ok"}
EMSCRIPTEN_KEEPALIVE const char* tervalin_run(const char* request) {
  return respond(request, [](const std::string& t) {
    const json j = json::parse(t);
    const bool check = j.value("check", false);
    const std::optional<std::string> file =
        j.contains("file") ? std::optional(j["file"].get<std::string>()) : std::nullopt;
    Project p;
    try {
      p = projectWallsFromJson(j.at("text").get<std::string>());
    } catch (const CalcError& e) {
      // Named as reading the file names it.
      const std::string where = file ? std::filesystem::path(*file).filename().string() + "：" : "";
      CalcResult failed;
      failed.error = CalcFailure{where + e.what(), e.control(), e.kind(), {}};
      return json{{"ok", false}, {"report", ""}, {"json", resultJson(file, failed)}};
    }
    std::vector<CalcResult> results;
    for (const auto& w : p.walls)
      results.push_back(run(w.inputs));
    std::string report;
    bool ok = true;
    std::vector<std::pair<std::string, const CalcResult*>> walls;
    for (std::size_t i = 0; i < results.size(); ++i) {
      const bool many = results.size() > 1;
      if (many) report += "=== 墙 " + p.walls[i].name + " ===\n";
      report += printedReport(results[i], check);
      if (many) report += "\n";
      ok = ok && results[i].ok();
      walls.emplace_back(p.walls[i].name, &results[i]);
    }
    const std::string doc = results.size() > 1 ? projectResultJson(file, walls) : resultJson(file, results[0]);
    return json{{"ok", ok}, {"report", report}, {"json", doc}};
  });
}

// {"inputs", "mode": "classic" | "current"} → 配筋设计: {"ok", "inputs" with the bars, "messages"}
EMSCRIPTEN_KEEPALIVE const char* tervalin_design(const char* request) {
  return respond(request, [](const std::string& t) {
    const json j = json::parse(t);
    WindowInputs in = inputsFromJson(j.at("inputs"));
    TForm400 solver{Exchange()};
    const WallDesign d = designWallBars(
        in, *barTable(), j.value("mode", "classic") == "current" ? CodeMode::Current : CodeMode::Classic, solver);
    return json{{"ok", true}, {"inputs", inputsToJson(in)}, {"messages", d.messages}};
  });
}

// {"inputs", "start", "end", "step", "perStorey", "mode", "priceConcrete", "priceSteel", "part",
// "parts"} → 墙厚比选 of the candidates whose place modulo parts is part (all without them):
// {"ok", "rows": [{"T", "outer", "inner", "concrete", "steel", "cost", "passes", "fails",
// "candidate"}]}, passing first, cheapest first. Runs in a worker of the page, which it tells how
// far it got.
EMSCRIPTEN_KEEPALIVE const char* tervalin_study(const char* request) {
  return respondText(request, [](const std::string& t) {
    const json j = json::parse(t);
    StudyOptions o;
    o.range = {j.value("start", o.range.start), j.value("end", o.range.end), j.value("step", o.range.step)};
    o.perStorey = j.value("perStorey", false);
    o.mode = j.value("mode", "classic") == "current" ? CodeMode::Current : CodeMode::Classic;
    o.priceConcrete = j.value("priceConcrete", o.priceConcrete);
    o.priceSteel = j.value("priceSteel", o.priceSteel);
    StudyControl control;
    // The page runs a study in several workers, each a share of the candidates.
    control.parts = std::max<std::size_t>(j.value("parts", std::size_t{1}), 1);
    control.part = std::min(j.value("part", std::size_t{0}), control.parts - 1);
    std::size_t told = 0;
    control.progress = [&told](std::size_t done, std::size_t total) {
      // About a hundred steps: each is a message to the page.
      if (done != total && done < told + total / 100) return;
      told = done;
      emscripten_run_script(
          ("postMessage({progress: [" + std::to_string(done) + "," + std::to_string(total) + "]})").c_str());
    };
    return studyAnswer(runStudy(inputsFromJson(j.at("inputs")), *barTable(), o, control));
  });
}

// {"files": [{"name", "text"}], "check"} → {"ok", "csv"}: the summary of a batch of project files,
// as `tervalin-cli calc --summary OUT.csv [--check] FILE…` writes it: one row per storey of every
// wall, a row with the message for a wall or file that fails, the wall's name last.
EMSCRIPTEN_KEEPALIVE const char* tervalin_summary(const char* request) {
  return respond(request, [](const std::string& t) {
    const json j = json::parse(t);
    const bool check = j.value("check", false);
    std::string csv = summaryCsvHeader(check);
    for (const auto& f : j.at("files")) {
      const std::string name = f.at("name").get<std::string>();
      Project p;
      try {
        p = projectWallsFromJson(f.at("text").get<std::string>());
      } catch (const std::exception& e) {
        // Named as reading the file names it.
        appendFileErrorSummary(csv, name, name + "：" + e.what(), check);
        continue;
      }
      for (const auto& w : p.walls) {
        CalcOptions options;
        options.barTable = barTable();
        options.codeCheck = check;
        options.report = false; // the summary shows figures only
        appendWallSummary(csv, name, w.name, calculate(w.inputs, options), check);
      }
    }
    return json{{"ok", true}, {"csv", csv}};
  });
}

// For the figures beside the native benchmark (BM_WholeCalculationInMemory): the default wall
// calculated `count` times in memory, nothing shown; the page times the call.
EMSCRIPTEN_KEEPALIVE int tervalin_repeat(int count) {
  CalcOptions options;
  options.barTable = barTable();
  int finished = 0;
  for (int i = 0; i < count; ++i)
    finished += calculate(WindowInputs{}, options).ok() ? 1 : 0;
  return finished;
}

} // extern "C"
