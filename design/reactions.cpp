#include "design/reactions.h"

#include <array>

#include "base/calc_error.h"
#include "base/numfmt.h"
#include "base/textfile.h"

std::vector<SupportReaction> supportReactions(const DesignModel& m, const std::filesystem::path& dir) {
  Exchange files(dir);
  return supportReactions(m, files);
}

std::vector<SupportReaction> supportReactions(const DesignModel& m, Exchange& exchange) {
  ResultFields result(exchange);
  const int n = m.NSTORY;
  if (result.lines() < static_cast<std::size_t>(n)) throw CalcError("output.txt 的行数少于层数，无法计算支座反力");
  // End forces of member k (storey k): [2], [3] at its top, [5], [6] at its bottom; what the
  // nodes exert on the member, local y along global +x for a member running downwards.
  if (n < 0 || n > kMaxStoreys) checkStoreyCount(m);
  std::array<std::array<double, 7>, kMaxStoreys + 1> ff{};
  for (int k = 1; k <= n; ++k) {
    for (int f : {2, 3, 5, 6})
      ff[static_cast<std::size_t>(k)][static_cast<std::size_t>(f)] = result.get(k, f);
  }
  // The node exerts FF6 on the members; the support exerts the sum on the node. Two end forces
  // near the double range can add up to an overflow, which must not reach a report as inf.
  return guardedStage("支座反力", [&] {
    std::vector<SupportReaction> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= n; ++k) {
      const int fix = m.STORY[k].TOPFIX;
      if (fix != 0 && fix != 1) continue;
      SupportReaction r;
      r.storey = k;
      r.R = ff[static_cast<std::size_t>(k)][2] + (k > 1 ? ff[static_cast<std::size_t>(k - 1)][5] : 0.0);
      if (fix == 1) r.M = ff[static_cast<std::size_t>(k)][3] + (k > 1 ? ff[static_cast<std::size_t>(k - 1)][6] : 0.0);
      out.push_back(r);
    }
    SupportReaction base;
    base.storey = n + 1;
    base.R = ff[static_cast<std::size_t>(n)][5];
    // Same sign as the storey moment M2: positive when the soil side is in tension.
    if (m.BOTTOM_FIX == 1) base.M = -ff[static_cast<std::size_t>(n)][6];
    out.push_back(base);
    return out;
  });
}
