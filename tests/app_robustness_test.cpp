// Damaged files must end in a CalcError, never a crash, an out-of-bounds read (the sanitizer run
// watches) or some other exception. Mutations are seeded, so a failure repeats.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/input.h"
#include "app/project_file.h"
#include "base/calc_error.h"
#include "base/textfile.h"
#include "runsap/tform400.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  // Binary mode keeps any carriage returns, so the mutations work on the bytes as stored.
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// One random edit: a character dropped, inserted or replaced, or a line dropped or doubled.
std::string mutate(std::string s, std::mt19937& rng) {
  static const std::string alphabet = ",.-+0123456789eE \r\n\"{}[]:NX@d";
  // A uniform index from 0 to n - 1. Zero is handled apart because n - 1 would wrap to the largest
  // size_t and give an index far outside the string.
  auto pick = [&rng](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  // One to three edits, each made on the result of the one before.
  const int edits = 1 + static_cast<int>(pick(3));
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = pick(s.size());
    switch (pick(5)) {
    case 0:
      if (!s.empty()) s.erase(at, 1);
      break;
    case 1:
      s.insert(at, 1, alphabet[pick(alphabet.size())]);
      break;
    case 2:
      // On an empty string s[0] is the terminator, which must not be overwritten; the insertion
      // above needs no such guard.
      if (!s.empty()) s[at] = alphabet[pick(alphabet.size())];
      break;
    case 3: { // drop the line holding `at`
      // The newline before the line goes and the one after it stays: in "ab\ncd\nef" with at = 3,
      // b is 2 and end is 5, so three characters go and "ab\nef" is left.
      const std::size_t b = s.rfind('\n', at), end = s.find('\n', at);
      s.erase(b == std::string::npos ? 0 : b,
              end == std::string::npos ? std::string::npos : end - (b == std::string::npos ? 0 : b));
      break;
    }
    default: { // double the line holding `at`
      // The copy includes the closing newline: with the same text and at = 3, "cd\n" is inserted
      // at 3. A last line without a newline is doubled in place, "ef" becoming "efef".
      const std::size_t b = s.rfind('\n', at), end = s.find('\n', at);
      const std::size_t from = b == std::string::npos ? 0 : b + 1;
      s.insert(from, s.substr(from, (end == std::string::npos ? s.size() : end + 1) - from));
    }
    }
  }
  return s;
}

} // namespace

TEST(Robustness, DamagedModelFilesSolveOrStopWithAMessage) {
  const ScratchDir scratch("robust");
  const fs::path& dir = scratch.path();
  const std::string model = readFile(fs::path(TERVALIN_SOURCE_DIR) / "examples/two-storey/input.txt");
  std::mt19937 rng(20261215);
  int solved = 0, refused = 0;
  // One solver serves all the runs, so a run that follows a refusal goes through the same object.
  TForm400 solver(dir);
  for (int i = 0; i < 1500; ++i) {
    const std::string damaged = mutate(model, rng);
    writeFileAtomic(dir / "input.txt", damaged);
    try {
      solver.RUN_SAP();
      ++solved;
    } catch (const CalcError& e) {
      EXPECT_STRNE(e.what(), "") << damaged;
      ++refused;
    }
  }
  // Both outcomes must occur, or the mutations were too mild or too harsh to exercise both paths.
  EXPECT_GT(solved, 0);
  EXPECT_GT(refused, 0);
}

TEST(Robustness, DamagedProjectFilesLoadOrStopWithAMessage) {
  const std::string project = readFile(fs::path(TERVALIN_SOURCE_DIR) / "examples/defaults.twall");
  std::mt19937 rng(7);
  int loaded = 0, refused = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string damaged = mutate(project, rng);
    try {
      WindowInputs in = projectFromJson(damaged);
      DesignModel m;
      // Text that parses can still hold values the model cannot take, so a refusal here counts
      // like one from the reader.
      INPUT(in, m);
      ++loaded;
    } catch (const CalcError& e) {
      EXPECT_STRNE(e.what(), "") << damaged;
      ++refused;
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}
