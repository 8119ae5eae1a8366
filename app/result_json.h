#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/calculate.h"
#include "app/window_inputs.h"
#include "base/design_model.h"

// Every figure of one run, classic and current-code, as the result document
// {"format": "tervalin-result", "version": 1, ...} described in docs/result-schema.md.
// Numbers are unrounded, in the report's units; a figure that does not exist is null.
// A finished run: status "ok"; else status "error" with the message, its kind and field, and no
// storeys.
std::string resultJson(const std::optional<std::string>& file, const CalcResult& result);

// A project of several walls: {"format": "tervalin-results", "version": 1, "file", "status",
// "walls": [{"name", "result": <the document above for that wall>}]}; status "error" when any
// wall ended in an error.
std::string projectResultJson(const std::optional<std::string>& file,
                              const std::vector<std::pair<std::string, const CalcResult*>>& walls);
