#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Prints `why` and the usage to standard error; returns the usage exit status 2.
int usage(const std::string& why);

// The bar table given by --bars, else the one found beside the program (empty when none).
std::vector<std::string> barTable(const std::optional<std::filesystem::path>& given);

// 配筋设计 and 墙厚比选 on the command line.
int designCommand(const std::vector<std::string>& args);
int exploreCommand(const std::vector<std::string>& args);
