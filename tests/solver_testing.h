#pragma once

// Shared fixtures of the solver tests: small model and result files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/numfmt.h"
#include "runsap/tform400.h"
#include "tests/scratch_dir.h"

namespace solvertest {

using ::ScratchDir;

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
