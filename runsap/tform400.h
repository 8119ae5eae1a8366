#pragma once

#include <filesystem>
#include <functional>
#include <string>

// The frame solver. Reads <dir>/input.txt, writes <dir>/output.txt.
// (Public API the rest of the program relies on; the solver's own state and steps are added here.)
class TForm400 {
 public:
  using MessageFn = std::function<void(const std::string&)>;

  explicit TForm400(std::filesystem::path exchangeDir = ".", MessageFn showMessage = {});

  const std::filesystem::path& exchangeDir() const { return dir_; }
  void setExchangeDir(std::filesystem::path dir) { dir_ = std::move(dir); }
  void setMessageHandler(MessageFn f) { showMessage_ = std::move(f); }

  // INPUT_FILE … OUTPUT_FILE in order. Throws CalcError; on any error output.txt keeps its content.
  void RUN_SAP();

 private:
  std::filesystem::path dir_;
  MessageFn showMessage_;
};
