// The bar notation and the bar table: the first line of the input is a bar text for TEXT_REBAR,
// the rest is a bar table file searched by getsteelbar. A CalcError is a normal end. A bar text
// that parses must parse again, to the same arrangement, from the "d%d@%d" form the report and
// the bar edits are given.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/calc_error.h"
#include "design/rebar.h"
#include "fuzz/support.h"

namespace {

bool same(const tsb& a, const tsb& b) { return a.dim == b.dim && a.spacing == b.spacing && a.area == b.area; }

std::string notation(const tsb& sb) { return "d" + std::to_string(sb.dim) + "@" + std::to_string(sb.spacing); }

void barText(const std::string& text, tsb& sb) {
  try {
    TEXT_REBAR(text, sb);
  } catch (const CalcError&) {
    return;
  }
  const bool none = same(sb, tsb{});
  if (!none && (sb.dim < 0 || sb.spacing <= 0 || sb.area < 0))
    fuzzing::finding("arrangement out of range from: " + text);
  tsb again;
  try {
    TEXT_REBAR(notation(sb), again);
  } catch (const CalcError& e) {
    fuzzing::finding("written bars do not read back: " + notation(sb) + ": " + e.what());
  }
  if (!same(sb, again)) fuzzing::finding("bars read back differently: " + text + " -> " + notation(sb));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = input.find('\n');
  tsb parsed;
  barText(input.substr(0, eol), parsed);

  const std::string table = eol == std::string::npos ? std::string() : input.substr(eol + 1);
  const auto file =
      fuzzing::writeInput("rebar_data.dat", reinterpret_cast<const std::uint8_t*>(table.data()), table.size());
  std::vector<std::string> lines;
  try {
    lines = loadRebarTable(file.string());
  } catch (const CalcError&) {
    return 0; // a table refused on loading names its fault; nothing to look up
  }
  for (int a : {INT_MIN, -1, 0, 1, 94, 565, 1131, 4000, 100000, INT_MAX, parsed.area}) {
    tsb sb;
    try {
      getsteelbar(lines, a, sb);
    } catch (const CalcError&) {
      break; // a broken table fails every lookup the same way
    }
  }
  return 0;
}
