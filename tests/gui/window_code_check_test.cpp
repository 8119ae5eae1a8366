#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "app/calculate.h"
#include "design/rebar.h"
#include "runsap/tform400.h"
#include "tests/gui/window_fixture.h"

namespace {

QWidget* checkDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "CodeCheckDialog") return w;
  return nullptr;
}

} // namespace

TEST_F(WindowTest, CodeCheckFollowsEachCalculationInItsOwnWindow) {
  start();
  calculate();
  EXPECT_TRUE(messages().isEmpty());

  // The status bar counts what the core counts for the same inputs.
  QTemporaryDir dir;
  CalcOptions options;
  options.barTable =
      std::make_shared<const std::vector<std::string>>(loadRebarTable(TERVALIN_SOURCE_DIR "/data/rebar_data.dat"));
  options.exchangeDir = dir.path().toStdString();
  options.codeCheck = true;
  const CalcResult run = ::calculate(WindowInputs{}, options);
  const QString count = QStringLiteral("现行规范校核: %1 项不满足").arg(run.check->failures());
  EXPECT_EQ(get<QLabel>("StatusBar1_Check")->text(), count);

  get<QAction>("Action_CodeCheck")->trigger();
  QWidget* dialog = checkDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  auto* memo = dialog->findChild<QPlainTextEdit*>("MemoCodeCheck");
  EXPECT_TRUE(memo->toPlainText().startsWith("现行规范校核\n"));
  EXPECT_TRUE(memo->toPlainText().contains(count));

  // A bad input of the check: a message naming it, its field focused in the check's window, no
  // check shown, and the classic report calculated all the same.
  dialog->findChild<QLineEdit*>("EditPsiQ")->setText("1.5");
  edit("Edit6")->setText("450");
  calculate();
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("ψq")) << shown[0].toStdString();
  EXPECT_FALSE(get<QLabel>("StatusBar1_Check")->isVisible());
  EXPECT_FALSE(form->resultsStale());
  const QString report = get<QPlainTextEdit>("Memo1")->toPlainText();
  EXPECT_TRUE(report.contains("墙厚 t = 450 mm")) << report.toStdString();
  EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QLineEdit*>("EditPsiQ"));
  EXPECT_TRUE(memo->toPlainText().contains("ψq")) << memo->toPlainText().toStdString();

  // The three inputs travel with the project file.
  dialog->findChild<QLineEdit*>("EditPsiQ")->setText("0.6");
  ASSERT_TRUE(form->saveProjectFile(workPath("check.twall")));
  form->writeInputs(WindowInputs{});
  EXPECT_EQ(dialog->findChild<QLineEdit*>("EditPsiQ")->text(), "0.5");
  ASSERT_TRUE(form->openProjectFile(workPath("check.twall")));
  EXPECT_EQ(dialog->findChild<QLineEdit*>("EditPsiQ")->text(), "0.6");
}

// Every input of the check is an edit of its window (the high-rise rule a check box), read with
// the calculation, saved with the project, and named and marked there when it is wrong.
TEST_F(WindowTest, EveryInputOfTheCheckInItsWindow) {
  start();
  get<QAction>("Action_CodeCheck")->trigger();
  QWidget* dialog = checkDialog();
  ASSERT_NE(dialog, nullptr);
  const WindowInputs defaults;
  for (const CodeCheckEdit& f : kCodeCheckEdits) {
    auto* e = dialog->findChild<QLineEdit*>(f.name);
    ASSERT_NE(e, nullptr) << f.name;
    EXPECT_EQ(e->text().toStdString(), defaults.*f.member) << f.name;
  }
  auto* tall = dialog->findChild<QCheckBox*>("CheckTallCode");
  ASSERT_NE(tall, nullptr);
  EXPECT_FALSE(tall->isChecked());

  dialog->findChild<QLineEdit*>("EditK0Code")->setText("0");
  calculate();
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("K0")) << shown[0].toStdString();
  EXPECT_FALSE(dialog->findChild<QLineEdit*>("EditK0Code")->styleSheet().isEmpty());

  dialog->findChild<QLineEdit*>("EditK0Code")->setText("0.45");
  dialog->findChild<QLineEdit*>("EditHBarsCode")->setText("d14@150");
  tall->setChecked(true);
  ASSERT_TRUE(form->saveProjectFile(workPath("inputs.twall")));
  form->writeInputs(WindowInputs{});
  EXPECT_FALSE(tall->isChecked());
  ASSERT_TRUE(form->openProjectFile(workPath("inputs.twall")));
  EXPECT_EQ(dialog->findChild<QLineEdit*>("EditK0Code")->text(), "0.45");
  EXPECT_EQ(dialog->findChild<QLineEdit*>("EditHBarsCode")->text(), "d14@150");
  EXPECT_TRUE(tall->isChecked());
  calculate();
  EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>("MemoCodeCheck")->toPlainText().contains("高层建筑"));
  // A change in the check's window is a change of the project.
  EXPECT_FALSE(form->isWindowModified());
  tall->setChecked(false);
  EXPECT_TRUE(form->isWindowModified());
}
