// The model-file reader with the whole solver behind it: any text as input.txt, then
// INPUT_FILE … OUTPUT_FILE. A CalcError is a normal end; when the run succeeds, the result file
// must read back on the wall side as one line of six finite numbers per member.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/calc_error.h"
#include "base/numfmt.h"
#include "base/textfile.h"
#include "fuzz/support.h"
#include "runsap/tform400.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::writeInput("input.txt", data, size);
  TForm400 solver(fuzzing::privateDir(), [](const std::string&) {});
  try {
    solver.RUN_SAP();
  } catch (const CalcError&) {
    return 0;
  }
  const auto lines = readTextLines(solver.outputPath());
  if (static_cast<int>(lines.size()) != solver.NFRAME) {
    fuzzing::finding("output.txt has " + std::to_string(lines.size()) + " lines for " + std::to_string(solver.NFRAME) +
                     " members");
  }
  Strs fields;
  for (const auto& line : lines) {
    if (GETSTR(line, fields) != 7) fuzzing::finding("result line without six fields: " + line);
    for (std::size_t k = 1; k <= 6; ++k) {
      double v = 0;
      try {
        v = readReal(fields[k], "output.txt");
      } catch (const CalcError& e) {
        fuzzing::finding(std::string("result line does not read back: ") + e.what());
      }
      if (!std::isfinite(v)) fuzzing::finding("non-finite end force in: " + line);
    }
  }
  return 0;
}
