/*
 * Turns calculation runs into JSON text, for one wall or for a list of named walls. resultDocument
 * builds the tree for one run storey by storey, with classicFace and codeFace filling in the two
 * faces; the public functions print such trees with a two-space indent and a closing newline. The
 * ordered json type keeps keys in the order they are first assigned, so moving a statement moves
 * its key in the output. Within a face object each key is written even when its figure is missing.
 */
#include "app/result_json.h"

#include <nlohmann/json.hpp>

#include "report/code_check_report.h"

using json = nlohmann::ordered_json;

namespace {

constexpr int kVersion = 1;

// Both arms are json so that the conditional has one type. An empty optional gives null, while a
// held 0.0 stays a number.
json opt(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }

// There is no default label, so a compiler that checks switches can point out a new enumerator.
// NotRun shares the final return with any value not listed.
const char* designState(FaceFigures::Design d) {
  switch (d) {
  case FaceFigures::Design::Done:
    return "done";
  case FaceFigures::Design::OverReinforced:
    return "over_reinforced";
  case FaceFigures::Design::NoDepth:
    return "no_depth";
  case FaceFigures::Design::NotRun:
    break;
  }
  return "not_run";
}

json classicFace(const FaceFigures& f, const tsb& bars) {
  const bool done = f.design == FaceFigures::Design::Done;
  const bool cracked = f.crack == FaceFigures::Crack::Done;
  json j = json::object();
  j["design"] = designState(f.design);
  // OverReinforced keeps its M here, while x, xi, As_req and bars_short below need Done and are
  // null for it.
  j["M"] =
      f.design == FaceFigures::Design::NotRun || f.design == FaceFigures::Design::NoDepth ? json(nullptr) : json(f.M);
  j["x"] = done ? json(f.x) : json(nullptr);
  j["xi"] = done ? json(f.xi) : json(nullptr);
  j["As_req"] = done ? json(f.As) : json(nullptr);
  j["bars"] = barText(bars);
  j["As"] = bars.area;
  j["bars_short"] = done ? json(f.barsShort) : json(nullptr);
  j["Mk"] =
      f.crack == FaceFigures::Crack::NotRun || f.crack == FaceFigures::Crack::NoDepth ? json(nullptr) : json(f.Mk);
  j["w"] = cracked ? json(f.wmax) : json(nullptr);
  // Stays a boolean when there is no crack result: false then means not shown to pass, and a null
  // w tells that case from a real failure.
  j["crack_ok"] = cracked ? json(!f.crackFails) : json(false);
  return j;
}

// The segment ends are fractions of the storey's H, turned into levels by adding ZTOP: with ZTOP
// 3, H 4, a 0.25 and b 1, z1 is 4 and z2 is 7.
json loadsJson(const std::vector<LoadSegment>& loads, const TSTORY& st) {
  json a = json::array();
  for (const LoadSegment& g : loads)
    a.push_back(json{{"z1", st.ZTOP + g.a * st.H}, {"z2", st.ZTOP + g.b * st.H}, {"p1", g.p1}, {"p2", g.p2}});
  return a;
}

json codeFace(const CodeFace& f, const CodeCheck& c, double wlim, double H) {
  json j = json::object();
  j["reached"] = f.reached;
  j["tension"] = f.tension;
  // A negative index means no section, and name and index both become null; index 0 is a real
  // section and is kept.
  j["Md_section"] = f.section >= 0 ? json(codeSectionName(f.section, H)) : json(nullptr);
  j["Md_section_index"] = f.section >= 0 ? json(f.section) : json(nullptr);
  j["Mq_section"] = f.sectionQ >= 0 ? json(codeSectionName(f.sectionQ, H)) : json(nullptr);
  j["c"] = f.c;
  j["c_min"] = f.cMin;
  j["cover_ok"] = f.coverOk;
  j["a"] = f.a;
  j["h0"] = f.h0;
  j["bars"] = f.reached ? json(barText(f.bars)) : json(nullptr);
  j["As"] = f.reached ? json(f.bars.area) : json(nullptr);
  j["K"] = f.K;
  j["Md"] = f.Md;
  j["x"] = opt(f.x);
  j["As_calc"] = opt(f.As);
  j["As_min"] = f.AsMin;
  j["As_req"] = opt(f.AsReq);
  j["ratio_As"] = opt(f.asRatio);
  j["flexure_ok"] = f.flexureOk;
  j["xi"] = opt(f.xi);
  j["xi_b"] = c.materials.xiB;
  j["ratio_xi"] = opt(f.xiRatio);
  j["xi_ok"] = f.xiOk;
  j["Mq"] = f.Mq;
  j["sigma_sq"] = opt(f.sigmaSq);
  j["rho_te"] = opt(f.rhoTe);
  j["psi"] = opt(f.psi);
  j["cs"] = f.cs;
  j["w"] = opt(f.w);
  j["deq"] = f.deq;
  j["w_lim"] = wlim;
  j["ratio_w"] = opt(f.wRatio);
  j["crack_ok"] = f.crackOk;
  // These two apply to a face that is not in tension, so here it is the tension face that gets
  // nulls.
  j["dist_min"] = f.tension ? json(nullptr) : json(f.distMin);
  j["dist_ok"] = f.tension ? json(nullptr) : json(f.distOk);
  j["ratio"] = opt(f.governingRatio());
  j["ok"] = f.ok;
  return j;
}

const char* errorKindName(ErrorKind k) {
  switch (k) {
  case ErrorKind::Input:
    return "input";
  case ErrorKind::SingularFrame:
    return "singular_frame";
  case ErrorKind::NonFinite:
    return "non_finite";
  case ErrorKind::BarTable:
    return "bar_table";
  case ErrorKind::File:
    break;
  }
  return "file";
}

} // namespace

namespace {

// A run whose ok() is false must hold an error, since run.error is then read without a further
// test.
json resultDocument(const std::optional<std::string>& file, const CalcResult& run) {
  const WindowInputs& in = run.inputs;
  const DesignModel& m = run.model;
  json j = json::object();
  j["format"] = "tervalin-result";
  j["version"] = kVersion;
  j["file"] = file ? json(*file) : json(nullptr);
  const bool ok = run.ok();
  j["status"] = ok ? "ok" : "error";
  j["error"] = ok ? json(nullptr) : json(run.error->message);
  // Made before the test of ok, so that a failed run still has these keys, as empty arrays rather
  // than null.
  json storeys = json::array();
  json reactions = json::array();
  json written = json::array();
  if (ok) {
    // Storeys count from 1 in STORY and figures but from 0 in the check's list: storey 3 is
    // STORY[3], figures[3] and check->storeys[2].
    for (int k = 1; k <= m.NSTORY; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const TSTORY& st = m.STORY[i];
      json s = json::object();
      s["storey"] = k;
      s["H"] = st.H;
      s["T"] = st.T;
      s["P1"] = st.P1;
      s["P2"] = st.P2;
      json cl = json::object();
      cl["M1"] = st.M1;
      cl["M2"] = st.M2;
      cl["M3"] = st.M3;
      cl["MK1"] = st.MK1;
      cl["MK2"] = st.MK2;
      cl["MK3"] = st.MK3;
      cl["outer"] = classicFace(run.figures[i].outer, st.SBOUT);
      cl["inner"] = classicFace(run.figures[i].inner, st.SBIN);
      s["classic"] = std::move(cl);
      // A run without a check, or a storey past the end of the check's list, gets null instead of
      // an out-of-range read.
      if (run.check && i - 1 < run.check->storeys.size()) {
        const CodeStorey& cs = run.check->storeys[i - 1];
        json cc = json::object();
        cc["h0"] = cs.h0;
        cc["loads_design"] = loadsJson(cs.loadsDesign, st);
        cc["loads_quasi"] = loadsJson(cs.loadsQuasi, st);
        cc["outer"] = codeFace(cs.outer, *run.check, cs.outer.wLim, st.H);
        cc["inner"] = codeFace(cs.inner, *run.check, cs.inner.wLim, st.H);
        json sh = json::object();
        sh["V"] = cs.shear.V;
        sh["h0"] = cs.shear.h0;
        // betaH is a plain number with no empty state of its own, so the presence of Vc decides
        // whether it is shown.
        sh["beta_h"] = cs.shear.Vc ? json(cs.shear.betaH) : json(nullptr);
        sh["Vc"] = opt(cs.shear.Vc);
        sh["ratio"] = opt(cs.shear.ratio);
        sh["ok"] = cs.shear.ok;
        cc["shear"] = std::move(sh);
        json d = json::object();
        d["rho_h"] = cs.dist.rhoH;
        d["rho_h_min"] = cs.dist.rhoHMin;
        d["s_max_h"] = cs.dist.sMaxH;
        d["h_ok"] = cs.dist.hOk;
        // Both ratios are null when the vertical bars were not checked, but v_ok is written either
        // way and must be read with them.
        d["rho_v"] = cs.dist.vChecked ? json(cs.dist.rhoV) : json(nullptr);
        d["rho_v_min"] = cs.dist.vChecked ? json(cs.dist.rhoVMin) : json(nullptr);
        d["v_ok"] = cs.dist.vOk;
        cc["distribution"] = std::move(d);
        cc["thin_wall_note"] = cs.thinWall;
        s["current_code"] = std::move(cc);
      } else {
        s["current_code"] = nullptr;
      }
      storeys.push_back(std::move(s));
    }
    for (const SupportReaction& r : run.reactions)
      reactions.push_back(json{{"storey", r.storey}, {"R", r.R}, {"M", r.M}});
    if (run.barsWritten) {
      for (const auto* edits : {&kOuterBarEdits, &kInnerBarEdits})
        for (const auto member : *edits)
          written.push_back(in.*member);
    }
  }
  j["storeys"] = std::move(storeys);
  j["reactions"] = std::move(reactions);
  j["bars_written"] = std::move(written);
  j["error_kind"] = ok ? json(nullptr) : json(errorKindName(run.error->kind));
  j["error_field"] = ok || run.error->field.empty() ? json(nullptr) : json(run.error->field);
  if (ok && run.check) {
    const CodeCheck& c = *run.check;
    json cc = json::object();
    cc["psi_q"] = c.inputs.psiQ;
    cc["gamma_g"] = c.inputs.gammaG;
    cc["gamma_q"] = c.inputs.gammaQ;
    cc["K0"] = c.inputs.K0;
    cc["water_depth"] = c.waterDepth;
    cc["gamma_0"] = c.inputs.gamma0;
    cc["c_out"] = c.inputs.coverOut;
    // An inner cover left unset is reported as the minimum for the material grade, so c_in is a
    // number in both cases.
    cc["c_in"] = c.inputs.coverIn.value_or(minimumCover(c.materials.grade, false));
    cc["h_bars"] = barText(c.inputs.hBars);
    cc["w_lim_out"] = c.inputs.wlimOut;
    cc["w_lim_in"] = c.inputs.wlimIn;
    cc["tall_building"] = c.inputs.tall;
    cc["nu"] = c.materials.nu;
    cc["buried_depth"] = c.buriedDepth;
    cc["impermeability"] = c.impermeability;
    cc["ftk"] = c.materials.ftk;
    cc["Es"] = c.materials.Es;
    cc["alpha1"] = c.materials.alpha1;
    cc["xi_b"] = c.materials.xiB;
    cc["failures"] = c.failures();
    cc["verdict"] = codeCheckVerdict(c);
    cc["notes"] = codeCheckNotes(c, m);
    cc["differences"] = codeCheckDifferences(c, m);
    j["current_code"] = std::move(cc);
  } else {
    j["current_code"] = nullptr;
  }
  return j;
}

} // namespace

// dump throws on a string that is not valid UTF-8, so file names, messages and bar texts must be
// UTF-8 by now.
std::string resultJson(const std::optional<std::string>& file, const CalcResult& run) {
  return resultDocument(file, run).dump(2) + "\n";
}

std::string projectResultJson(const std::optional<std::string>& file,
                              const std::vector<std::pair<std::string, const CalcResult*>>& walls) {
  json j = json::object();
  j["format"] = "tervalin-results";
  j["version"] = 1;
  j["file"] = file ? json(*file) : json(nullptr);
  // Can only turn from true to false: one failed wall marks the whole document, yet the walls
  // after it are still written. An empty list gives "ok".
  bool ok = true;
  json all = json::array();
  for (const auto& [name, result] : walls) {
    ok = ok && result->ok();
    json w = json::object();
    w["name"] = name;
    w["result"] = resultDocument(file, *result);
    all.push_back(std::move(w));
  }
  j["status"] = ok ? "ok" : "error";
  j["walls"] = std::move(all);
  return j.dump(2) + "\n";
}
