#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// -j of every command: 1 to kMaxThreads, in decimal digits; none for anything else.
inline constexpr unsigned kMaxThreads = 1024;
inline constexpr const char* kThreadCountUsage = "-j needs a number of parallel calculations (1 to 1024)";
inline std::optional<unsigned> parseThreadCount(const std::string& text) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const unsigned long n = std::stoul(text);
  if (n < 1 || n > kMaxThreads) return std::nullopt;
  return static_cast<unsigned>(n);
}

// Prints `why` and the usage to standard error; returns the usage exit status 2.
int usage(const std::string& why);

// The bar table given by --bars, else the one found beside the program (empty when none).
std::vector<std::string> barTable(const std::optional<std::filesystem::path>& given);

// A run that asks for a file this build leaves to the complete command line beside it (see
// completeCommandLine) goes on there, with the same arguments and streams. Returns when there is
// none, for the caller's usage error; throws CalcError when it is there but cannot be started.
void continueInCompleteCommandLine();

// 配筋设计 and 墙厚比选 on the command line.
int designCommand(const std::vector<std::string>& args);
int exploreCommand(const std::vector<std::string>& args);
