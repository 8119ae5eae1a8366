/*
 * Drives the thickness study dialog through its real widgets, found by object name, and checks
 * what it may do to the main window. Each test calls openStudy first, which starts the window and
 * sets the dialog pointer that the other helpers use. A run goes on while the test's event loop
 * turns, so a test clicks start, then polls until the run ends or shows progress. The main
 * window's inputs are read before and after: only adopting a row may change them.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "app/thickness_study.h"
#include "design/rebar.h"
#include "gui/thickness_study_dialog.h"
#include "tests/gui/window_fixture.h"

namespace {

// An upper bound for polling, not a delay: each wait ends as soon as its condition holds.
constexpr int kStudyTimeoutMs = 60000;

class StudyTest : public WindowTest {
protected:
  void openStudy() {
    start();
    get<QAction>("Action_ThicknessStudy")->trigger();
    // The dialog is looked up among the top-level widgets by object name; the cast leaves null if
    // the type differs.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "ThicknessStudyDialog") dialog = qobject_cast<ThicknessStudyDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
  }
  // The failed expectation prints the name before the caller uses the null pointer, so a renamed
  // widget can be told from the log.
  template <class W> W* in(const char* name) {
    W* w = dialog->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void setRange(int from, int to, int step) {
    in<QSpinBox>("StudyStart")->setValue(from);
    in<QSpinBox>("StudyEnd")->setValue(to);
    in<QSpinBox>("StudyStep")->setValue(step);
  }
  void clickStart() { in<QPushButton>("ButtonStart")->click(); }
  int tableRows() { return in<QTableView>("StudyTable")->model()->rowCount(); }
  QString message() { return in<QLabel>("StudyMessage")->text(); }

  // Null until openStudy has run.
  ThicknessStudyDialog* dialog = nullptr;
};

} // namespace

TEST_F(StudyTest, RunsBesideTheWindowAndAdoptsTheCheapestPassingWall) {
  openStudy();
  const WindowInputs before = form->readInputs();
  // One thickness for the whole wall: (600 - 250) / 50 + 1 = 8 candidates, the 8 expected below of
  // the table and the progress bar.
  setRange(250, 600, 50);
  clickStart();
  EXPECT_TRUE(dialog->running());
  EXPECT_EQ(form->readInputs(), before);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog->running(), kStudyTimeoutMs);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(form->readInputs(), before);

  // The rows are the core's for the same inputs, in its order: the cheapest passing first.
  const std::vector<StudyRow> expected =
      runStudy(before, loadRebarTable(TERVALIN_SOURCE_DIR "/data/rebar_data.dat"), StudyOptions{});
  ASSERT_EQ(tableRows(), 8);
  ASSERT_EQ(dialog->rows().size(), expected.size());
  const StudyRow& first = dialog->rows().front();
  EXPECT_TRUE(first.passes);
  EXPECT_EQ(first.T, expected.front().T);
  EXPECT_DOUBLE_EQ(first.cost, expected.front().cost);
  // Failing rows are left out of the comparison, as they may well be cheaper.
  for (const StudyRow& r : dialog->rows())
    if (r.passes) {
      EXPECT_LE(first.cost, r.cost) << r.T[1];
    }
  QAbstractItemModel* table = in<QTableView>("StudyTable")->model();
  EXPECT_EQ(table->data(table->index(0, 0)).toInt(), first.T[1]);
  EXPECT_EQ(table->data(table->index(0, table->columnCount() - 1)).toString(), QStringLiteral("满足"));
  EXPECT_EQ(in<QProgressBar>("StudyProgress")->value(), 8);

  // 采用: the first row is selected; its walls and bars go into the edits and are calculated.
  in<QPushButton>("ButtonAdopt")->click();
  EXPECT_TRUE(messages().isEmpty());
  // The expected edits come from applying the same row to a copy of the old inputs, so no bar
  // sizes are written out here.
  WindowInputs adopted = before;
  applyStudyRow(first, adopted);
  EXPECT_EQ(edit("Edit6")->text().toStdString(), adopted.Edit6);
  EXPECT_EQ(edit("Edit14")->text().toStdString(), adopted.Edit14);
  EXPECT_EQ(edit("Edit17")->text().toStdString(), adopted.Edit17);
  EXPECT_EQ(edit("Edit18")->text().toStdString(), adopted.Edit18);
  EXPECT_EQ(combo("ComboBox4")->currentIndex(), 1);
  EXPECT_FALSE(form->resultsStale());
  EXPECT_FALSE(memo().contains(QStringLiteral("★★★")));
}

TEST_F(StudyTest, BadOptionsAreToldInTheDialogWhichKeepsThem) {
  struct Case {
    const char* what;
    int from, to, step;
    bool perStorey;
    double concrete, steel;
    const char* names; // the option named in the message, in the dialog's words
  };
  // Each row spoils one thing and keeps the rest usable. For the candidate limit, 250 to 700 by 10
  // gives 46 thicknesses, and four storeys make C(49,4) = 211 876 combinations.
  const Case cases[] = {
      {"start above end", 600, 250, 50, false, 600, 5000, "墙厚范围"},
      {"zero step", 250, 600, 0, false, 600, 5000, "墙厚范围"},
      {"too many candidates", 250, 700, 10, true, 600, 5000, "100000"},
      {"free concrete", 250, 600, 50, false, 0, 5000, "混凝土单价"},
      {"free steel", 250, 600, 50, false, 600, 0, "钢筋单价"},
      {"not above as'", 20, 600, 50, false, 600, 5000, "as'"},
  };
  openStudy();
  const WindowInputs before = form->readInputs();
  for (const Case& c : cases) {
    // All six options are set again for each case, because the dialog is shared and keeps the bad
    // ones.
    setRange(c.from, c.to, c.step);
    in<QCheckBox>("StudyPerStorey")->setChecked(c.perStorey);
    in<QDoubleSpinBox>("StudyPriceConcrete")->setValue(c.concrete);
    in<QDoubleSpinBox>("StudyPriceSteel")->setValue(c.steel);
    clickStart();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->running(), kStudyTimeoutMs);
    EXPECT_TRUE(message().contains(QString::fromUtf8(c.names))) << c.what << ": " << message().toStdString();
    EXPECT_FALSE(message().contains(QStringLiteral("--"))) << c.what << ": a command-line flag in the window";
    // setValue clamps to the box's range, so equality shows both that the box admits the bad value
    // and that the refusal did not reset it.
    EXPECT_EQ(in<QSpinBox>("StudyStart")->value(), c.from) << c.what;
    EXPECT_EQ(in<QSpinBox>("StudyStep")->value(), c.step) << c.what;
    EXPECT_EQ(in<QDoubleSpinBox>("StudyPriceConcrete")->value(), c.concrete) << c.what;
    EXPECT_EQ(tableRows(), 0) << c.what;
    EXPECT_FALSE(in<QPushButton>("ButtonAdopt")->isEnabled()) << c.what;
  }
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(form->readInputs(), before);
}

TEST_F(StudyTest, CancelAndCloseStopALongStudyAndLeaveTheWindowAlone) {
  openStudy();
  const WindowInputs before = form->readInputs();
  setRange(250, 600, 10);
  // 36 thicknesses over four storeys, repeats allowed and order ignored: C(39,4) = 82 251, below
  // the limit of 100000.
  in<QCheckBox>("StudyPerStorey")->setChecked(true); // 82 251 candidates
  // Under the current code: seconds on any machine, where the classic method may finish all of
  // them between two looks at the progress bar.
  in<QComboBox>("StudyMode")->setCurrentIndex(1);
  auto* progress = in<QProgressBar>("StudyProgress");

  clickStart();
  QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, kStudyTimeoutMs);
  in<QPushButton>("ButtonCancel")->click();
  // Checked without waiting: the run must be over when the click returns.
  EXPECT_FALSE(dialog->running());
  // Empty only because no run has finished in this dialog; a cancelled run keeps an earlier
  // complete table.
  EXPECT_EQ(tableRows(), 0);
  // Short of the maximum, so the run was really cut off and had not simply finished.
  EXPECT_LT(progress->value(), progress->maximum());
  EXPECT_EQ(form->readInputs(), before);
  // Nothing the stopped study posted shows up later.
  QTest::qWait(50);
  EXPECT_EQ(tableRows(), 0);
  EXPECT_TRUE(in<QPushButton>("ButtonStart")->isEnabled());

  // Closed while running: the study stops with it.
  clickStart();
  QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, kStudyTimeoutMs);
  // Closing must not delete the dialog: it is read and shown again below.
  dialog->close();
  EXPECT_FALSE(dialog->running());

  // And the window closing mid-run takes the dialog and its threads along (TearDown).
  dialog->show();
  clickStart();
  // The test ends with the run still going on purpose; waiting for it here would lose the case.
  EXPECT_TRUE(dialog->running());
  EXPECT_TRUE(messages().isEmpty());
}
