// The project-file reader: any bytes as a .twall file, then INPUT on what it gave. A CalcError is
// a normal end. A file that loads must save and load again to the same inputs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input.h"
#include "app/project_file.h"
#include "base/calc_error.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzzing::writeInput("wall.twall", data, size);
  WindowInputs in;
  try {
    in = loadProject(file);
  } catch (const CalcError&) {
    return 0;
  }
  const std::string saved = projectToJson(in);
  std::string again;
  try {
    again = projectToJson(projectFromJson(saved));
  } catch (const CalcError& e) {
    fuzzing::finding(std::string("a saved project does not load: ") + e.what() + "\n" + saved);
  }
  if (again != saved) fuzzing::finding("saving a loaded project twice differs:\n" + saved + "\n" + again);
  try {
    DesignModel model;
    INPUT(in, model);
  } catch (const CalcError&) {
  }
  return 0;
}
