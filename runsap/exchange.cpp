#include "runsap/exchange.h"

#include "base/textfile.h"

void Exchange::putModel(std::vector<std::string> lines) {
  if (dir_) writeTextLinesAtomic(modelPath(), lines);
  model_ = std::move(lines);
}

const std::vector<std::string>& Exchange::model() {
  if (dir_) model_ = readTextLines(modelPath());
  return model_;
}

void Exchange::putResult(std::vector<std::string> lines) {
  if (dir_) writeTextLinesAtomic(resultPath(), lines);
  result_ = std::move(lines);
}

const std::vector<std::string>& Exchange::result() {
  if (dir_) result_ = readTextLines(resultPath());
  return result_;
}
