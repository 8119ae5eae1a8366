#pragma once

#include "base/design_model.h"
#include "app/window_inputs.h"
#include "design/code_check.h"

class TForm400;

// The design pass (γG, γQ of the current code) and the quasi-permanent pass (1.0, ψq), run on a
// copy of `model` after INPUT; the model itself is not touched. The solver's exchange files hold
// the quasi-permanent pass afterwards.
struct CodePasses {
  PassResults design{};
  PassResults quasi{};
};
CodePasses runCodeCheckPasses(const DesignModel& model, TForm400& solver, const CodeCheckInputs& inputs);

// The three inputs of the check from their edits. Throws CalcError naming the input (and its
// control) for a text that is not a number, ψq outside [0, 1], or a factor not above zero.
CodeCheckInputs readCodeCheckInputs(const WindowInputs& inputs);
