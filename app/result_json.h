#pragma once

#include <optional>
#include <string>

#include "base/design_model.h"
#include "app/driver.h"
#include "app/window_inputs.h"

// Every figure of one run, classic and current-code, as the result document
// {"format": "tervalin-result", "version": 1, ...} described in docs/result-schema.md.
// Numbers are unrounded, in the report's units; a figure that does not exist is null.
// `error` empty: status "ok"; else status "error" with the message and no storeys.
std::string resultJson(const std::optional<std::string>& file, const WindowInputs& inputs, const DesignModel& model,
                       const CalcRun& run, const std::string& error);
