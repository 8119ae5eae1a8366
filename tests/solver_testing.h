#pragma once

// Shared fixtures of the solver tests: a scratch exchange directory per test and small files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/numfmt.h"
#include "runsap/tform400.h"

namespace solvertest {

class ScratchDir {
public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "solver";
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("tervalin-" + name + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines joined with CR LF, each one ended.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines)
    s += l + "\r\n";
  return s;
}

// The two-storey wall: floors hinged, base rigid, water level halfway down storey 2.
inline const std::vector<std::string>& twoStoreyModel() {
  static const std::vector<std::string> lines = {
      "NNODE,3,",
      "1,0.0000E+000,0.0000E+000,",
      "2,0.0000E+000,-3.6000E+000,",
      "3,0.0000E+000,-7.8000E+000,",
      "NFIX,3,",
      "1,1,1,90,",
      "2,2,1,90,",
      "3,3,3,0,",
      "NFRAME,2,",
      "1,1,2,3.0000E+004,2.2500E+009,3.0000E+005",
      "2,2,3,3.0000E+004,3.5729E+009,3.5000E+005",
      "NFLOAD,3,",
      "1,4,1.0000E+001,4.0000E+001,0.0000E+000,1.0000E+000,270.00",
      "2,4,4.0000E+001,5.5000E+001,0.0000E+000,5.0000E-001,270.00",
      "2,4,5.5000E+001,9.0000E+001,5.0000E-001,1.0000E+000,270.00",
      "END",
  };
  return lines;
}

// A solver whose input.txt in `dir` holds `lines`, already read.
inline void loadModel(TForm400& solver, const std::vector<std::string>& lines) {
  writeBytes(solver.inputPath(), crlf(lines));
  solver.INPUT_FILE();
}

// Fields of every line of output.txt as numbers (six per line).
inline std::vector<std::vector<double>> readResults(const std::filesystem::path& file) {
  std::vector<std::vector<double>> out;
  std::istringstream in(readBytes(file));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Strs s;
    GETSTR(line, s);
    std::vector<double> v;
    for (std::size_t k = 1; k <= 6; ++k)
      v.push_back(readReal(s[k], "output.txt"));
    out.push_back(v);
  }
  return out;
}

} // namespace solvertest
