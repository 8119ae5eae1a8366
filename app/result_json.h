#pragma once

#include <optional>
#include <string>

#include "app/calculate.h"
#include "app/window_inputs.h"
#include "base/design_model.h"

// Every figure of one run, classic and current-code, as the result document
// {"format": "tervalin-result", "version": 1, ...} described in docs/result-schema.md.
// Numbers are unrounded, in the report's units; a figure that does not exist is null.
// A finished run: status "ok"; else status "error" with the message, its kind and field, and no
// storeys.
std::string resultJson(const std::optional<std::string>& file, const CalcResult& result);
