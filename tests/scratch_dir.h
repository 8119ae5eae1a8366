#pragma once

// A directory of its own for one test or benchmark under the system's temporary directory. The
// destructor removes it with all it holds, so a failed assertion (which leaves the test function
// early) leaves nothing behind either.

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

class ScratchDir {
public:
  explicit ScratchDir(std::string_view label = "scratch") {
    // Tests of one executable run in parallel processes, so the name must not come from the
    // clock or the process alone; create_directory tells us if a name was taken after all.
    std::random_device rd;
    const auto tmp = std::filesystem::temp_directory_path();
    do {
      path_ = tmp / ("tervalin-" + std::string(label) + "-" + std::to_string(rd()) + std::to_string(rd()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~ScratchDir() {
    std::error_code ec; // a destructor must not throw; a file still open elsewhere stays
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};
