#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The two texts the wall side and the frame solver hand each other: the frame model (input.txt)
// and the member end forces (output.txt). With a directory they go through those files, as the
// window needs; without one the very same lines stay in memory, so writer, parser and digits are
// unchanged and only the file I/O is skipped.
class Exchange {
public:
  Exchange() = default; // in memory
  explicit Exchange(std::filesystem::path dir) : dir_(std::move(dir)) {}

  bool usesFiles() const { return dir_.has_value(); }
  // The directory of the files; "." when the texts stay in memory.
  std::filesystem::path dir() const { return dir_ ? *dir_ : std::filesystem::path("."); }
  std::filesystem::path modelPath() const { return dir() / "input.txt"; }
  std::filesystem::path resultPath() const { return dir() / "output.txt"; }

  // Writers replace the whole text (the file atomically); readers see the last text written, the
  // file's current content when files are used. Throw CalcError naming the file.
  void putModel(std::vector<std::string> lines);
  const std::vector<std::string>& model();
  void putResult(std::vector<std::string> lines);
  const std::vector<std::string>& result();

private:
  std::optional<std::filesystem::path> dir_;
  std::vector<std::string> model_;
  std::vector<std::string> result_;
};
