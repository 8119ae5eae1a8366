// 配筋设计 and 墙厚比选 on the command line: the solver's texts stay in memory throughout.
#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "app/calculate.h"
#include "app/project_walls.h"
#include "app/study_output.h"
#include "app/thickness_study.h"
#include "app/wall_design.h"
#include "base/calc_error.h"
#include "base/float_chars.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "cli/cli_common.h"
#include "cli/exports.h"
#include "report/code_check_report.h"
#include "report/svg_canvas.h"
#include "runsap/tform400.h"

namespace fs = std::filesystem;

namespace {

// A refused study option, led by the flag that gave it.
std::string optionMessage(const StudyOptionError& e) {
  const std::string& c = e.control();
  const char* flag = c == kStudyPriceConcreteField ? "--price-concrete"
                     : c == kStudyPriceSteelField  ? "--price-steel"
                                                   : "--thickness";
  return std::string(flag) + ": " + e.what();
}

struct Parsed {
  std::optional<fs::path> file, bars, out, csv, plot;
  std::optional<std::string> wall;
  std::optional<std::string> thickness;
  CodeMode mode = CodeMode::Classic;
  std::optional<int> minDia;
  std::optional<std::pair<int, int>> spacing;
  bool check = false, perStorey = false;
  double priceConcrete = 600, priceSteel = 5000;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
};

std::optional<double> number(const std::string& s) {
  double v = 0;
  const auto [end, ec] = floatFromChars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Options common to both commands, and those of `explore` when `study`. Returns a usage
// message when the arguments are wrong.
std::optional<std::string> parse(const std::vector<std::string>& args, bool study, Parsed& p) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<fs::path>* path = nullptr;
    if (a == "--bars") path = &p.bars;
    if (!study && a == "-o") path = &p.out;
    if (study && a == "--csv") path = &p.csv;
    if (study && a == "--plot") path = &p.plot;
    if (path != nullptr) {
      const auto v = value();
      if (!v) return a + " needs a value";
      *path = platform::pathFromUtf8(*v);
    } else if (a == "--wall") {
      p.wall = value();
      if (!p.wall) return "--wall needs the name of a wall";
    } else if (a == "--code") {
      const auto v = value();
      if (!v || (*v != "classic" && *v != "current")) return "--code takes classic or current";
      p.mode = *v == "current" ? CodeMode::Current : CodeMode::Classic;
    } else if (!study && a == "--check") {
      p.check = true;
    } else if (!study && a == "--min-dia") {
      const auto v = value();
      const auto x = v ? number(*v) : std::nullopt;
      if (!x || *x < 1 || *x > 100 || *x != static_cast<int>(*x)) return "--min-dia needs a bar diameter in mm";
      p.minDia = static_cast<int>(*x);
    } else if (!study && a == "--spacing") {
      const auto v = value();
      const auto colon = v ? v->find(':') : std::string::npos;
      const auto lo = colon != std::string::npos ? number(v->substr(0, colon)) : std::nullopt;
      const auto hi = colon != std::string::npos ? number(v->substr(colon + 1)) : std::nullopt;
      if (!lo || !hi || *lo < 1 || *hi < *lo || *hi > 1000 || *lo != static_cast<int>(*lo) ||
          *hi != static_cast<int>(*hi)) {
        return "--spacing needs A:B, the smallest and largest bar spacing in mm";
      }
      p.spacing = std::pair(static_cast<int>(*lo), static_cast<int>(*hi));
    } else if (study && a == "--per-storey") {
      p.perStorey = true;
    } else if (study && a == "--thickness") {
      p.thickness = value();
      if (!p.thickness) return "--thickness needs FROM:TO:STEP (mm)";
    } else if (study && (a == "--price-concrete" || a == "--price-steel")) {
      const auto v = value();
      const auto x = v ? number(*v) : std::nullopt;
      if (!x) return a + " needs a number (" + (a == "--price-concrete" ? "元/m3" : "元/t") + ")";
      (a == "--price-concrete" ? p.priceConcrete : p.priceSteel) = *x;
    } else if (study && a == "-j") {
      const auto v = value();
      const auto n = v ? parseThreadCount(*v) : std::nullopt;
      if (!n) return std::string(kThreadCountUsage);
      p.threads = *n;
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option " + a;
    } else if (p.file) {
      return "one project file at most";
    } else {
      p.file = platform::pathFromUtf8(a);
    }
  }
  return std::nullopt;
}

// The walls the command treats: every wall of the file (the window's defaults without one), or
// the one --wall names.
Project projectWalls(const Parsed& p) {
  Project project = p.file ? loadProjectWalls(*p.file) : Project{{{defaultWallName(0), WindowInputs{}}}};
  if (p.wall) wallNamed(project, *p.wall); // refused here when there is none of that name
  return project;
}

bool chosen(const Parsed& p, const ProjectWall& w) { return !p.wall || *p.wall == w.name; }

// Runs `one` on each chosen wall, under its name when the project has several; a wall that fails
// is reported and the others go on. Returns the exit status.
template <class One> int eachWall(const Parsed& p, Project& project, One one) {
  const bool many = project.walls.size() > 1;
  int status = 0;
  for (ProjectWall& w : project.walls) {
    if (!chosen(p, w)) continue;
    if (!many) {
      one(w);
      continue;
    }
    std::cout << "=== 墙 " << w.name << " ===\n";
    try {
      one(w);
    } catch (const StudyOptionError&) {
      throw; // the command's own options: a usage error, whichever wall meets it
    } catch (const CalcError& e) {
      std::cout.flush();
      std::cerr << "error: " << w.name << ": " << e.what() << "\n";
      status = 1;
    }
    std::cout << "\n";
  }
  return status;
}

} // namespace

int designCommand(const std::vector<std::string>& args) {
  Parsed p;
  if (const auto why = parse(args, false, p)) return usage(*why);
  const auto table = std::make_shared<const std::vector<std::string>>(barTable(p.bars));
  Project project = projectWalls(p);
  TForm400 solver{Exchange(), [](const std::string& m) { std::cerr << m << "\n"; }};
  std::optional<BarFilter> filter;
  if (p.minDia || p.spacing) {
    filter = defaultBarFilter(p.mode);
    if (p.minDia) filter->minDia = *p.minDia;
    if (p.spacing) std::tie(filter->spacingMin, filter->spacingMax) = *p.spacing;
  }
  const int status = eachWall(p, project, [&](ProjectWall& wall) {
    WindowInputs& inputs = wall.inputs;
    const WallDesign design = designWallBars(inputs, *table, p.mode, solver, filter);

    // The final calculation with the chosen bars typed in: its report is the result.
    CalcOptions options;
    options.barTable = table;
    options.codeCheck = p.check;
    const CalcResult run = calculate(inputs, options);
    for (const auto& l : run.report)
      std::cout << l << "\n";
    for (const auto& m : run.solverMessages)
      std::cerr << m << "\n";
    if (!run.ok()) throw CalcError(run.error->message);
    std::cout << "配筋设计:\n";
    for (int k = 1; k <= design.choice.NSTORY; ++k) {
      const StoreyChoice& s = design.choice.STORY[static_cast<std::size_t>(k)];
      std::cout << "地下室(" << k << ")层: 外侧 " << barText(s.outer.bars) << (s.outer.passes() ? "" : " ★★★")
                << ", 内侧 " << barText(s.inner.bars) << (s.inner.passes() ? "" : " ★★★") << "\n";
    }
    for (const auto& m : design.messages)
      std::cout << m << "\n";
    if (p.check && run.check) {
      std::cout << "\n";
      for (const auto& l : codeCheckLines(*run.check, run.model))
        std::cout << l << "\n";
    }
    std::cout.flush();
  });
  // Every wall of the project goes into the file, each with the bars designed for it.
  if (p.out && status == 0) saveProjectWalls(*p.out, project);
  return status;
}

int exploreCommand(const std::vector<std::string>& args) {
  Parsed p;
  if (const auto why = parse(args, true, p)) return usage(*why);
  if (!p.thickness) return usage("explore needs --thickness FROM:TO:STEP (mm)");
  if (p.plot) {
    const std::string ext = platform::pathToUtf8(p.plot->extension());
    if (ext != ".svg" && ext != ".png") return usage("--plot writes .svg or .png");
    if (ext == ".png" && !qtExportsAvailable()) {
      continueInCompleteCommandLine();
      return usage("--plot .png is unavailable: this build has no Qt (.svg works)");
    }
  }
  StudyOptions options;
  options.perStorey = p.perStorey;
  options.mode = p.mode;
  options.priceConcrete = p.priceConcrete;
  options.priceSteel = p.priceSteel;
  try {
    options.range = parseThicknessRange(*p.thickness);
    candidateCount(options, 1); // the range and prices alone, before the file is read
  } catch (const StudyOptionError& e) {
    return usage(optionMessage(e));
  }
  const std::vector<std::string> table = barTable(p.bars);
  Project project = projectWalls(p);
  std::size_t treated = 0;
  for (const ProjectWall& w : project.walls)
    treated += chosen(p, w) ? 1 : 0;
  if ((p.csv || p.plot) && treated > 1) return usage("--csv and --plot take one wall: choose it with --wall NAME");
  StudyControl control;
  control.threads = p.threads;
  try {
    return eachWall(p, project, [&](const ProjectWall& wall) {
      const std::vector<StudyRow> rows = runStudy(wall.inputs, table, options, control);
      // A per-storey study lists tens of thousands of rows: the sheet is put together on a
      // second thread while the table is here, and each goes out in one write.
      std::string csv;
      std::exception_ptr csvError;
      std::thread csvThread;
      if (p.csv && control.threads > 1) {
        csvThread = std::thread([&] {
          try {
            csv = studyCsv(rows);
          } catch (...) {
            csvError = std::current_exception();
          }
        });
      }
      std::string text;
      try {
        text = studyTableText(rows, options);
      } catch (...) {
        if (csvThread.joinable()) csvThread.join();
        throw;
      }
      const bool csvDone = csvThread.joinable();
      if (csvDone) csvThread.join();
      std::cout << text;
      std::cout.flush();
      if (csvError) std::rethrow_exception(csvError);
      if (p.csv) writeFileAtomic(*p.csv, csvDone ? csv : studyCsv(rows));
      if (p.plot) {
        if (p.plot->extension() == ".svg") {
          SvgCanvas c(kStudyPlotWidth, kStudyPlotHeight);
          drawStudyPlot(rows, c);
          c.save(*p.plot);
        } else {
          writeCanvasPng(*p.plot, kStudyPlotWidth, kStudyPlotHeight, [&](Canvas& c) { drawStudyPlot(rows, c); });
        }
      }
    });
  } catch (const StudyOptionError& e) {
    return usage(optionMessage(e));
  } catch (const CalcError& e) {
    // A range the wall itself refuses (not above its as'): a failed run, not a usage error.
    if (e.control() != kStudyRangeField) throw;
    std::cerr << "error: --thickness: " << e.what() << "\n";
    return 1;
  }
}
