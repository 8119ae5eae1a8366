#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/window_inputs.h"
#include "base/design_model.h"

// A number typed into an edit, read with the user's decimal separator (a full stop is accepted
// too). Blanks around it are ignored; inf, nan and hexadecimal forms are not numbers.
// Throws CalcError quoting the text, naming the field by its label and the control by `control`.
double readEditNumber(const std::string& text, const std::string& label, const std::string& control = {});
// The same for the edit `member` of `inputs`, named by its label and object name; the names are
// put together only for a message.
double editNumber(const WindowInputs& inputs, std::string WindowInputs::*member);

// Reads the controls of the storeys in use into the model in the window's order, refusing values
// the calculation cannot take (CalcError naming the field by its label, control() its objectName),
// derives the storey depths and clamps the groundwater depth to the wall base; inputs.Edit9 keeps
// the typed depth. Legal but unusual values add a line to `warnings`. The load factors Edit30 and
// Edit31 are checked here too, though the driver reads them later.
void INPUT(const WindowInputs& inputs, DesignModel& model, std::vector<std::string>* warnings = nullptr);

// INPUT of inputs that differ from those `typed` was read from (INPUT's model of them) only in the
// thicknesses of the storeys in use, typed as the whole millimetres T[1..NSTORY]: `model` becomes
// what INPUT would make of them, without reading a text. Returns false, leaving `model` alone,
// where INPUT would refuse one of these thicknesses; INPUT then gives the message.
bool inputThicknesses(const DesignModel& typed, const std::array<int, kMaxStoreys + 1>& T, DesignModel& model);

// After INPUT: "" when the typed groundwater depth was used as it stands, else a line saying
// which depth the calculation took instead.
std::string groundwaterClampNote(const WindowInputs& inputs, const DesignModel& model);
