// tervalin-cli: the frame solver alone, or the whole calculation of the "计算" button.
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/calc_error.h"
#include "app/design_model.h"
#include "app/driver.h"
#include "app/project_file.h"
#include "design/rebar.h"
#include "runsap/tform400.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tervalin-cli solve [DIR]\n"
    "       tervalin-cli calc [FILE.twall] [--bars FILE] [--exchange DIR]\n"
    "\n"
    "solve  runs the frame solver on DIR/input.txt and writes DIR/output.txt (DIR: .)\n"
    "calc   runs the whole calculation on a project file (the window's defaults without one)\n"
    "       and prints the report; --bars names the bar table (default: rebar_data.dat in the\n"
    "       current directory, else the one beside this program), --exchange the directory of\n"
    "       the solver's files (default: a private temporary directory, removed afterwards).\n";

int usage(const std::string& why) {
  if (!why.empty()) std::cerr << "tervalin-cli: " << why << "\n";
  std::cerr << kUsage;
  return 2;
}

fs::path executableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

// A private directory for the exchange files, removed when the run ends.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tervalin-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw CalcError("无法创建临时目录 " + tmpl);
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<std::string> barTable(const std::optional<fs::path>& given) {
  if (given) return loadRebarTable(given->string());
  if (fs::exists("rebar_data.dat")) return loadRebarTable("rebar_data.dat");
  const fs::path beside = executableDir() / "rebar_data.dat";
  if (fs::exists(beside)) return loadRebarTable(beside.string());
  return {};  // manual mode works without a table; automatic mode says what is missing
}

void printSolverMessage(const std::string& m) { std::cerr << m << "\n"; }

int solve(const std::vector<std::string>& args) {
  if (args.size() > 1) return usage("solve takes at most one directory");
  const fs::path dir = args.empty() ? fs::path(".") : fs::path(args[0]);
  TForm400 solver(dir, printSolverMessage);
  solver.RUN_SAP();
  return 0;
}

int calc(const std::vector<std::string>& args) {
  std::optional<fs::path> file, bars, exchange;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--bars" || a == "--exchange") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      (a == "--bars" ? bars : exchange) = fs::path(args[++i]);
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (file) {
      return usage("one project file at a time");
    } else {
      file = fs::path(a);
    }
  }

  WindowInputs inputs = file ? loadProject(*file) : WindowInputs{};
  DesignModel model;
  model.REBAR_LIST = barTable(bars);

  std::optional<TempDir> temp;
  if (!exchange) temp.emplace();
  TForm400 solver(exchange ? *exchange : temp->path(), printSolverMessage);

  CalcRun run;
  try {
    Button1Click(inputs, model, solver, run);
  } catch (...) {
    for (const auto& l : run.report) std::cout << l << "\n";
    std::cout.flush();
    throw;
  }
  for (const auto& l : run.report) std::cout << l << "\n";
  if (run.barsWritten) {
    std::cout << "配筋回填:\n";
    for (std::size_t i = 0; i < 4; ++i) std::cout << inputs.*kOuterBarEdits[i] << "\n";
    for (std::size_t i = 0; i < 4; ++i) std::cout << inputs.*kInnerBarEdits[i] << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Report numbers follow the user's number settings, as in the window.
  std::setlocale(LC_ALL, "");
  if (argc < 2) return usage("");
  const std::string cmd = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (cmd == "solve") return solve(args);
    if (cmd == "calc") return calc(args);
    if (cmd == "-h" || cmd == "--help") {
      std::cout << kUsage;
      return 0;
    }
    return usage("unknown command " + cmd);
  } catch (const CalcError& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}
