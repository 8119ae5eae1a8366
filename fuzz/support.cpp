/*
 * Builds what the fuzz targets share once per process: function-local statics make the directory,
 * bar table and inputs on first call and hand out references from then on. A setup step that fails
 * goes through the same abort as a broken property, so no target runs on half-made state.
 */
#include "fuzz/support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/project_walls.h"
#include "design/rebar.h"

namespace fs = std::filesystem;

namespace fuzzing {

namespace {

fs::path makePrivateDir() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  // mkdtemp replaces the six X's in this buffer, so afterwards pattern holds the real path.
  std::string pattern = (base / "tervalin-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) finding("cannot create a private directory under " + base.string());
  return pattern;
}

} // namespace

const fs::path& privateDir() {
  static const fs::path dir = makePrivateDir();
  return dir;
}

fs::path writeInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const fs::path file = privateDir() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closed before the test, so a write that fails only at the flush is caught too.
  out.close();
  if (!out) finding("cannot write " + file.string());
  return file;
}

const std::vector<std::string>& barTable() {
  static const std::vector<std::string> table =
      loadRebarTable((fs::path(TERVALIN_SOURCE_DIR) / "data" / "rebar_data.dat").string());
  return table;
}

const std::shared_ptr<const std::vector<std::string>>& sharedBarTable() {
  static const auto table = std::make_shared<const std::vector<std::string>>(barTable());
  return table;
}

const std::vector<WindowInputs>& baseInputs() {
  static const std::vector<WindowInputs> bases = [] {
    std::vector<WindowInputs> v{WindowInputs{}};
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(TERVALIN_SOURCE_DIR) / "examples")) {
      if (e.path().extension() == ".twall") files.push_back(e.path());
    }
    // Directory order is unspecified; sorted, a given index means the same example in each run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
      for (const ProjectWall& w : loadProjectWalls(f).walls)
        v.push_back(w.inputs);
    return v;
  }();
  return bases;
}

void finding(const std::string& what) {
  std::fprintf(stderr, "\n*** fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

} // namespace fuzzing
