#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/numfmt.h"

// The frame model of input.txt as numbers, record for record; members load along global -x
// ("270.00" degrees from the member axis), and there are no nodal loads.
struct FrameModel {
  struct Node {
    double x = 0;
    double y = 0;
  };
  struct Support {
    std::int32_t node = 0;
    std::int32_t code = 0; // 0 pinned, 1 roller, 3 fixed
    std::int32_t angle = 0;
  };
  struct Member {
    std::int32_t i = 0;
    std::int32_t j = 0;
    double e = 0;
    double ix = 0;
    double a = 0;
  };
  struct Load {
    std::int32_t member = 0; // linearly varying, p1 at l1 to p2 at l2
    double p1 = 0;
    double p2 = 0;
    double l1 = 0;
    double l2 = 0;
  };
  std::vector<Node> nodes;
  std::vector<Support> supports;
  std::vector<Member> members;
  std::vector<Load> loads;
};

// A model's reals in the order input.txt writes them, and each as its text reads back.
struct RoundedReals {
  std::vector<double> raw;
  std::vector<double> rounded;
};

// End forces of one member, entries 1..6 as a line of output.txt gives them.
using EndForces = std::array<double, 7>;

// The lines of input.txt and output.txt for these numbers.
std::vector<std::string> modelLines(const FrameModel& model);
std::vector<std::string> resultLines(const std::vector<EndForces>& forces);

// The two texts the wall side and the frame solver hand each other: the frame model (input.txt)
// and the member end forces (output.txt). With a directory they go through those files, as the
// window needs. Without one they stay in memory as numbers, each rounded exactly as its text
// would print and read it back, so the digits are those of the files without formatting or
// parsing a line; the texts are made from them only when asked for.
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
  // file's current content when files are used. Throw CalcError naming the file; numbers that
  // are not finite throw as their text would.
  void putModel(std::vector<std::string> lines);
  void putModel(const FrameModel& model);
  const std::vector<std::string>& model();
  void putResult(std::vector<std::string> lines);
  void putResult(const std::vector<EndForces>& forces);
  const std::vector<std::string>& result();

  // A frame model to fill and put, its storage kept from model to model.
  FrameModel& modelDraft() { return draft_; }

  // The model's numbers in memory, as their texts read back; none when the exchange holds a text
  // (files, a text put, or a number whose text would not read back, which the text reader
  // reports).
  const FrameModel* modelValues() const { return modelNumbers_ ? &modelValues_ : nullptr; }
  // The end forces in memory as they were put, not yet rounded (ResultFields reads them as their
  // texts read back); none when the exchange holds a text.
  const std::vector<EndForces>* resultForces() const { return resultNumbers_ ? &resultForces_ : nullptr; }

private:
  std::optional<std::filesystem::path> dir_;
  std::vector<std::string> model_;
  std::vector<std::string> result_;
  // The numbers, when they are the exchange's content; kept between puts for their storage.
  FrameModel modelValues_;
  FrameModel modelScratch_;
  RoundedReals realsLast_;  // the reals of modelValues_ before and after rounding
  RoundedReals realsOlder_; // those of the model before
  RoundedReals realsNow_;
  FrameModel draft_;
  std::vector<EndForces> resultForces_;
  std::vector<EndForces> resultRounded_;
  bool modelNumbers_ = false;
  bool resultNumbers_ = false;
  bool modelText_ = true; // model_ holds the content's text (else it is made when asked)
  bool resultText_ = true;
};

// Field f (1..6) of line k (1-based) of the result as its text reads back, from the numbers in
// memory or from the text; a bad field throws CalcError naming "output.txt 第 k 行 第 f 项", in
// memory too (a number whose text would not read back).
class ResultFields {
public:
  explicit ResultFields(Exchange& exchange);
  std::size_t lines() const { return forces_ ? forces_->size() : lines_->size(); }
  double get(int k, int f);

private:
  const std::vector<EndForces>* forces_ = nullptr;
  const std::vector<std::string>* lines_ = nullptr;
  int split_ = 0;              // line held in fields_
  std::optional<Strs> fields_; // made for a text only: 41 strings to build and destroy
};
