/*
 * Tries wall thicknesses over a range, chooses bars for each and ranks the results by cost.
 * runStudy first calculates the wall as typed to learn its storey count, then checks the options,
 * lists the candidates and lets worker threads claim them through a shared counter, so that no row
 * is written by two threads. The rows are sorted only after the threads have joined. Storey arrays
 * here are indexed from 1, with slot 0 left unused.
 */
#include "app/thickness_study.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/calculate.h"
#include "runsap/tform400.h"

namespace {

int rangeNumber(std::string_view s, const std::string& text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it can't use, so the end test is what rejects "250mm";
  // a value too large for int comes back through ec.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
    throw StudyOptionError("墙厚范围 \"" + text + "\" 无效：应写成 起点:终点:步长 (mm)，例如 250:600:50",
                           kStudyRangeField);
  }
  return v;
}

// The thicknesses of the range, thinnest first.
std::vector<int> rangeValues(const ThicknessRange& r) {
  std::vector<int> v;
  // Needs a step above zero, or the loop would not end. The wider counter keeps the last addition
  // from overflowing when the end lies near the int limit. An end off the grid is left out:
  // 250:590:50 stops at 550.
  for (long long t = r.start; t <= r.end; t += r.step)
    v.push_back(static_cast<int>(t));
  return v;
}

// Non-decreasing sequences of `storeys` values from n: C(n + storeys − 1, storeys), capped.
long long combinations(long long n, int storeys) {
  long long c = 1;
  for (int k = 1; k <= storeys; ++k) {
    // For n = 8 and 3 storeys c goes 8, 8 * 9 / 2 = 36, 36 * 10 / 3 = 120. Leaving at the cap also
    // keeps the next product small.
    c = c * (n + k - 1) / k; // exact: a product of k consecutive integers divides by k!
    if (c > kMaxCandidates) return kMaxCandidates + 1;
  }
  return c;
}

// The candidates in enumeration order: storey k never thinner than storey k − 1.
std::vector<std::array<int, kMaxStoreys + 1>> candidates(const StudyOptions& o, int storeys) {
  const std::vector<int> values = rangeValues(o.range);
  std::vector<std::array<int, kMaxStoreys + 1>> out;
  out.reserve(static_cast<std::size_t>(candidateCount(o, storeys)));
  if (!o.perStorey) {
    for (int t : values) {
      std::array<int, kMaxStoreys + 1> c{};
      for (int k = 1; k <= kMaxStoreys; ++k)
        c[static_cast<std::size_t>(k)] = t;
      out.push_back(c);
    }
    return out;
  }
  // All indices start at 0, so the first candidate has the thinnest value in each storey.
  std::array<std::size_t, kMaxStoreys + 1> idx{};
  while (true) {
    std::array<int, kMaxStoreys + 1> c{};
    for (int k = 1; k <= kMaxStoreys; ++k) {
      // Slots past the wall's last storey repeat its thickness.
      const auto i = static_cast<std::size_t>(std::min(k, storeys));
      c[static_cast<std::size_t>(k)] = values[idx[i]];
    }
    out.push_back(c);
    // Next non-decreasing index sequence, the deepest storey moving fastest.
    int k = storeys;
    // Skips back over storeys already at the thickest value; when none is left to raise, the
    // enumeration is complete. Two values and two storeys give indices 00, 01, 11.
    while (k >= 1 && idx[static_cast<std::size_t>(k)] + 1 >= values.size())
      --k;
    if (k < 1) break;
    const std::size_t next = idx[static_cast<std::size_t>(k)] + 1;
    // Deeper storeys restart at the raised index, not at 0, which keeps the sequence
    // non-decreasing.
    for (int j = k; j <= storeys; ++j)
      idx[static_cast<std::size_t>(j)] = next;
  }
  return out;
}

std::string faceLabel(int storey, bool outer) {
  return "地下室(" + std::to_string(storey) + ")层" + (outer ? "外侧" : "内侧");
}

} // namespace

ThicknessRange parseThicknessRange(const std::string& text) {
  const std::size_t a = text.find(':');
  const std::size_t b = a == std::string::npos ? a : text.find(':', a + 1);
  // The empty field makes rangeNumber throw, so the substr calls below run only with both colons
  // found. A third colon stays in the step's text and is refused there.
  if (b == std::string::npos) rangeNumber("", text);
  ThicknessRange r;
  r.start = rangeNumber(std::string_view(text).substr(0, a), text);
  r.end = rangeNumber(std::string_view(text).substr(a + 1, b - a - 1), text);
  r.step = rangeNumber(std::string_view(text).substr(b + 1), text);
  return r;
}

long long candidateCount(const StudyOptions& o, int storeys) {
  const ThicknessRange& r = o.range;
  // The step is checked first because the count below divides by it.
  if (r.step <= 0) {
    throw StudyOptionError("墙厚范围的步长 " + std::to_string(r.step) + " mm 必须大于零", kStudyRangeField);
  }
  if (r.start > r.end) {
    throw StudyOptionError("墙厚范围的起点 " + std::to_string(r.start) + " mm 大于终点 " + std::to_string(r.end) +
                               " mm",
                           kStudyRangeField);
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(o.priceConcrete > 0)) throw StudyOptionError("混凝土单价必须大于零", kStudyPriceConcreteField);
  if (!(o.priceSteel > 0)) throw StudyOptionError("钢筋单价必须大于零", kStudyPriceSteelField);
  // Both ends count: 250:600:50 gives 350 / 50 + 1 = 8. Widening before the subtraction avoids int
  // overflow.
  const long long n = (static_cast<long long>(r.end) - r.start) / r.step + 1;
  const long long count = o.perStorey ? combinations(n, storeys) : n;
  if (count > kMaxCandidates) {
    throw StudyOptionError("墙厚范围给出的方案多于 " + std::to_string(kMaxCandidates) + " 个：请加大步长或缩小范围",
                           kStudyRangeField);
  }
  return count;
}

bool StudyRow::uniform() const {
  for (int k = 2; k <= NSTORY; ++k) {
    if (T[static_cast<std::size_t>(k)] != T[1]) return false;
  }
  return true;
}

double faceSteelKg(const tsb& bars, double H) {
  if (bars.spacing <= 0) return 0;
  // The mass of a bar per metre, 0.00617 d² with d in mm, times the bars in one metre of wall,
  // times the height. Diameter 16 at 200 over 3 m: 1.58 * 5 * 3, about 23.7 kg.
  return 0.00617 * bars.dim * bars.dim * (1000.0 / bars.spacing) * H;
}

void applyStudyRow(const StudyRow& row, WindowInputs& in) {
  for (int k = 1; k <= row.NSTORY; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // The edit tables start at 0 while storeys start at 1, hence i - 1.
    in.*kThicknessEdits[i - 1] = std::to_string(row.T[i]);
    in.*kOuterBarEdits[i - 1] = barText(row.outer[i]);
    in.*kInnerBarEdits[i - 1] = barText(row.inner[i]);
  }
  in.ComboBox4 = 1;
}

std::vector<StudyRow> runStudy(const WindowInputs& inputs, const std::vector<std::string>& barTable,
                               const StudyOptions& options, const StudyControl& control) {
  const BarRows rows(filteredRows(barTableRows(barTable), defaultBarFilter(options.mode)));
  // The wall as typed, calculated once: its storey count, as' and any input error come out before
  // the study. What the report would say of the typed bars does not matter here.
  CalcOptions once;
  once.barTable = std::make_shared<const std::vector<std::string>>(barTable);
  const CalcResult typed = calculate(inputs, once);
  if (typed.error && typed.reached < CalcStage::DesignPass)
    throw CalcError(typed.error->message, typed.error->field, typed.error->kind);
  const DesignModel& probe = typed.model;
  // Called for its exceptions, the count being dropped. It must come before candidates(), which
  // steps through the range before it checks anything itself.
  candidateCount(options, probe.NSTORY);
  // The start is the thinnest value tried, so testing it covers the whole range.
  if (options.range.start <= probe.ASC) {
    throw CalcError(
        "墙厚范围的起点 " + std::to_string(options.range.start) + " mm 不大于钢筋合力点至截面边缘距离 as' = " +
            [&] {
              std::ostringstream os;
              os << probe.ASC;
              return os.str();
            }() +
            " mm",
        kStudyRangeField);
  }
  const auto cands = candidates(options, probe.NSTORY);
  const ThicknessTrials trials(inputs, options.mode);

  // Every failure text a row can carry, made once: most candidates fail somewhere.
  constexpr auto kChecks = static_cast<std::size_t>(FaceCheck::CodeDistribution) + 1;
  // Filled before the threads start and only read by them, so it needs no lock.
  std::array<std::array<std::array<std::string, kChecks>, 2>, kMaxStoreys + 1> failTexts;
  for (int k = 1; k <= probe.NSTORY; ++k) {
    for (std::size_t face = 0; face < 2; ++face) {
      for (std::size_t c = 0; c < kChecks; ++c)
        failTexts[static_cast<std::size_t>(k)][face][c] =
            faceLabel(k, face == 0) + " " + faceCheckName(static_cast<FaceCheck>(c));
    }
  }

  // This run's candidates: all of them, or those of its part.
  const std::size_t parts = std::max<std::size_t>(control.parts, 1);
  std::vector<std::size_t> mine;
  mine.reserve(cands.size() / parts + 1);
  // Parts interleave: part 1 of 3 over 8 candidates takes 1, 4 and 7. The modulo brings a part
  // number past the end back into range.
  for (std::size_t c = control.part % parts; c < cands.size(); c += parts)
    mine.push_back(c);
  std::vector<StudyRow> out(mine.size());
  // next hands out work and done counts finished rows; they differ because threads hold claimed
  // rows that are still in progress.
  std::atomic<std::size_t> next{0}, done{0};
  std::mutex errorMutex;
  std::exception_ptr error;
  auto worker = [&] {
    // Each worker has its own solver and model, as choose() works on both and the loop below reads
    // the model back.
    TForm400 solver{Exchange()};
    DesignModel model;
    for (std::size_t i = next++; i < mine.size(); i = next++) {
      if (control.cancel != nullptr && control.cancel->load()) return;
      StudyRow& row = out[i];
      row.NSTORY = probe.NSTORY;
      row.candidate = mine[i];
      row.T = cands[mine[i]];
      try {
        const BarChoice choice = trials.choose(row.T, model, rows, solver);
        for (int k = 1; k <= row.NSTORY; ++k) {
          const auto s = static_cast<std::size_t>(k);
          const TSTORY& st = model.STORY[s];
          row.outer[s] = choice.STORY[s].outer.bars;
          row.inner[s] = choice.STORY[s].inner.bars;
          row.concrete += st.H * st.T / 1000;
          row.steel += faceSteelKg(row.outer[s], st.H) + faceSteelKg(row.inner[s], st.H);
        }
        row.cost = row.concrete * options.priceConcrete + row.steel / 1000 * options.priceSteel;
        const BarChoice::Failure f = choice.firstFailure();
        row.passes = f.storey == 0;
        if (!row.passes) {
          row.fails = failTexts[static_cast<std::size_t>(f.storey)][f.outer ? 0 : 1][static_cast<std::size_t>(f.check)];
        }
      } catch (const CalcError& e) {
        // A CalcError concerns this candidate alone: its text goes into the row and the worker
        // carries on.
        row.fails = e.what();
      } catch (...) {
        std::lock_guard lock(errorMutex);
        // Anything else ends this worker. Only the first such exception is kept, to be rethrown on
        // the calling thread, since one escaping a thread function would terminate the program.
        if (!error) error = std::current_exception();
        return;
      }
      const std::size_t n = ++done;
      // Runs on the worker threads, possibly several at once and with counts out of order, so the
      // callback must cope with concurrent calls.
      if (control.progress) control.progress(n, mine.size());
    }
  };
  // No more threads than candidates, and at least one even when this part is empty.
  const unsigned threads = std::max(1u, std::min<unsigned>(control.threads, static_cast<unsigned>(mine.size())));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back(worker);
  // The calling thread works as well, which is why the pool starts counting at 1.
  worker();
  for (auto& t : pool)
    t.join();
  if (error) std::rethrow_exception(error);
  // A cancelled run returns no rows at all, rather than a list with unfinished ones in it.
  if (control.cancel != nullptr && control.cancel->load()) return {};

  // The order of a stable sort, found on small keys; the rows are then moved into place cycle by
  // cycle, each once, without a second array of rows.
  struct Key {
    bool passes;
    double cost;
    std::size_t row;
  };
  std::vector<Key> keys(out.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    keys[i] = {out[i].passes, out[i].cost, i};
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.passes != b.passes) return a.passes;
    // Candidates of equal cost keep their enumeration order.
    return a.cost < b.cost;
  });
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].row == i) continue;
    // Place i takes row keys[i].row, whose place takes the row named there, and so on round the cycle.
    StudyRow first = std::move(out[i]);
    std::size_t at = i;
    // With rows {2, 0, 1}, place 0 takes row 2, place 2 takes row 1, and place 1 gets the saved
    // row 0. Setting each key to its own place marks it done, so the outer loop skips it later.
    while (keys[at].row != i) {
      const std::size_t from = keys[at].row;
      out[at] = std::move(out[from]);
      keys[at].row = at;
      at = from;
    }
    out[at] = std::move(first);
    keys[at].row = at;
  }
  return out;
}
