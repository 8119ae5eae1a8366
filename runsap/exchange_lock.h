#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "base/platform.h"
#include "runsap/tform400.h"

// One calculation at a time per exchange directory: whoever writes input.txt holds this lock until
// it has read output.txt back, so two windows or command lines sharing a directory never read each
// other's results. A second calculation waits up to a minute, then gets a CalcError naming the
// directory.
inline constexpr const char* kExchangeLockFile = "tervalin.lock";
inline constexpr std::chrono::seconds kExchangeLockTimeout{60};

inline platform::FileLock lockExchangeDir(const std::filesystem::path& dir) {
  return platform::FileLock(dir / kExchangeLockFile, kExchangeLockTimeout);
}

// The lock for one pass of the wall (model written, solved, results read), with the results of an
// earlier model removed first: a run that fails to answer leaves nothing to be mistaken for its
// answer.
class ExchangeTurn {
public:
  // Texts kept in memory belong to this solver alone: nothing to lock or remove.
  explicit ExchangeTurn(TForm400& solver) {
    if (!solver.exchange().usesFiles()) return;
    lock_.emplace(solver.exchangeDir() / kExchangeLockFile, kExchangeLockTimeout);
    std::error_code gone;
    std::filesystem::remove(solver.outputPath(), gone);
  }

private:
  std::optional<platform::FileLock> lock_;
};
