#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numfmt.h"
#include "runsap/exchange.h"
#include "runsap/records.h"

// R := Tᵀ·K·T over indices 1..m (rows of R) and 1..n; R must already be sized.
void TRIPLE_PRODUCT(int m, int n, const matrx2& K, const matrx2& T, matrx2& R);

// The frame solver. Reads the model text and writes the result text of its Exchange: the files
// <dir>/input.txt and <dir>/output.txt, or the same lines in memory.
// The state is public so that every step can be run and inspected on its own; RUN_SAP is the
// one entry the program uses.
class TForm400 {
public:
  using MessageFn = std::function<void(const std::string&)>;

  // Largest system taken (300 nodes). The dense elimination grows with the cube of the size:
  // 900 equations solve in about 0.2 s of processor time here, 1200 already take three times
  // that, and 5000 took two minutes. The wall needs at most 15.
  static constexpr int kMaxEquations = 900;

  explicit TForm400(std::filesystem::path exchangeDir = ".", MessageFn showMessage = {});
  explicit TForm400(Exchange exchange, MessageFn showMessage = {});

  Exchange& exchange() { return ex_; }
  std::filesystem::path exchangeDir() const { return ex_.dir(); }
  void setExchangeDir(std::filesystem::path dir) { ex_ = Exchange(std::move(dir)); }
  void setMessageHandler(MessageFn f) { showMessage_ = std::move(f); }

  std::filesystem::path inputPath() const { return ex_.modelPath(); }
  std::filesystem::path outputPath() const { return ex_.resultPath(); }

  // INPUT_FILE … OUTPUT_FILE in order. Throws CalcError; on any error output.txt keeps its content.
  void RUN_SAP();

  // The steps, in the order RUN_SAP calls them.
  int GETSTR(std::string_view line);
  void INPUT_FILE();
  void SET_SYSTEM();
  void FRAME_LOCAL_STIFF(TFRAME& FRAME);
  void FRAME_ROTATE_MATRIX(TFRAME& FRAME);
  void FRAME_GLOBAL_STIFF(TFRAME& FRAME);
  void FORM_GLOBAL_MATRIX();
  void CALC_FRAME_LOAD();
  void FORM_FORCE_ARRAY();
  // A[1..n][1..n] := its inverse, b[1..n] := solution of A·x = b. A pivot that is negligible
  // against the matrix shows "Singular matrix." and throws CalcError.
  void GAUSS_JORDAN(matrx2& A, int n, std::vector<double>& b);
  void SOLVE_GLOBAL_SYS();
  void CALC_LOCAL_DEFORMATION(TFRAME& FRAME);
  // The member's six end displacements in global axes, from DG.
  Vec6 endDisplacements(const TFRAME& FRAME) const;
  void CALC_LOCAL_FORCE(TFRAME& FRAME);
  void SOLVE_FRAME_FORCE();
  void CALC_FRAME_SECTION_FORCE();
  void OUTPUT_FILE();

  // Solver state, rebuilt by every run; index 0 of every array unused.
  int NNODE = 0;
  std::vector<TNODE> NODES;
  int NFRAME = 0;
  std::vector<TFRAME> FRAMES;
  int NFLOAD = 0;
  std::vector<TFLOAD> FLOADS;
  int NPLOAD = 0;
  std::vector<TPLOAD> PLOADS;
  Strs STRS;
  int NEQ = 0;
  matrx2 KE{7, 7};
  matrx2 TE{7, 7};
  matrx2 KG;
  std::vector<double> FG;
  std::vector<double> DG;

private:
  // What a stage that raised no floating-point flag worked out, kept for the next run that meets
  // the same numbers: each member's stiffness (its inputs bit for bit, its results and the
  // KE and TE it left), and the last elimination (the matrix as given, its inverse, and every
  // operation the right-hand side went through). Replaying gives the very bits computing would;
  // the second pass of a wall and a study's unchanged storeys need no new stiffness or inverse.
  // An entry is trusted only once its stage has finished without a flag: a skipped operation
  // must not hide one.
  struct MemberStiffness {
    std::array<double, 11> key{}; // E, IX, A, X1, Y1, X2, Y2, node I x y, node J x y
    Mat6 K6{};
    double LE = 0;
    Mat6 KE{};
    Mat6 TE{};
    bool trusted = false;
  };
  static constexpr int kMaxRecorded = 90; // equations of an elimination worth keeping
  static constexpr int kMaxSparse = 63;   // equations whose rows' entries fit a bit set
  struct Elimination {
    struct Step {
      int p = 0;
      int q = 0;
      double inv = 0;
      std::size_t end = 0; // rows_[previous end .. end): (row, multiplier)
    };
    int n = 0;
    std::size_t cols = 0;
    std::vector<double> given;
    std::vector<double> inverse;
    std::vector<Step> steps;
    std::vector<std::pair<int, double>> rows;
    bool trusted = false;
  };
  // The last assembled matrix and what it was assembled from: the node count, the members'
  // nodes and stiffness keys, the supports.
  struct Assembly {
    std::vector<double> shape;
    std::vector<double> kg;
    bool trusted = false;
  };
  // The nodal loads of a member load, keyed on its type, figures and angle, its member's length
  // and end nodes; two a load (a wall's two passes differ in their loads), pending until their
  // stage has finished without a flag.
  struct MemberLoadEntry {
    std::array<double, 12> key{};
    Vec6 F6{};
    Vec6 G6{};
    bool trusted = false;
    bool pending = false;
    bool last = false; // slot 0 only: the last one written was slot 0
  };
  std::vector<MemberLoadEntry> loadMemo_; // slots 2(j-1), 2(j-1)+1 for load j
  std::array<double, 12> memberLoadKey(int j) const;
  void trustMemberLoads();
  // Stiffness entries by their key's hash, whatever the member: a study's storeys come back to
  // the same thicknesses again and again.
  static constexpr std::size_t kStiffnessSlots = 256;
  std::vector<MemberStiffness> stiffness_;
  std::vector<std::size_t> pendingStiffness_;      // entries of this run, trusted once its stage is done
  const MemberStiffness* lastStiffness_ = nullptr; // the last member's, when it was known
  std::vector<const MemberStiffness*> knownNow_;   // SOLVE_FRAME_FORCE's, by member
  Assembly assembly_;
  std::vector<double> shapeNow_;
  void assemblyShape(std::vector<double>& shape) const;
  Elimination elimination_;
  std::array<double, 11> stiffnessKey(int m) const;
  // Member m's trusted entry when its inputs are still the ones it was worked out for.
  const MemberStiffness* knownStiffness(int m) const;
  // FRAME_GLOBAL_STIFF of member m, or what a trusted run worked out for the same inputs (then
  // true).
  bool memberStiffness(int m);
  void trustStiffness();

  // GAUSS_JORDAN's steps: the full elimination, and the same over the entries that are not +0
  // (false when a value left the finite numbers; A and b are then part-way).
  void eliminateDense(matrx2& A, int n, std::vector<double>& b, double relTol);
  bool eliminateSparse(matrx2& A, int n, std::vector<double>& b, double relTol);
  // Each row's entries that are not +0, its largest |entry| and the last column holding it
  // (the last column for a row of zeros), for the matrix the elimination keeps (scanN_ equations;
  // 0 when none).
  struct RowScan {
    std::uint64_t set = 0;
    double max = 0;
    double big = 0;
    int col = 0;
  };
  std::vector<RowScan> scan_;
  int scanN_ = 0;
  bool scanRows(const matrx2& A, int n);
  void startSteps(int n);
  // Throws for a pivot that is noise against its row and column (none found: q = 0).
  void checkPivot(double pivot, int q, double relTol);
  // Rows p and q of A and b change places, with what is kept of each row by its place.
  void swapPivotRows(matrx2& A, std::vector<double>& b, int p, int q, int n);

  // Scratch kept between runs.
  matrx2 R6_{7, 7};
  std::vector<double> rowMax_, colMax_, loads_, rowBig_, sparseLoads_;
  // Per row, the columns whose entry may not be +0; per column, the rows; per column, the rows
  // whose largest free entry it holds.
  std::vector<std::uint64_t> nonZero_, colNonZero_, bestIn_;
  std::vector<int> mark_, pivotRow_, pivotCol_, origRow_, freeCols_, rowCol_, rowStale_;
  double sinCosAngle_ = 0; // the angle of the last member load's sine and cosine
  double minusSin_ = 0;
  double minusCos_ = 0;
  bool sinCosKnown_ = false;

  // After INPUT_FILE: throws CalcError naming the line when the model has no member.
  void requireMembers();
  // INPUT_FILE from the exchange's numbers; false, having read nothing, when they are not a
  // model the text reader would take without a message.
  bool readModelValues(const FrameModel& model);

  std::vector<EndForces> endForces_;

  Exchange ex_;
  MessageFn showMessage_;
};
