#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The text of a project file parsed as the one-wall reader parses it: nesting refused past what a
// project needs, malformed JSON named by line and column. Throws CalcError.
nlohmann::json parseProjectText(const std::string& text);
