#pragma once

// Running the command line as a user does: exit status, standard output, standard error.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scratch_dir.h"

namespace clirun {

struct Result {
  int status = -1;
  std::string out, err;
};

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Runs `program` with `args` (already shell-quoted) from `cwd`, in the C locale.
inline Result runProgram(const std::filesystem::path& program, const std::string& args,
                         const std::filesystem::path& cwd = std::filesystem::temp_directory_path()) {
  const ScratchDir errDir("cli-err");
  const std::filesystem::path errFile = errDir / "stderr.txt";
  const std::string cmd =
      "cd '" + cwd.string() + "' && LC_ALL=C '" + program.string() + "' " + args + " 2>'" + errFile.string() + "'";
  Result r;
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
    r.out.append(buf.data(), n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = readFile(errFile);
  return r;
}

// Runs the CLI with `args` (already shell-quoted) from `cwd`, in the C locale.
inline Result runCli(const std::string& args,
                     const std::filesystem::path& cwd = std::filesystem::temp_directory_path()) {
  return runProgram(TERVALIN_CLI, args, cwd);
}

} // namespace clirun
