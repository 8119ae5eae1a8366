#pragma once

#include "app/window_inputs.h"
#include "base/design_model.h"
#include "design/code_check.h"

class TForm400;

// The design pass (γG, γQ of the current code) and the quasi-permanent pass (1.0, ψq) of the
// check's own load model (K0, its water table, the true pressure shape), run after INPUT; the model
// itself is not touched. The solver's exchange files hold the quasi-permanent pass afterwards.
struct CodePasses {
  PassResults design{};
  PassResults quasi{};
};
CodePasses runCodeCheckPasses(const DesignModel& model, TForm400& solver, const CodeCheckInputs& inputs);

// The inputs of the check from their edits. Throws CalcError naming the input (and its control)
// for a text that is not a number or bars, ψq outside [0, 1], K0 outside (0, 1], γ0 below 1, a
// factor or limit not above zero, a negative cover or water depth.
CodeCheckInputs readCodeCheckInputs(const WindowInputs& inputs);
