#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "base/calc_error.h"
#include "design/rebar.h"
#include "runsap/tform400.h"
#include "tests/gui/window_fixture.h"

namespace {

const char* const kBarEditNames[8] = {"Edit27", "Edit28", "Edit16", "Edit17", "Edit26", "Edit25", "Edit24", "Edit18"};

// The same press of "计算" without the window, in its own exchange directory.
CalcResult coreRun(const WindowInputs& in) {
  QTemporaryDir dir;
  CalcOptions options;
  options.barTable =
      std::make_shared<const std::vector<std::string>>(loadRebarTable(TERVALIN_SOURCE_DIR "/data/rebar_data.dat"));
  options.exchangeDir = dir.path().toStdString();
  return calculate(in, options);
}

QStringList lines(const QString& text) { return text.split('\n'); }

QImage picture(TForm302& form, const char* name) { return form.findChild<QLabel*>(name)->pixmap().toImage(); }

} // namespace

TEST_F(WindowTest, CalculateWithTheDefaultsFillsTheMemoBarsAndDiagrams) {
  start();
  calculate();
  EXPECT_TRUE(messages().isEmpty());

  const QStringList memoLines = lines(memo());
  ASSERT_GT(memoLines.size(), 60);
  EXPECT_EQ(memoLines[0], "地下室侧壁计算：");
  EXPECT_EQ(memoLines[1], "");

  const CalcResult expected = coreRun(WindowInputs{});
  ASSERT_EQ(memoLines.size(), static_cast<qsizetype>(expected.report.size()));
  for (qsizetype i = 0; i < memoLines.size(); ++i)
    EXPECT_EQ(memoLines[i].toStdString(), expected.report[static_cast<std::size_t>(i)]) << "line " << i + 1;

  // The golden report: the memo's lines, then "配筋回填:" and the eight bar texts in the
  // write-back order.
  std::ifstream golden(TERVALIN_SOURCE_DIR "/tests/golden/defaults.txt");
  ASSERT_TRUE(golden);
  std::vector<std::string> want;
  for (std::string l; std::getline(golden, l);)
    want.push_back(l);
  ASSERT_EQ(want.size(), static_cast<std::size_t>(memoLines.size()) + 9);
  for (std::size_t i = 0; i < static_cast<std::size_t>(memoLines.size()); ++i)
    EXPECT_EQ(memoLines[static_cast<qsizetype>(i)].toStdString(), want[i]) << "golden line " << i + 1;
  EXPECT_EQ(want[static_cast<std::size_t>(memoLines.size())], "配筋回填:");
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(edit(kBarEditNames[i])->text().toStdString(), want[want.size() - 8 + i]) << kBarEditNames[i];

  // Automatic mode writes the chosen bars back, each into its own edit.
  ASSERT_TRUE(expected.barsWritten);
  for (const char* name : kBarEditNames) {
    std::string want;
    for (const EditField& f : kEditFields)
      if (std::string(f.name) == name) want = expected.inputs.*(f.member);
    EXPECT_EQ(edit(name)->text().toStdString(), want) << name;
  }
  EXPECT_EQ(edit("Edit27")->text(), "d12@150");

  // A few pixels of each diagram: black frame, white ground, blue axis, black storey dots, red
  // ordinates (load: base ordinate from x 40 to the axis at 158 on y 273).
  const QImage load = picture(*form, "Image2");
  ASSERT_EQ(load.size(), QSize(198, 303));
  EXPECT_EQ(load.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(load.pixelColor(197, 302), QColor(Qt::black));
  EXPECT_EQ(load.pixelColor(190, 150), QColor(Qt::white));
  EXPECT_EQ(load.pixelColor(158, 120), QColor(Qt::blue));
  EXPECT_EQ(load.pixelColor(158, 273), QColor(Qt::black));
  EXPECT_EQ(load.pixelColor(100, 273), QColor(Qt::red));
  EXPECT_EQ(load.pixelColor(152, 273), QColor(Qt::red));
  const QImage moment = picture(*form, "Image3");
  ASSERT_EQ(moment.size(), QSize(247, 303));
  EXPECT_EQ(moment.pixelColor(124, 60), QColor(Qt::blue));
  EXPECT_EQ(moment.pixelColor(246, 0), QColor(Qt::black));

  // The same press again gives the same report.
  const QString first = memo();
  calculate();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(memo(), first);
}

TEST_F(WindowTest, InvalidLoadFactorStopsWithOneMessageAndKeepsTheOldResults) {
  start();
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  const QString report = memo();
  const QImage load = picture(*form, "Image2");
  const QImage moment = picture(*form, "Image3");
  const QString bars = edit("Edit17")->text();

  edit("Edit4")->setText("30"); // would change every picture had the run gone on
  edit("Edit30")->setText("1,3x");
  calculate();
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("1,3x")) << shown[0].toStdString();
  EXPECT_EQ(memo(), report);
  EXPECT_EQ(picture(*form, "Image2"), load);
  EXPECT_EQ(picture(*form, "Image3"), moment);
  EXPECT_EQ(edit("Edit17")->text(), bars);

  // The window goes on working.
  edit("Edit30")->setText("1.35");
  calculate();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_NE(memo(), report);
}

TEST_F(WindowTest, MissingBarTableGivesOneMessageAndTypedBarsStillWork) {
  const QString besideExe = QCoreApplication::applicationDirPath() + "/rebar_data.dat";
  if (QFileInfo::exists(besideExe)) GTEST_SKIP() << "a bar table lies beside the test executable";
  start(false);
  const QStringList atStart = messages();
  ASSERT_EQ(atStart.size(), 1);
  EXPECT_TRUE(atStart[0].contains("rebar_data.dat")) << atStart[0].toStdString();
  // Where it was looked for, and what still works without it.
  EXPECT_TRUE(atStart[0].contains(QDir::toNativeSeparators(workPath("rebar_data.dat")))) << atStart[0].toStdString();
  EXPECT_TRUE(atStart[0].contains(QStringLiteral("手动配筋"))) << atStart[0].toStdString();
  EXPECT_TRUE(form->model().REBAR_LIST.empty());

  combo("ComboBox4")->setCurrentIndex(1); // typed bars need no table
  calculate();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_GT(lines(memo()).size(), 60);
  EXPECT_EQ(edit("Edit27")->text(), "d12@200");

  // Automatic selection without a table stops with a message; the window stays usable.
  combo("ComboBox4")->setCurrentIndex(0);
  calculate();
  EXPECT_EQ(messages().size(), 1);
  EXPECT_EQ(form->focusWidget(), combo("ComboBox4"));
  combo("ComboBox4")->setCurrentIndex(1);
  calculate();
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(WindowTest, SingularFrameShowsTheSolverMessageThenTheError) {
  start();
  // A one-storey wall free at its top and hinged at its base is a mechanism.
  combo("ComboBox1")->setCurrentIndex(0);
  combo("ComboBox5")->setCurrentIndex(2);
  combo("ComboBox10")->setCurrentIndex(0);
  calculate();
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
  EXPECT_EQ(shown[0], "Singular matrix.");
  // Then what to change, with that restraint focused.
  EXPECT_TRUE(shown[1].contains(QStringLiteral("最底层约束"))) << shown[1].toStdString();
  EXPECT_EQ(form->focusWidget(), combo("ComboBox10"));
}
