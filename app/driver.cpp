#include "app/driver.h"

#include "app/code_check_run.h"
#include "app/input.h"
#include "base/calc_error.h"
#include "design/moment.h"
#include "loads/loads.h"
#include "report/diagrams.h"
#include "runsap/build_file.h"
#include "runsap/exchange_lock.h"
#include "runsap/tform400.h"

namespace {

// Loads → frame model → solver → storey moments, for the load factors now in the model; with
// `reactions`, the support reactions of the same results too.
void analysePass(DesignModel& m, TForm400& solver, Canvas* loadCanvas, std::vector<SupportReaction>* reactions) {
  CALC_STORY_LOAD(m);
  if (loadCanvas != nullptr) DRAW_MODEL(m, *loadCanvas);
  {
    const ExchangeTurn turn(solver);
    BUILD_FILE(m, solver.exchange());
    solver.RUN_SAP();
    GET_MOMENT(m, solver.exchange());
    if (reactions != nullptr)
      *reactions = guardedStage("支座反力计算", [&] { return supportReactions(m, solver.exchange()); });
  }
  CALC_MOMENT(m);
}

// After INPUT, both classic passes: the characteristic one (factors 1.0) keeps its moments for
// the crack check, the design one runs under the typed factors and is drawn.
void classicPasses(WindowInputs& in, DesignModel& m, TForm400& solver, Canvas* loadCanvas,
                   std::vector<SupportReaction>* reactions) {
  // Characteristic pass: its moments serve the crack check only.
  m.GAMMAQ = 1.0;
  m.GAMMAG = 1.0;
  analysePass(m, solver, nullptr, nullptr);
  for (int k = 1; k <= m.NSTORY; ++k) {
    TSTORY& s = m.STORY[k];
    s.MK1 = s.M1;
    s.MK2 = s.M2;
    s.MK3 = s.M3;
  }

  // Design pass under the typed factors; its loads and moments are drawn and reported.
  m.GAMMAG = readEditNumber(in.Edit30, editLabel(&WindowInputs::Edit30), "Edit30");
  m.GAMMAQ = readEditNumber(in.Edit31, editLabel(&WindowInputs::Edit31), "Edit31");
  analysePass(m, solver, loadCanvas, reactions);
}

} // namespace

void analyseWall(WindowInputs& in, DesignModel& m, TForm400& solver) {
  INPUT(in, m);
  classicPasses(in, m, solver, nullptr, nullptr);
}

void Button1Click(WindowInputs& in, DesignModel& m, TForm400& solver, CalcRun& run) {
  std::optional<CodeCheckInputs> checkInputs;
  if (run.codeCheck) checkInputs = readCodeCheckInputs(in);
  INPUT(in, m, &run.warnings);
  if (std::string note = groundwaterClampNote(in, m); !note.empty()) run.warnings.push_back(std::move(note));
  // The check's passes go first, so the exchange files end with the classic design pass.
  std::optional<CodePasses> checkPasses;
  if (checkInputs) checkPasses = runCodeCheckPasses(m, solver, *checkInputs);
  classicPasses(in, m, solver, run.loadCanvas, &run.reactions);
  if (run.momentCanvas != nullptr) DRAW_MOMENT(m, *run.momentCanvas);

  run.reportStarted = true;
  BarTexts bars;
  const ReportWindowState window{in.ComboBox9, kBaseFixItems[static_cast<std::size_t>(in.ComboBox10)]};
  if (OUTPUT(m, window, run.report, bars, &run.figures)) {
    for (std::size_t i = 0; i < 4; ++i) {
      in.*kOuterBarEdits[i] = bars[i];
      in.*kInnerBarEdits[i] = bars[i + 4];
    }
    run.barsWritten = true;
  }
  if (checkPasses) run.check = checkCurrentCode(m, run.figures, checkPasses->design, checkPasses->quasi, *checkInputs);
}
