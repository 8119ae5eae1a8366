// tervalin-cli: the frame solver alone, or the whole calculation of the "计算" button on one or
// many project files.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/code_check_run.h"
#include "app/printed_report.h"
#include "app/result_json.h"
#include "app/summary_csv.h"
#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "cli/batch.h"
#include "cli/cli_common.h"
#include "cli/exports.h"
#include "design/rebar.h"
#include "runsap/exchange_lock.h"
#include "runsap/tform400.h"

namespace fs = std::filesystem;

namespace {

// Goes to standard error through usage and to standard output for --help. The options are matched
// one by one in the commands' own code, so one added there needs its line here too.
constexpr const char* kUsage =
    "usage: tervalin-cli solve [DIR]\n"
    "       tervalin-cli calc [FILE.twall ...] [--wall NAME] [--bars FILE] [--exchange DIR] [--summary OUT.csv]\n"
    "                         [-j N] [--pdf OUT.pdf] [--load-svg F] [--moment-svg F]\n"
    "                         [--load-png F] [--moment-png F] [--check] [--json OUT|-]\n"
    "                         [--psi-q V] [--gamma-g-code V] [--gamma-q-code V] [--gamma0 V]\n"
    "                         [--k0 V] [--water-depth-code MM] [--cover-out MM] [--cover-in MM]\n"
    "                         [--h-bars dD@S] [--wlim-out MM] [--wlim-in MM] [--tall]\n"
    "                         [--docx OUT.docx] [--xlsx OUT.xlsx] [--dxf OUT.dxf]\n"
    "\n"
    "solve  runs the frame solver on DIR/input.txt and writes DIR/output.txt (DIR: .); models of\n"
    "       more than 300 nodes (900 equations) are refused, as their solution would take seconds\n"
    "calc   runs the whole calculation on each project file (the window's defaults without one)\n"
    "       and prints the report; with several files each report is headed by its file name,\n"
    "       with several walls in a file each wall's report by \"=== 墙 NAME ===\".\n"
    "  --wall NAME      only the wall of that name\n"
    "  --bars FILE      bar table (default: rebar_data.dat in the current directory, else beside\n"
    "                   this program, else in its ../share/tervalin)\n"
    "  --exchange DIR   write the solver's files input.txt and output.txt to DIR (default: they\n"
    "                   stay in memory); with several files, one sub-directory per file\n"
    "  --summary F      one CSV row per file and storey (UTF-8 with BOM); reports are then not\n"
    "                   printed unless there is a single file\n"
    "  -j N             files calculated in parallel (default: the number of cores)\n"
    "  --pdf F          calculation sheet (one file only)\n"
    "  --load-svg F, --moment-svg F, --load-png F, --moment-png F\n"
    "                   the load and moment diagrams (one file only; --pdf and PNG only in\n"
    "                   builds with Qt)\n"
    "  --check          the current-code check (现行规范校核) after each report, and its columns\n"
    "                   in the --summary file\n"
    "  --psi-q V, --gamma-g-code V, --gamma-q-code V\n"
    "                   inputs of the check: quasi-permanent factor of the surcharge (0.5) and the\n"
    "                   design load factors (1.3, 1.5); they override the project file\n"
    "  --gamma0 V       structural importance factor γ0 on Md and V (1.0; 1.1 for 安全等级一级)\n"
    "  --k0 V           earth pressure coefficient of the check, soil and surcharge (0.5 = 1 − sin 30°)\n"
    "  --water-depth-code MM\n"
    "                   design water table below the ground, mm (default: z2)\n"
    "  --cover-out MM, --cover-in MM\n"
    "                   covers of the soil face (50) and the inner face (GB 50010 8.2.1: 20, 25\n"
    "                   for C25 and below), to the horizontal bars\n"
    "  --h-bars dD@S    horizontal bars of each face, outside the vertical ones (d12@150)\n"
    "  --wlim-out MM, --wlim-in MM\n"
    "                   crack width limits of the soil face (0.20) and the inner face (0.30)\n"
    "  --tall           高层建筑: distribution steel of JGJ 3-2010 12.2.5 (0.30 %, spacing 150)\n"
    "  --json F         every figure of the run, classic and current-code, as JSON (one file\n"
    "                   only; - for standard output, which then holds the JSON alone)\n"
    "  --docx F         calculation book for Word (one file only; builds with Qt)\n"
    "  --xlsx F         Excel workbook: the --summary rows as numbers, every file's inputs and,\n"
    "                   for one file, its moment, steel, crack, reaction and check tables;\n"
    "                   reports are then not printed unless there is a single file\n"
    "  --dxf F          the wall section with its vertical bars, in mm (one file only)\n"
    "\n"
    "usage: tervalin-cli design [FILE.twall] [--wall NAME] [--code classic|current] [-o OUT.twall]\n"
    "                           [--check] [--bars FILE] [--min-dia D] [--spacing A:B]\n"
    "       tervalin-cli explore [FILE.twall] [--wall NAME] --thickness FROM:TO:STEP [--per-storey]\n"
    "                            [--code classic|current] [--price-concrete 600] [--price-steel 5000]\n"
    "                            [--csv OUT.csv] [--plot OUT.svg|OUT.png] [-j N] [--bars FILE]\n"
    "\n"
    "design   chooses for every storey and face the lightest bars of the table that pass every\n"
    "         check, types them into the bar edits (bar mode 手动), calculates again and prints\n"
    "         the report; -o writes the project with these bars (nothing is written without it);\n"
    "         --min-dia and --spacing (mm) limit the rows tried (current code: 12 and 100:200,\n"
    "         classic: the whole table)\n"
    "explore  runs design for every wall thickness of the range (all storeys alike; with\n"
    "         --per-storey each storey its own, never thinner than the one above) and lists\n"
    "         concrete, steel and cost per metre of wall, passing walls first, cheapest first\n";

} // namespace

// An empty `why` prints the usage text alone, as for a call without arguments. The status is
// returned so that a caller can refuse and leave in one statement.
int usage(const std::string& why) {
  if (!why.empty()) std::cerr << "tervalin-cli: " << why << "\n";
  std::cerr << kUsage;
  return 2;
}

// When the platform gives no directory, the search for the bar table starts from the current one.
fs::path executableDir() {
  const fs::path dir = platform::executableDir();
  return dir.empty() ? fs::current_path() : dir;
}

std::vector<std::string> barTable(const std::optional<fs::path>& given) {
  // A path from --bars skips the existence test below: the fallback to an empty table is only for
  // a table nobody asked for by name.
  if (given) return loadRebarTable(*given);
  const fs::path found = findBarTable(executableDir());
  if (!fs::exists(found)) return {}; // manual mode works without a table; automatic mode says so
  return loadRebarTable(found);
}

namespace {

int solve(const std::vector<std::string>& args) {
  if (args.size() > 1) return usage("solve takes at most one directory");
  const fs::path dir = args.empty() ? fs::path(".") : platform::pathFromUtf8(args[0]);
  // The solver's messages go to standard error as they arise; the results are in the files of
  // `dir`, and nothing is printed on standard output.
  TForm400 solver(dir, [](const std::string& m) { std::cerr << m << "\n"; });
  // Held in a named variable until the function returns, so that it outlives RUN_SAP. A discarded
  // temporary would be destroyed before the solver ran.
  const auto lock = lockExchangeDir(dir);
  solver.RUN_SAP();
  return 0;
}

void printReport(const CalcResult& r, bool check) {
  std::cout << printedReport(r, check);
  // A check input the file holds wrongly: said where the check would stand, and on standard error.
  if (check && r.ok() && !r.check && r.checkError)
    std::cerr << "warning: 现行规范校核未进行：" << r.checkError->message << "\n";
}

// What the solver said on the way, then the error with the advice after a singular frame.
void printFailure(const CalcResult& r, const std::string& prefix) {
  // Nothing happens for a calculation that succeeded, so printWall can call this for each wall
  // without asking first.
  if (!r.error) return;
  // Each line in one piece: standard error writes every piece at once, and a batch has many.
  std::cerr << ("error: " + prefix + r.error->message + "\n");
  if (!r.error->advice.empty()) std::cerr << ("  " + r.error->advice + "\n");
}

// The CSV summary grows by each job's rows as it finishes; only the rows are kept. The wall's
// name closes every row.
class Summary {
public:
  // The header is written with the same `check` that add passes for the rows; with two different
  // values the columns would not line up.
  explicit Summary(bool check) : check_(check), text_(summaryCsvHeader(check)) {}

  // `name`: the job's file as the report heads name it.
  void add(const BatchJob& job, const std::string& name) {
    for (const WallRun& w : job.walls)
      appendWallSummary(text_, name, w.name, w.result, check_);
  }

  // Until this call the rows exist only in memory, so a run that ends early by an exception leaves
  // no half-filled summary.
  void write(const fs::path& out) const { writeFileAtomic(out, text_); }

private:
  bool check_;
  std::string text_;
};

// One wall's report, under its name when its file holds several; what the solver said, the
// warnings and the error go to standard error. Returns false when the wall ended in an error.
bool printWall(const BatchJob& job, const WallRun& w, bool check, bool reports, const std::string& file) {
  const CalcResult& r = w.result;
  if (reports) {
    if (job.manyWalls) std::cout << "=== 墙 " << w.name << " ===\n";
    printReport(r, check);
    if (job.manyWalls) std::cout << "\n";
  }
  std::cout.flush();
  if (r.solverMessages.empty() && r.warnings.empty() && r.ok()) return true;
  std::string where = file.empty() ? "" : file + ": ";
  if (job.manyWalls) where += w.name + ": ";
  for (const auto& m : r.solverMessages)
    std::cerr << (m + "\n");
  for (const auto& x : r.warnings)
    std::cerr << ("warning: " + where + x + "\n");
  printFailure(r, where);
  return r.ok();
}

int calc(const std::vector<std::string>& args) {
  std::vector<fs::path> files;
  std::optional<fs::path> bars, exchange, summary, jsonOut, xlsx;
  bool check = false;
  std::optional<std::string> wall;
  std::optional<bool> tall;
  std::vector<std::pair<std::string WindowInputs::*, std::string>> checkInputs;
  ExportRequest exports;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<fs::path>* target = nullptr;
    if (a == "--bars") target = &bars;
    if (a == "--exchange") target = &exchange;
    if (a == "--summary") target = &summary;
    if (a == "--pdf") target = &exports.pdf;
    if (a == "--load-svg") target = &exports.loadSvg;
    if (a == "--moment-svg") target = &exports.momentSvg;
    if (a == "--load-png") target = &exports.loadPng;
    if (a == "--moment-png") target = &exports.momentPng;
    if (a == "--json") target = &jsonOut;
    if (a == "--docx") target = &exports.docx;
    if (a == "--dxf") target = &exports.dxf;
    if (a == "--xlsx") target = &xlsx;
    std::string WindowInputs::*checkInput = nullptr;
    if (a == "--psi-q") checkInput = &WindowInputs::EditPsiQ;
    if (a == "--gamma-g-code") checkInput = &WindowInputs::EditGammaGCode;
    if (a == "--gamma-q-code") checkInput = &WindowInputs::EditGammaQCode;
    if (a == "--gamma0") checkInput = &WindowInputs::EditGamma0Code;
    if (a == "--k0") checkInput = &WindowInputs::EditK0Code;
    if (a == "--water-depth-code") checkInput = &WindowInputs::EditWaterCode;
    if (a == "--cover-out") checkInput = &WindowInputs::EditCoverOutCode;
    if (a == "--cover-in") checkInput = &WindowInputs::EditCoverInCode;
    if (a == "--h-bars") checkInput = &WindowInputs::EditHBarsCode;
    if (a == "--wlim-out") checkInput = &WindowInputs::EditWlimOutCode;
    if (a == "--wlim-in") checkInput = &WindowInputs::EditWlimInCode;
    if (target != nullptr) {
      const auto v = value();
      if (!v) return usage(a + " needs a value");
      *target = platform::pathFromUtf8(*v);
    } else if (checkInput != nullptr) {
      const auto v = value();
      if (!v) return usage(a + " needs a value");
      checkInputs.emplace_back(checkInput, *v);
    } else if (a == "--check") {
      check = true;
    } else if (a == "--wall") {
      wall = value();
      if (!wall) return usage("--wall needs the name of a wall");
    } else if (a == "--tall") {
      tall = true;
    } else if (a == "-j") {
      const auto v = value();
      const auto n = v ? parseThreadCount(*v) : std::nullopt;
      if (!n) return usage(kThreadCountUsage);
      threads = *n;
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else {
      files.push_back(platform::pathFromUtf8(a));
    }
  }
  if (exports.any() && files.size() > 1)
    return usage("--pdf, --docx, --dxf and the diagram files take one project file");
  if ((exports.needsHandoff() || xlsx) && !handoffExportsAvailable()) {
    continueInCompleteCommandLine();
    return usage("--docx, --xlsx and --dxf are unavailable: this build has no Word, Excel or DXF writers");
  }
  if (jsonOut && files.size() > 1) return usage("--json takes one project file");
  if (exports.needsQt() && !qtExportsAvailable()) {
    continueInCompleteCommandLine();
    return usage("--pdf, --docx, --load-png and --moment-png are unavailable: this build has no Qt "
                 "(the report, --summary, --json, --load-svg and --moment-svg work)");
  }
  const bool jsonToStdout = jsonOut && *jsonOut == "-";
  if (jsonToStdout && check) return usage("--json - fills standard output; --check cannot print beside it");
  {
    // Refuse bad check inputs before anything runs or is written.
    WindowInputs given;
    for (const auto& [member, text] : checkInputs)
      given.*member = text;
    readCodeCheckInputs(given);
  }

  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(barTable(bars));
  options.exchangeDir = exchange;
  // Many files under --summary or --xlsx print no report, so none is written.
  options.report = files.size() <= 1 || !(summary || xlsx);
  auto prepare = [&](std::size_t i, BatchJob& job) {
    // Each file is prepared once: its path moves into its job.
    if (!files.empty()) job.file = std::move(files[i]);
    job.wall = wall;
    job.overrides = checkInputs;
    job.tallOverride = tall;
    // The workbook of one wall has a sheet for the check.
    job.codeCheck = check || jsonOut.has_value() || (xlsx && files.size() <= 1);
  };

  // One file: its report exactly as the window's memo, then its error if any; a file of several
  // walls, each wall's report under its name.
  if (files.size() <= 1) {
    BatchJob job;
    prepare(0, job);
    runBatchJob(job, options);
    if (job.manyWalls && (exports.loadSvg || exports.momentSvg || exports.loadPng || exports.momentPng))
      return usage("the diagram files take one wall: choose it with --wall NAME");
    const std::optional<std::string> file = job.file ? std::optional(platform::pathToUtf8(*job.file)) : std::nullopt;
    const CalcResult& first = job.walls.front().result;
    if (!job.manyWalls) {
      for (const auto& m : first.solverMessages)
        std::cerr << m << "\n";
    }
    if (jsonOut) {
      std::vector<std::pair<std::string, const CalcResult*>> walls;
      for (const WallRun& w : job.walls)
        walls.emplace_back(w.name, &w.result);
      const std::string doc = job.manyWalls ? projectResultJson(file, walls) : resultJson(file, first);
      if (jsonToStdout) {
        std::cout << doc;
      } else {
        writeFileAtomic(*jsonOut, doc);
      }
    }
    bool failed = false;
    if (job.manyWalls) {
      for (const WallRun& w : job.walls)
        failed = !printWall(job, w, check, !jsonToStdout, "") || failed;
    } else {
      if (!jsonToStdout) printReport(first, check);
      std::cout.flush();
      for (const auto& w : first.warnings)
        std::cerr << "warning: " << w << "\n";
    }
    if (summary) {
      Summary sheet(check);
      sheet.add(job, file.value_or(""));
      sheet.write(*summary);
    }
    if (xlsx) {
      WorkbookExport book(check);
      for (const WallRun& w : job.walls)
        book.add(file.value_or(""), w.name, w.result, !job.manyWalls);
      book.write(*xlsx);
    }
    if (!job.manyWalls && !first.ok()) {
      printFailure(first, "");
      return 1;
    }
    if (failed) return 1;
    if (job.manyWalls) {
      // Every wall in one file: the PDF book (a summary and contents first), the Word book and the
      // drawing of the walls side by side.
      std::vector<std::pair<std::string, const CalcResult*>> walls;
      for (const WallRun& w : job.walls)
        walls.emplace_back(w.name, &w.result);
      writeQtBook(exports, walls, job.file ? platform::pathToUtf8(job.file->filename()) : "");
      writeProjectHandoff(exports, walls);
      return 0;
    }
    if (exports.any()) {
      const std::string project = job.file ? platform::pathToUtf8(job.file->filename()) : "";
      writeSvgExports(exports, first);
      writeQtExports(exports, first, project);
      writeHandoffExports(exports, first);
    }
    return 0;
  }

  // Many files: each report goes out as soon as those before it have, so a batch of any length
  // holds only a few calculations at a time.
  const bool progress = platform::isTerminal(stderr);
  bool failed = false;
  std::optional<Summary> sheet;
  if (summary) sheet.emplace(check);
  std::optional<WorkbookExport> book;
  if (xlsx) book.emplace(check);
  auto clearProgress = [&] {
    if (progress) std::cerr << "\r" << std::string(24, ' ') << "\r";
  };
  auto finish = [&](std::size_t i, BatchJob& job) {
    const std::string file = platform::pathToUtf8(*job.file);
    if (book)
      for (const WallRun& w : job.walls)
        book->add(file, w.name, w.result, false);
    const bool reports = !summary && !xlsx;
    if (reports) std::cout << "==> " << file << " <==\n";
    bool noisy = false;
    for (const WallRun& w : job.walls)
      noisy = noisy || !w.result.warnings.empty() || !w.result.ok() || !w.result.solverMessages.empty();
    if (noisy) {
      std::cout.flush();
      clearProgress();
    }
    for (const WallRun& w : job.walls)
      failed = !printWall(job, w, check, reports, file) || failed;
    if (reports) std::cout << "\n";
    if (sheet) sheet->add(job, file);
    if (progress) {
      std::cerr << "\r计算 " << i + 1 << "/" << files.size() << (i + 1 == files.size() ? "\n" : "") << std::flush;
    }
  };
  runBatch(files.size(), prepare, finish, options, threads);
  std::cout.flush();
  if (sheet) sheet->write(*summary);
  if (book) book->write(*xlsx);
  return failed ? 1 : 0;
}

} // namespace

namespace {

// Standard output and error are files like any other: what was written is checked once the last
// line is out, and a report lost on the way (a full disk, a closed pipe) is no success. When the
// message cannot be written either, the exit status alone says it.
int closeStreams(int status) {
  // std::cout hands its text to the C library's stdout, which may hold it back in its own buffer,
  // so both are flushed, in this order.
  std::cout.flush();
  // Cleared so that a reason found afterwards belongs to the flush below. If the output was lost
  // earlier, ferror still reports it, but errno stays 0 and the message goes out without a reason.
  errno = 0;
  const bool outOk = std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && std::cout.good();
  // Saved at once, because the calls that write the message may change errno.
  const int err = errno;
  if (!outOk) {
    std::cerr << "error: 无法写入标准输出"
              << (err != 0 ? "（" + fileErrorReason(std::error_code(err, std::generic_category())) + "）" : "") << "\n";
  }
  // Checked after the message above, so that a failure to write that message counts too.
  std::cerr.flush();
  const bool errOk = std::fflush(stderr) == 0 && std::ferror(stderr) == 0 && std::cerr.good();
  if (outOk && errOk) return status;
  // A status that already tells of an error is kept: 2 stays 2, and only a success becomes 1.
  return status != 0 ? status : 1;
}

// The arguments as given, for a run that goes on in the complete command line.
std::vector<std::string> givenArguments;

int run(int argc, char** argv) {
  try {
    std::vector<std::string> args = platform::argumentsUtf8(argc, argv);
    givenArguments = args;
    if (args.empty()) return usage("");
    const std::string cmd = args.front();
    args.erase(args.begin());
    if (cmd == "solve") return solve(args);
    if (cmd == "calc") return calc(args);
    if (cmd == "design") return designCommand(args);
    if (cmd == "explore") return exploreCommand(args);
    if (cmd == "-h" || cmd == "--help") {
      std::cout << kUsage;
      return 0;
    }
    return usage("unknown command " + cmd);
  } catch (const fs::filesystem_error& e) {
    // The library's words name the operation in English; ours name the file and the reason.
    std::cerr << "error: 文件操作失败 " << platform::pathToUtf8(e.path1()) << "（" << fileErrorReason(e.code())
              << "）\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}

} // namespace

void continueInCompleteCommandLine() {
  const std::optional<fs::path> complete = completeCommandLine();
  if (!complete) return;
  const int err = platform::runInstead(*complete, givenArguments);
  throw CalcError("无法启动 " + platform::pathToUtf8(*complete) + "（" +
                  fileErrorReason(std::error_code(err, std::generic_category())) + "）");
}

int main(int argc, char** argv) {
  // Report numbers follow the user's number settings, as in the window; system messages (a file
  // error's reason) come in the user's language and character set. No other category is used; loading
  // them all would double the cost of the locale in a process's start.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_NUMERIC, "");
#ifdef LC_MESSAGES
  std::setlocale(LC_MESSAGES, "");
#endif
  platform::useUtf8Console();
  return closeStreams(run(argc, argv));
}
