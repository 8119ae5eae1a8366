#include "app/code_check_run.h"

#include "app/calculate.h"
#include "app/input.h"
#include "base/calc_error.h"
#include "runsap/tform400.h"

namespace {

PassResults pass(const DesignModel& model, TForm400& solver, double gammaG, double gammaQ) {
  DesignModel m = model;
  m.GAMMAG = gammaG;
  m.GAMMAQ = gammaQ;
  analysisPass(m, solver);
  return passResults(m, solver.exchange());
}

} // namespace

CodePasses runCodeCheckPasses(const DesignModel& model, TForm400& solver, const CodeCheckInputs& in) {
  CodePasses p;
  p.design = pass(model, solver, in.gammaG, in.gammaQ);
  // Quasi-permanent combination: dead loads in full, the surcharge PL times ψq.
  p.quasi = pass(model, solver, 1.0, in.psiQ);
  return p;
}

CodeCheckInputs readCodeCheckInputs(const WindowInputs& w) {
  struct Field {
    const std::string WindowInputs::*member;
    const char* control;
    const char* label;
  };
  const Field fields[] = {
      {&WindowInputs::EditPsiQ, "EditPsiQ", "准永久值系数 ψq"},
      {&WindowInputs::EditGammaGCode, "EditGammaGCode", "现行规范恒载分项系数 γG"},
      {&WindowInputs::EditGammaQCode, "EditGammaQCode", "现行规范活载分项系数 γQ"},
  };
  double v[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const Field& f = fields[i];
    try {
      v[i] = readEditNumber(w.*f.member, f.label);
    } catch (const CalcError& e) {
      throw CalcError(e.what(), f.control);
    }
    const bool ok = i == 0 ? v[i] >= 0 && v[i] <= 1 : v[i] > 0;
    if (!ok) {
      throw CalcError(std::string(f.label) + "：\"" + w.*f.member + "\" " + (i == 0 ? "应在 0 到 1 之间" : "应大于 0"),
                      f.control);
    }
    // As the window's load factors: a slip, orders of magnitude past the usual 1.3 to 1.5.
    if (v[i] > 100)
      throw CalcError(std::string(f.label) + "：\"" + w.*f.member + "\" 远超合理范围：大小应在 100 之内", f.control);
  }
  return {v[0], v[1], v[2]};
}
