/*
 * Turns the edits of the current-code check into numbers, then solves the wall twice with them.
 * Both runs share one load case and one solver, and only the two load factors change in between.
 * The model must already be filled, because geometry and the fallback water depth come from it.
 */
#include "app/code_check_run.h"

#include "app/input.h"
#include "base/calc_error.h"
#include "design/rebar.h"
#include "loads/code_loads.h"
#include "runsap/build_file.h"
#include "runsap/exchange_lock.h"
#include "runsap/tform400.h"

namespace {

// The loads are worked out once and used twice, to build the frame and again to turn the solver's
// output into results.
PassResults pass(const DesignModel& model, TForm400& solver, const CodeLoadCase& load) {
  const StoreyLoads loads = guardedStage("现行规范荷载计算", [&] { return codeStoreyLoads(model, load); });
  // Held until the function returns, so that writing the frame, solving and reading the results
  // back form one turn on the exchange.
  const ExchangeTurn turn(solver);
  BUILD_FILE(model, loads, solver.exchange());
  solver.RUN_SAP();
  return guardedStage("现行规范弯矩计算", [&] { return passResults(model, loads, solver.exchange()); });
}

} // namespace

CodePasses runCodeCheckPasses(const DesignModel& model, TForm400& solver, const CodeCheckInputs& in) {
  CodeLoadCase load;
  load.K = in.K0;
  // A blank water edit arrives here as no value and takes the model's depth, in metres.
  load.waterDepth = in.waterDepth.value_or(model.Z2);
  CodePasses p;
  load.gammaG = in.gammaG;
  load.gammaQ = in.gammaQ;
  p.design = pass(model, solver, load);
  // Quasi-permanent combination: dead loads in full, the surcharge PL times ψq.
  load.gammaG = 1.0;
  load.gammaQ = in.psiQ;
  p.quasi = pass(model, solver, load);
  return p;
}

CodeCheckInputs readCodeCheckInputs(const WindowInputs& w) {
  CodeCheckInputs c;
  auto fail = [](const CodeCheckEdit& f, const std::string& text, const std::string& what) {
    throw CalcError(std::string(f.label) + "：\"" + text + "\" " + what, f.name);
  };
  for (const CodeCheckEdit& f : kCodeCheckEdits) {
    const std::string& text = w.*f.member;
    if (f.member == &WindowInputs::EditHBarsCode) {
      // The bar notation skips its first character, whatever it is: "12@150" would read as d2.
      if (text.empty() || (text[0] >= '0' && text[0] <= '9')) fail(f, text, "应为 d直径@间距，如 d12@150");
      try {
        TEXT_REBAR(text, c.hBars);
      } catch (const CalcError& e) {
        // The parser's message lacks the edit's label, so it is added here; readEditNumber below
        // is given the label and needs only the control name.
        throw CalcError(std::string(f.label) + "：" + e.what(), f.name);
      }
      if (c.hBars.dim <= 0 || c.hBars.spacing <= 0) fail(f, text, "应为 d直径@间距，如 d12@150");
      continue;
    }
    // Empty: the default the dialog names (the classic z2, the minimum cover).
    const bool optional = f.member == &WindowInputs::EditWaterCode || f.member == &WindowInputs::EditCoverInCode;
    if (optional && text.find_first_not_of(" \t") == std::string::npos) continue;
    double v = 0;
    try {
      v = readEditNumber(text, f.label);
    } catch (const CalcError& e) {
      throw CalcError(e.what(), f.name);
    }
    // Orders of magnitude past any wall: a slip.
    const double most = optional || f.member == &WindowInputs::EditCoverOutCode ? 1e6 : 100;
    // Only the upper side is tested: 150 fails as a factor but passes as a cover, and negatives
    // fall to the branches below.
    if (v > most) fail(f, text, "远超合理范围：大小应在 " + std::string(most > 100 ? "1000000" : "100") + " 之内");
    const auto m = f.member;
    if (m == &WindowInputs::EditPsiQ) {
      if (!(v >= 0 && v <= 1)) fail(f, text, "应在 0 到 1 之间");
      c.psiQ = v;
    } else if (m == &WindowInputs::EditGammaGCode || m == &WindowInputs::EditGammaQCode) {
      if (!(v > 0)) fail(f, text, "应大于 0");
      (m == &WindowInputs::EditGammaGCode ? c.gammaG : c.gammaQ) = v;
    } else if (m == &WindowInputs::EditK0Code) {
      if (!(v > 0 && v <= 1)) fail(f, text, "应大于 0 且不大于 1");
      c.K0 = v;
    } else if (m == &WindowInputs::EditGamma0Code) {
      if (!(v >= 1)) fail(f, text, "不应小于 1.0");
      c.gamma0 = v;
    } else if (m == &WindowInputs::EditWaterCode) {
      if (v < 0) fail(f, text, "不能为负（水位不高于地面）");
      // Typed in millimetres, kept in metres: 2500 becomes 2.5. The covers stay as typed.
      c.waterDepth = v / 1000;
    } else if (m == &WindowInputs::EditCoverOutCode || m == &WindowInputs::EditCoverInCode) {
      if (v < 0) fail(f, text, "不能为负");
      if (m == &WindowInputs::EditCoverOutCode)
        c.coverOut = v;
      else
        c.coverIn = v;
    } else {
      // Whatever no branch above names ends here, so a new edit in the table needs its own branch
      // or it overwrites wlimIn.
      if (!(v > 0)) fail(f, text, "应大于 0");
      (m == &WindowInputs::EditWlimOutCode ? c.wlimOut : c.wlimIn) = v;
    }
  }
  c.tall = w.CheckTallCode;
  return c;
}
