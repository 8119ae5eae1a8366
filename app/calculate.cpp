#include "app/calculate.h"

#include <exception>
#include <memory>
#include <mutex>
#include <system_error>

#include "app/code_check_run.h"
#include "app/input.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "design/moment.h"
#include "loads/loads.h"
#include "report/output.h"
#include "runsap/build_file.h"
#include "runsap/exchange_lock.h"
#include "runsap/tform400.h"

namespace {

CalcFailure failureOf(const CalcError& e) { return {e.what(), e.control(), e.kind(), {}}; }

// The last stage that finished, for a result that ends in an error.
class StageLog {
public:
  explicit StageLog(CalcStage& reached) : reached_(reached) {}
  void done(CalcStage s) { reached_ = s; }

private:
  CalcStage& reached_;
};

// The characteristic pass (factors 1.0) keeps its moments for the crack check; the design pass
// runs under the typed factors.
void classicPasses(DesignModel& m, TForm400& solver, const LoadFactors& design, StageLog* log,
                   std::vector<SupportReaction>* reactions) {
  m.GAMMAQ = 1.0;
  m.GAMMAG = 1.0;
  analysisPass(m, solver);
  for (int k = 1; k <= m.NSTORY; ++k) {
    TSTORY& s = m.STORY[k];
    s.MK1 = s.M1;
    s.MK2 = s.M2;
    s.MK3 = s.M3;
  }
  if (log != nullptr) log->done(CalcStage::Characteristic);

  m.GAMMAG = design.gammaG;
  m.GAMMAQ = design.gammaQ;
  analysisPass(
      m, solver,
      [log] {
        if (log != nullptr) log->done(CalcStage::DesignLoads);
      },
      reactions);
}

Exchange exchangeFor(const CalcOptions& options) {
  if (!options.exchangeDir) return Exchange();
  std::error_code ec;
  std::filesystem::create_directories(*options.exchangeDir, ec);
  if (ec) {
    throw CalcError("无法创建交换目录 " + platform::pathToUtf8(*options.exchangeDir) + "（" + fileErrorReason(ec) +
                        "）",
                    ErrorKind::File);
  }
  return Exchange(*options.exchangeDir);
}

// Solvers kept between calculations, one for each calculation running at a time: a batch's walls
// reuse their arrays, and a wall of the shape of the one before finds its stiffness and
// elimination still there (every kept entry is keyed on the exact bits it was made from). The
// exchange's files and the messages are the calculation's own. A pool, not one solver a thread:
// objects with destructors kept per thread crash at thread exit in the MinGW runtime.
class SolverPool {
public:
  std::unique_ptr<TForm400> take() {
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        std::unique_ptr<TForm400> s = std::move(free_.back());
        free_.pop_back();
        return s;
      }
    }
    return std::make_unique<TForm400>(Exchange());
  }
  void give(std::unique_ptr<TForm400> s) {
    std::lock_guard lock(mutex_);
    if (free_.size() < kMostKept) free_.push_back(std::move(s));
  }

private:
  static constexpr std::size_t kMostKept = 16;
  std::mutex mutex_;
  std::vector<std::unique_ptr<TForm400>> free_;
};

SolverPool& solverPool() {
  static SolverPool pool;
  return pool;
}

// A pooled solver for one calculation. It goes back only after a calculation that ended without
// an error, with no message handler left pointing into that calculation's value.
class SolverLease {
public:
  SolverLease(const CalcOptions& options, TForm400::MessageFn messages) : solver_(solverPool().take()) {
    if (options.exchangeDir)
      solver_->exchange() = exchangeFor(options);
    else if (solver_->exchange().usesFiles())
      solver_->exchange() = Exchange();
    solver_->setMessageHandler(std::move(messages));
  }
  ~SolverLease() {
    if (!keep_) return;
    solver_->setMessageHandler({});
    if (solver_->exchange().usesFiles()) solver_->exchange() = Exchange();
    solverPool().give(std::move(solver_));
  }
  SolverLease(const SolverLease&) = delete;
  SolverLease& operator=(const SolverLease&) = delete;

  TForm400& operator*() { return *solver_; }
  void keep() { keep_ = true; }

private:
  std::unique_ptr<TForm400> solver_;
  bool keep_ = false;
};

} // namespace

void analysisPass(DesignModel& m, TForm400& solver, const std::function<void()>& loadsReady,
                  std::vector<SupportReaction>* reactions) {
  CALC_STORY_LOAD(m);
  if (loadsReady) loadsReady();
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

LoadFactors designLoadFactors(const WindowInputs& in) {
  return {editNumber(in, &WindowInputs::Edit30), editNumber(in, &WindowInputs::Edit31)};
}

void analyseWall(const WindowInputs& in, DesignModel& m, TForm400& solver) {
  INPUT(in, m);
  classicPasses(m, solver, designLoadFactors(in), nullptr, nullptr);
}

void analyseInputModel(DesignModel& m, const LoadFactors& design, TForm400& solver) {
  classicPasses(m, solver, design, nullptr, nullptr);
}

namespace {

// The calculation of the inputs already in r.inputs. They are read before the bar write-back,
// the one change the calculation makes to them.
void calculateInto(CalcResult& r, const CalcOptions& options) {
  const WindowInputs& inputs = r.inputs;
  StageLog log(r.reached);
  DesignModel& m = r.model;
  try {
    if (options.barTable) m.REBAR_LIST = options.barTable;
    SolverLease lease(options, [&r](const std::string& message) { r.solverMessages.push_back(message); });
    TForm400& solver = *lease;

    // A check input the user mistyped costs the check, not the classic calculation.
    std::optional<CodeCheckInputs> checkInputs;
    if (options.codeCheck) {
      try {
        checkInputs = readCodeCheckInputs(inputs);
      } catch (const CalcError& e) {
        r.checkError = failureOf(e);
      }
    }
    INPUT(inputs, m, &r.warnings);
    if (std::string note = groundwaterClampNote(inputs, m); !note.empty()) r.warnings.push_back(std::move(note));
    log.done(CalcStage::Input);

    // The check's passes go first, so the exchange files end with the classic design pass.
    std::optional<CodePasses> checkPasses;
    if (checkInputs) checkPasses = runCodeCheckPasses(m, solver, *checkInputs);
    log.done(CalcStage::CheckPasses);

    classicPasses(m, solver, designLoadFactors(inputs), &log, &r.reactions);
    log.done(CalcStage::DesignPass);

    BarTexts bars;
    const ReportWindowState window{inputs.ComboBox9, kBaseFixItems[static_cast<std::size_t>(inputs.ComboBox10)]};
    if (OUTPUT(m, window, options.report ? ReportLines(r.report) : ReportLines(), bars, &r.figures)) {
      for (std::size_t i = 0; i < 4; ++i) {
        r.inputs.*kOuterBarEdits[i] = bars[i];
        r.inputs.*kInnerBarEdits[i] = bars[i + 4];
      }
      r.barsWritten = true;
    }
    log.done(CalcStage::Report);

    if (checkPasses) r.check = checkCurrentCode(m, r.figures, checkPasses->design, checkPasses->quasi, *checkInputs);
    log.done(CalcStage::Done);
    lease.keep();
  } catch (const CalcError& e) {
    r.error = failureOf(e);
    if (e.kind() == ErrorKind::SingularFrame) {
      SingularAdvice a = singularAdvice(m);
      r.error->advice = std::move(a.advice);
      if (r.error->field.empty()) r.error->field = std::move(a.field);
    }
  } catch (const std::bad_alloc&) {
    r.error = CalcFailure{"内存不足，计算中止", {}, ErrorKind::Input, {}};
  } catch (const std::exception& e) {
    // Not an input or engineering error; the front end must survive it all the same.
    r.error = CalcFailure{std::string("内部错误: ") + e.what(), {}, ErrorKind::Input, {}};
  }
}

} // namespace

CalcResult calculate(const WindowInputs& inputs, const CalcOptions& options) {
  CalcResult r(inputs);
  calculateInto(r, options);
  return r;
}

CalcResult calculate(WindowInputs&& inputs, const CalcOptions& options) {
  CalcResult r(std::move(inputs));
  calculateInto(r, options);
  return r;
}

SingularAdvice singularAdvice(const DesignModel& m) {
  const int n = m.NSTORY;
  bool supported = m.BOTTOM_FIX == 1;
  for (int k = 1; k <= n && k <= kMaxStoreys; ++k)
    supported = supported || m.STORY[k].TOPFIX != 2;
  if (!supported) {
    return {"最底层约束为铰接而各层层顶都是自由，墙可以绕底部转动（机构）。"
            "请把最底层约束改为刚接，或把一层的层顶约束改为铰接或刚接。",
            "ComboBox10"};
  }
  return {"请检查各层层高与墙厚是否为正值、数值是否过大或过小，以及层顶和底部的约束。", {}};
}
