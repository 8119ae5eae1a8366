#pragma once

#include <string>

#include "base/design_model.h"
#include "app/window_inputs.h"

// A number typed into an edit, read with the user's decimal separator (a full stop is accepted
// too). Blanks around it are ignored; inf, nan and hexadecimal forms are not numbers.
// Throws CalcError quoting the text and naming the field by its label.
double readEditNumber(const std::string& text, const std::string& label);

// Reads the controls into the model in the window's order, derives the storey depths and clamps
// the groundwater depth to the wall base. inputs.Edit9 keeps the typed depth.
void INPUT(WindowInputs& inputs, DesignModel& model);

// After INPUT: "" when the typed groundwater depth was used as it stands, else a line saying
// which depth the calculation took instead.
std::string groundwaterClampNote(const WindowInputs& inputs, const DesignModel& model);
