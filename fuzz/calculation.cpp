// The whole calculation from the window's inputs. The input is lines of the form Name=text: an
// optional "base=N" picks the defaults (0) or an example project, and every "EditN=…" or
// "ComboBoxN=…" line replaces that control's text (a drop-down held by index takes an integer).
// Other lines are ignored. A CalcError is a normal end. After a calculation that succeeds, every
// number behind the report is finite, and a second press on what the first wrote back into the
// window must succeed too.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/calculate.h"
#include "base/calc_error.h"
#include "design/rebar.h"
#include "fuzz/support.h"
#include "report/diagrams.h"
#include "report/svg_canvas.h"
#include "runsap/tform400.h"

namespace {

bool setField(WindowInputs& in, std::string_view name, std::string_view text) {
  for (const auto& f : kEditFields) {
    if (name == f.name) {
      in.*f.member = std::string(text);
      return true;
    }
  }
  if (name == "ComboBox2") {
    in.ComboBox2 = std::string(text);
    return true;
  }
  if (name == "ComboBox3") {
    in.ComboBox3 = std::string(text);
    return true;
  }
  for (const auto& c : kComboFields) {
    if (name == c.name) {
      int v = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec == std::errc() && end == text.data() + text.size()) in.*c.member = v;
      return true;
    }
  }
  return false;
}

WindowInputs inputsOf(std::string_view data) {
  const auto& bases = fuzzing::baseInputs();
  WindowInputs in = bases.front();
  bool first = true;
  while (!data.empty()) {
    const std::size_t eol = data.find('\n');
    const std::string_view line = data.substr(0, eol);
    data = eol == std::string_view::npos ? std::string_view() : data.substr(eol + 1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, eq), text = line.substr(eq + 1);
    if (first && name == "base") {
      unsigned b = 0;
      std::from_chars(text.data(), text.data() + text.size(), b);
      in = bases[b % bases.size()];
    }
    first = false;
    setField(in, name, text);
  }
  return in;
}

void requireFinite(double v, const char* what, int storey) {
  if (!std::isfinite(v))
    fuzzing::finding(std::string(what) + " of storey " + std::to_string(storey) + " is not finite");
}

void checkFinite(const CalcResult& run) {
  const DesignModel& m = run.model;
  for (int k = 1; k <= m.NSTORY; ++k) {
    const TSTORY& s = m.STORY[k];
    for (double v : {s.P1, s.P2, s.PW, s.M1, s.M2, s.M3, s.MK1, s.MK2, s.MK3})
      requireFinite(v, "a load or moment", k);
    for (double v : s.MX)
      requireFinite(v, "a section moment", k);
    for (const FaceFigures* f : {&run.figures[k].outer, &run.figures[k].inner}) {
      requireFinite(f->As, "the required steel", k);
      requireFinite(f->wmax, "the crack width", k);
    }
  }
  for (const auto& r : run.reactions) {
    requireFinite(r.R, "the support force", r.storey);
    requireFinite(r.M, "the support moment", r.storey);
  }
}

// One press of 计算 with the diagrams drawn, as the window shows it. The solver's texts stay in
// memory: files would cost a thousand times the arithmetic and test the disk, not the calculation.
CalcResult press(const WindowInputs& in) {
  CalcOptions options;
  options.barTable = fuzzing::sharedBarTable();
  CalcResult r = calculate(in, options);
  if (r.hasLoadDiagram()) {
    SvgCanvas load(kLoadDiagramWidth, kDiagramHeight);
    DRAW_MODEL(r.model, load);
  }
  if (r.hasMomentDiagram()) {
    SvgCanvas moment(kMomentDiagramWidth, kDiagramHeight);
    DRAW_MOMENT(r.model, moment);
  }
  return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::baseInputs();
  fuzzing::barTable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WindowInputs in = inputsOf(std::string_view(reinterpret_cast<const char*>(data), size));
  const CalcResult run = press(in);
  if (!run.ok()) return 0;
  checkFinite(run);

  const CalcResult again = press(run.inputs);
  if (!again.ok()) fuzzing::finding("the inputs written back are refused: " + again.error->message);
  return 0;
}
