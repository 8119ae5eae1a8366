#include "runsap/exchange.h"

#include "base/calc_error.h"
#include "base/textfile.h"

namespace {

std::string e5(double v) { return fmtE(v, 5); }

// Every real of the model rounded as its text reads back, into `out` (its storage reused);
// false when one would not read back. From pass to pass and wall to wall most of a frame stays
// as it was, and a wall's two passes differ in their loads alone: a real equal to the one in the
// same place of one of the last two models rounded takes that one's rounding (equal numbers, ±0
// too, round alike). `now` receives this model's reals and roundings in that order, `last` and
// `older` hold those of the two models before.
bool roundModel(const FrameModel& m, const RoundedReals& last, const RoundedReals& older, RoundedReals& now,
                FrameModel& out) {
  bool ok = true;
  const std::size_t count = 2 * m.nodes.size() + 3 * m.members.size() + 4 * m.loads.size();
  now.raw.resize(count);
  now.rounded.resize(count);
  std::size_t at = 0;
  auto r = [&](double v) {
    double x = 0;
    if (at < last.raw.size() && last.raw[at] == v) {
      x = last.rounded[at];
    } else if (at < older.raw.size() && older.raw[at] == v) {
      x = older.rounded[at];
    } else {
      const std::optional<double> e = roundE(v, 5);
      ok = ok && e.has_value();
      x = e.value_or(0.0);
    }
    now.raw[at] = v;
    now.rounded[at] = x;
    ++at;
    return x;
  };
  out.nodes.resize(m.nodes.size());
  for (std::size_t k = 0; k < m.nodes.size(); ++k) {
    out.nodes[k].x = r(m.nodes[k].x);
    out.nodes[k].y = r(m.nodes[k].y);
  }
  out.supports = m.supports;
  out.members.resize(m.members.size());
  for (std::size_t k = 0; k < m.members.size(); ++k) {
    const FrameModel::Member& f = m.members[k];
    FrameModel::Member& g = out.members[k];
    g.i = f.i;
    g.j = f.j;
    g.e = r(f.e);
    g.ix = r(f.ix);
    g.a = r(f.a);
  }
  out.loads.resize(m.loads.size());
  for (std::size_t k = 0; k < m.loads.size(); ++k) {
    const FrameModel::Load& q = m.loads[k];
    FrameModel::Load& g = out.loads[k];
    g.member = q.member;
    g.p1 = r(q.p1);
    g.p2 = r(q.p2);
    g.l1 = r(q.l1);
    g.l2 = r(q.l2);
  }
  return ok;
}

bool roundResult(const std::vector<EndForces>& forces, std::vector<EndForces>& out) {
  bool ok = true;
  out.resize(forces.size());
  for (std::size_t m = 0; m < forces.size(); ++m) {
    out[m][0] = 0;
    for (std::size_t k = 1; k <= 6; ++k) {
      const std::optional<double> x = roundE(forces[m][k], 6);
      ok = ok && x.has_value();
      out[m][k] = x.value_or(0.0);
    }
  }
  return ok;
}

} // namespace

std::vector<std::string> modelLines(const FrameModel& m) {
  std::vector<std::string> lines;
  lines.reserve(m.nodes.size() + m.supports.size() + m.members.size() + m.loads.size() + 5);
  lines.push_back("NNODE," + fmtD(static_cast<long long>(m.nodes.size())) + ",");
  for (std::size_t k = 0; k < m.nodes.size(); ++k)
    lines.push_back(fmtD(static_cast<long long>(k + 1)) + "," + e5(m.nodes[k].x) + "," + e5(m.nodes[k].y) + ",");
  lines.push_back("NFIX," + fmtD(static_cast<long long>(m.supports.size())) + ",");
  for (std::size_t k = 0; k < m.supports.size(); ++k) {
    const FrameModel::Support& s = m.supports[k];
    lines.push_back(fmtD(static_cast<long long>(k + 1)) + "," + fmtD(s.node) + "," + fmtD(s.code) + "," +
                    fmtD(s.angle) + ",");
  }
  lines.push_back("NFRAME," + fmtD(static_cast<long long>(m.members.size())) + ",");
  for (std::size_t k = 0; k < m.members.size(); ++k) {
    const FrameModel::Member& f = m.members[k];
    lines.push_back(fmtD(static_cast<long long>(k + 1)) + "," + fmtD(f.i) + "," + fmtD(f.j) + "," + e5(f.e) + "," +
                    e5(f.ix) + "," + e5(f.a));
  }
  lines.push_back("NFLOAD," + fmtD(static_cast<long long>(m.loads.size())) + ",");
  for (const FrameModel::Load& q : m.loads)
    lines.push_back(fmtD(q.member) + ",4," + e5(q.p1) + "," + e5(q.p2) + "," + e5(q.l1) + "," + e5(q.l2) + ",270.00");
  lines.push_back("END");
  return lines;
}

// One line per member: FF6[1..6] in "%0.6E", each followed by a comma.
std::vector<std::string> resultLines(const std::vector<EndForces>& forces) {
  std::vector<std::string> lines;
  lines.reserve(forces.size());
  for (const EndForces& f : forces) {
    std::string line;
    for (std::size_t k = 1; k <= 6; ++k) {
      line += fmtE(f[k], 6);
      line += ',';
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void Exchange::putModel(std::vector<std::string> lines) {
  if (dir_) writeTextLinesAtomic(modelPath(), lines);
  model_ = std::move(lines);
  modelText_ = true;
  modelNumbers_ = false;
}

void Exchange::putModel(const FrameModel& model) {
  if (!dir_ && roundModel(model, realsLast_, realsOlder_, realsNow_, modelScratch_)) {
    std::swap(modelValues_, modelScratch_);
    std::swap(realsOlder_, realsLast_);
    std::swap(realsLast_, realsNow_);
    modelNumbers_ = true;
    modelText_ = false;
    return;
  }
  putModel(modelLines(model));
}

const std::vector<std::string>& Exchange::model() {
  if (dir_) {
    model_ = readTextLines(modelPath());
  } else if (!modelText_) {
    model_ = modelLines(modelValues_);
    modelText_ = true;
  }
  return model_;
}

void Exchange::putResult(std::vector<std::string> lines) {
  if (dir_) writeTextLinesAtomic(resultPath(), lines);
  result_ = std::move(lines);
  resultText_ = true;
  resultNumbers_ = false;
}

// In memory the forces are kept as they are and rounded when read (ResultFields): a pass reads
// a third of them.
void Exchange::putResult(const std::vector<EndForces>& forces) {
  if (!dir_) {
    resultForces_ = forces;
    resultNumbers_ = true;
    resultText_ = false;
    return;
  }
  putResult(resultLines(forces));
}

const std::vector<std::string>& Exchange::result() {
  if (dir_) {
    result_ = readTextLines(resultPath());
  } else if (!resultText_) {
    // The text of the numbers as they read back, or, when one would not, of the forces.
    result_ = roundResult(resultForces_, resultRounded_) ? resultLines(resultRounded_) : resultLines(resultForces_);
    resultText_ = true;
  }
  return result_;
}

ResultFields::ResultFields(Exchange& exchange) {
  forces_ = exchange.resultForces();
  if (forces_ == nullptr) lines_ = &exchange.result();
}

double ResultFields::get(int k, int f) {
  const auto place = [&] { return "output.txt 第 " + std::to_string(k) + " 行 第 " + std::to_string(f) + " 项"; };
  if (forces_ != nullptr) {
    const double v = (*forces_)[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(f)];
    if (const std::optional<double> x = roundE(v, 6)) return *x;
    // The text would not read back: the reader of the text says so.
    return readReal(fmtE(v, 6), place);
  }
  if (!fields_) fields_.emplace();
  if (split_ != k) {
    GETSTR((*lines_)[static_cast<std::size_t>(k - 1)], *fields_);
    split_ = k;
  }
  return readReal((*fields_)[static_cast<std::size_t>(f)], place);
}
