// The wall side of the result file: any text as output.txt, read by GET_MOMENT, CALC_MOMENT, the
// support reactions and OUTPUT, for the state each example is in after a real calculation.
// A CalcError is a normal end; numbers that reach a report must be finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "base/calc_error.h"
#include "design/moment.h"
#include "design/reactions.h"
#include "fuzz/support.h"
#include "report/output.h"
#include "runsap/tform400.h"

namespace {

struct Prepared {
  DesignModel model;
  ReportWindowState window;
};

// Every example after a full calculation, as GET_MOMENT meets the model in the design pass.
const std::vector<Prepared>& prepared() {
  static const std::vector<Prepared> all = [] {
    std::vector<Prepared> v;
    CalcOptions options;
    options.barTable = fuzzing::sharedBarTable();
    for (const WindowInputs& in : fuzzing::baseInputs()) {
      Prepared p;
      CalcResult run = calculate(in, options);
      if (!run.ok()) fuzzing::finding("an example does not calculate: " + run.error->message);
      p.model = std::move(run.model);
      p.window = {in.ComboBox9, kBaseFixItems[static_cast<std::size_t>(in.ComboBox10)]};
      v.push_back(std::move(p));
    }
    return v;
  }();
  return all;
}

void requireFinite(double v, const char* what, int storey) {
  if (!std::isfinite(v))
    fuzzing::finding(std::string(what) + " of storey " + std::to_string(storey) + " is not finite");
}

void readResults(const Prepared& p) {
  DesignModel m = p.model;
  const auto& dir = fuzzing::privateDir();
  GET_MOMENT(m, dir);
  CALC_MOMENT(m);
  for (int k = 1; k <= m.NSTORY; ++k) {
    for (double x : m.STORY[k].MX)
      requireFinite(x, "a section moment", k);
  }
  for (const auto& r : supportReactions(m, dir)) {
    requireFinite(r.R, "the support force", r.storey);
    requireFinite(r.M, "the support moment", r.storey);
  }
  std::vector<std::string> lines;
  BarTexts bars;
  DesignFigures figures{};
  OUTPUT(m, p.window, lines, bars, &figures);
  for (int k = 1; k <= m.NSTORY; ++k) {
    for (const FaceFigures* f : {&figures[k].outer, &figures[k].inner}) {
      requireFinite(f->As, "the required steel", k);
      requireFinite(f->wmax, "the crack width", k);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prepared();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::writeInput("output.txt", data, size);
  // One example's state an input, chosen by its length: every state is met across the corpus, at
  // a fraction of the cost of reading each input against them all.
  const std::vector<Prepared>& all = prepared();
  try {
    readResults(all[size % all.size()]);
  } catch (const CalcError&) {
  }
  return 0;
}
