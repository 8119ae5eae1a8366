#pragma once

// Running the command line as a user does: exit status, standard output, standard error.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace clirun {

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the CLI with `args` (already shell-quoted) from `cwd`, in the C locale.
inline Result runCli(const std::string& args, const std::filesystem::path& cwd) {
  const auto errFile = std::filesystem::temp_directory_path() / ("tervalin-cli-err-" + std::to_string(::getpid()));
  const std::string cmd =
      "cd '" + cwd.string() + "' && LC_ALL=C '" + TERVALIN_CLI + "' " + args + " 2>'" + errFile.string() + "'";
  Result r;
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
    r.out.append(buf.data(), n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream e(errFile);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  std::filesystem::remove(errFile);
  return r;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A scratch directory of its own per test.
struct Scratch {
  std::filesystem::path dir;
  explicit Scratch(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / ("tervalin-cli-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
};

} // namespace clirun
