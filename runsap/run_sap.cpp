// The solver's run from model file to result file, and the result file's writer.
#include <string>
#include <utility>
#include <vector>

#include "base/calc_error.h"
#include "base/textfile.h"
#include "runsap/tform400.h"

TForm400::TForm400(std::filesystem::path exchangeDir, MessageFn showMessage)
    : ex_(std::move(exchangeDir)), showMessage_(std::move(showMessage)) {}

TForm400::TForm400(Exchange exchange, MessageFn showMessage)
    : ex_(std::move(exchange)), showMessage_(std::move(showMessage)) {}

// Every arithmetic step runs under the floating-point flags: a division by zero, an overflow or
// an invalid operation stops the run before anything is written.
void TForm400::RUN_SAP() {
  static const std::string kSystem = "形成方程组", kMatrix = "形成总刚度矩阵", kMemberLoads = "计算杆件荷载",
                           kLoadVector = "形成荷载向量", kSolve = "求解总体方程", kEndForces = "计算杆端位移与内力",
                           kFinalForces = "计算杆端最终内力";
  INPUT_FILE();
  requireMembers();
  // Each stage starts with the flags clear: the check after the stage before found them so, and
  // nothing between two stages does arithmetic.
  clearFloatFlags();
  SET_SYSTEM();
  checkFloatFlags(kSystem);
  FORM_GLOBAL_MATRIX();
  checkFloatFlags(kMatrix);
  trustStiffness();
  CALC_FRAME_LOAD();
  checkFloatFlags(kMemberLoads);
  trustMemberLoads();
  FORM_FORCE_ARRAY();
  checkFloatFlags(kLoadVector);
  SOLVE_GLOBAL_SYS();
  checkFloatFlags(kSolve);
  elimination_.trusted = true;
  SOLVE_FRAME_FORCE();
  checkFloatFlags(kEndForces);
  CALC_FRAME_SECTION_FORCE();
  checkFloatFlags(kFinalForces);
  OUTPUT_FILE();
}

// One line per member: FF6[1..6] of the member.
void TForm400::OUTPUT_FILE() {
  endForces_.resize(static_cast<std::size_t>(NFRAME));
  for (int m = 1; m <= NFRAME; ++m)
    endForces_[static_cast<std::size_t>(m - 1)] = FRAMES[static_cast<std::size_t>(m)].FF6;
  ex_.putResult(endForces_);
}
