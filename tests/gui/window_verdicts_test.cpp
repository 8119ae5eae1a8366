// Every place that gives a verdict follows the inputs on the screen: the status bar, the check's
// window, the study's table and the sheet's file name.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "gui/code_check_dialog.h"
#include "gui/thickness_study_dialog.h"
#include "tests/gui/window_fixture.h"

namespace {

const QString kStale = QStringLiteral("输入已修改，请重新计算");
constexpr int kStudyTimeoutMs = 60000;

template <class W> W* topLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name) return qobject_cast<W*>(w);
  return nullptr;
}

QString pdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  EXPECT_TRUE(p.waitForFinished(60000));
  return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression("\\s"));
}

class VerdictTest : public WindowTest {
protected:
  QPushButton* verdict() { return get<QPushButton>("StatusBar1_Verdict"); }
  // The current-code count in its own panel (none: the check's verdict shares another's place).
  bool checkShown() {
    auto* l = form->findChild<QLabel*>("StatusBar1_Check");
    return l != nullptr && l->isVisible();
  }
  QLabel* notes() { return get<QLabel>("StatusBar1_Message"); }
  // The bar's verdict as a user reads it: hidden words are no verdict.
  QString shownVerdict() { return verdict()->isVisible() ? verdict()->text() : QString(); }
  QDialog* openCheck() {
    get<QAction>("Action_CodeCheck")->trigger();
    auto* dialog = topLevel<QDialog>("CodeCheckDialog");
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
};

} // namespace

TEST_F(VerdictTest, StatusBarSpeaksOnlyForTheInputsOnTheScreen) {
  start();
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  EXPECT_TRUE(shownVerdict().endsWith(QStringLiteral("项不满足"))) << shownVerdict().toStdString();
  EXPECT_TRUE(checkShown());
  EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty()) << "nothing painted over the contact panel";

  // 新建: the defaults again, but the results on show are those of the old window.
  edit("Edit4")->setText("30");
  calculate();
  const QString before = shownVerdict();
  form->askUnsaved = [](const QString&) { return QMessageBox::Discard; };
  ASSERT_TRUE(form->newAction());
  EXPECT_EQ(shownVerdict(), kStale);
  EXPECT_FALSE(checkShown());
  verdict()->click();
  EXPECT_TRUE(messages().isEmpty());

  // One storey: the water clamped to its base is a note of that calculation only.
  combo("ComboBox1")->setCurrentIndex(0);
  calculate();
  EXPECT_TRUE(notes()->isVisible());
  EXPECT_TRUE(notes()->text().contains("3500")) << notes()->text().toStdString();
  EXPECT_NE(shownVerdict(), kStale);
  combo("ComboBox1")->setCurrentIndex(3);
  EXPECT_FALSE(notes()->isVisible());
  EXPECT_EQ(shownVerdict(), kStale);
  combo("ComboBox1")->setCurrentIndex(0);
  EXPECT_TRUE(notes()->isVisible()) << "the same inputs again: the same verdict";

  // 配筋设计 then 撤销: the bars back are not the ones the verdict was for.
  combo("ComboBox1")->setCurrentIndex(3);
  get<QAction>("Action_DesignBars")->trigger();
  ASSERT_TRUE(messages().isEmpty());
  EXPECT_EQ(shownVerdict(), QStringLiteral("全部满足"));
  get<QAction>("Action_UndoDesign")->trigger();
  EXPECT_EQ(shownVerdict(), kStale);
  EXPECT_FALSE(checkShown());
}

TEST_F(VerdictTest, ThreeWarningsLeaveTheVerdictWhole) {
  start();
  combo("ComboBox1")->setCurrentIndex(0);
  edit("Edit5")->setText("1200"); // a low storey, the water below its base, a thin wall
  edit("Edit6")->setText("140");
  calculate();
  messages();
  ASSERT_EQ(notes()->toolTip().count('\n'), 2) << notes()->toolTip().toStdString();
  ASSERT_TRUE(verdict()->isVisible());
  EXPECT_GE(verdict()->width(), verdict()->sizeHint().width()) << verdict()->text().toStdString();
  ASSERT_TRUE(checkShown());
  auto* check = get<QLabel>("StatusBar1_Check");
  EXPECT_GE(check->width(), check->sizeHint().width());
  // Side by side, none over another.
  QList<QWidget*> panels;
  for (QWidget* w : form->statusBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisible()) panels << w;
  for (QWidget* a : panels)
    for (QWidget* b : panels)
      EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()))
          << a->objectName().toStdString() << " over " << b->objectName().toStdString();
  calculate();
  EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
}

TEST_F(VerdictTest, CheckWindowGreysAfterDesignUndoAndEnterRecalculatesWithoutClosing) {
  start();
  QDialog* dialog = openCheck();
  ASSERT_NE(dialog, nullptr);
  auto* banner = dialog->findChild<QLabel*>("CodeCheckStale");
  ASSERT_NE(banner, nullptr);
  auto* lines = dialog->findChild<QPlainTextEdit*>("MemoCodeCheck");
  get<QAction>("Action_DesignBars")->trigger();
  ASSERT_TRUE(messages().isEmpty());
  EXPECT_TRUE(banner->isHidden());
  const QString designed = lines->toPlainText();
  ASSERT_TRUE(designed.contains(QStringLiteral("实配"))) << designed.toStdString();
  get<QAction>("Action_UndoDesign")->trigger();
  EXPECT_FALSE(banner->isHidden());
  EXPECT_EQ(banner->text(), kStale);
  EXPECT_EQ(lines->palette().color(QPalette::Text), QColor(0x90, 0x90, 0x90));

  // Enter in one of its fields: a new calculation with the new value, the window stays.
  auto* psi = dialog->findChild<QLineEdit*>("EditPsiQ");
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  psi->setFocus();
  psi->setText("0.6");
  QTest::keyClick(psi, Qt::Key_Return);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(form->resultsStale());
  EXPECT_TRUE(banner->isHidden());
  const QString check = lines->toPlainText();
  EXPECT_TRUE(check.contains(QStringLiteral("ψq = 0.60"))) << check.toStdString();

  // A bad value of the check: named and marked in its window, which stays; the classic report
  // is calculated all the same.
  edit("Edit6")->setText("450");
  psi->setText("1.5");
  QTest::keyClick(psi, Qt::Key_Return);
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("ψq"))) << shown[0].toStdString();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->focusWidget(), psi);
  EXPECT_FALSE(psi->styleSheet().isEmpty());
  EXPECT_TRUE(memo().contains(QStringLiteral("墙厚 t = 450 mm")));
  EXPECT_FALSE(form->resultsStale());
}

TEST_F(VerdictTest, StudyTableOfOtherInputsIsRefusedAndACancelledRunKeepsIt) {
  start();
  get<QAction>("Action_ThicknessStudy")->trigger();
  auto* study = topLevel<ThicknessStudyDialog>("ThicknessStudyDialog");
  ASSERT_NE(study, nullptr);
  const WindowInputs original = form->readInputs();
  auto spin = [&](const char* name) { return study->findChild<QSpinBox*>(name); };
  spin("StudyStart")->setValue(250);
  spin("StudyEnd")->setValue(600);
  spin("StudyStep")->setValue(50);
  study->start();
  QTRY_VERIFY_WITH_TIMEOUT(!study->running(), kStudyTimeoutMs);
  const std::vector<StudyRow> rows = study->rows();
  ASSERT_FALSE(rows.empty());
  auto* adopt = study->findChild<QPushButton*>("ButtonAdopt");
  auto* message = study->findChild<QLabel*>("StudyMessage");
  EXPECT_TRUE(adopt->isEnabled());

  // Two storeys, fully buried, PL 10: the table is of another wall.
  const WindowInputs changed = [&] {
    combo("ComboBox1")->setCurrentIndex(1);
    combo("ComboBox9")->setCurrentIndex(1);
    edit("Edit4")->setText("10");
    return form->readInputs();
  }();
  EXPECT_TRUE(message->text().startsWith(kStale)) << message->text().toStdString();
  EXPECT_FALSE(adopt->isEnabled());
  adopt->click();
  study->findChild<QTableView*>("StudyTable")->doubleClicked({});
  EXPECT_EQ(form->readInputs(), changed);

  // The inputs back: the table is theirs again.
  form->writeInputs(original);
  EXPECT_TRUE(adopt->isEnabled());
  EXPECT_FALSE(message->text().startsWith(kStale)) << message->text().toStdString();

  // A long study cancelled: the last complete table stays, still adoptable.
  spin("StudyStep")->setValue(10);
  study->findChild<QCheckBox*>("StudyPerStorey")->setChecked(true);
  study->start();
  auto* progress = study->findChild<QProgressBar*>("StudyProgress");
  QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, kStudyTimeoutMs);
  study->cancel();
  ASSERT_EQ(study->rows().size(), rows.size());
  EXPECT_EQ(study->rows().front().T, rows.front().T);
  EXPECT_TRUE(adopt->isEnabled());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(VerdictTest, SheetNamesTheProjectFileAsSavedNow) {
  start();
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  const QString file = workPath("项目一.twall");
  QString suggested;
  form->askSaveFileName = [&](const QString&, const QString& proposed, const QString& filter) {
    suggested = proposed;
    return filter.contains("twall") ? file : workPath("sheet.pdf");
  };
  ASSERT_TRUE(form->saveAsAction());
  get<QAction>("Action_ExportPdf")->trigger();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(QFileInfo(suggested).fileName(), QStringLiteral("项目一.pdf"));
  ASSERT_TRUE(QFile::exists(workPath("sheet.pdf")));
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  EXPECT_TRUE(pdfText(workPath("sheet.pdf")).contains(QStringLiteral("项目文件：项目一.twall")));

  // Opened again without calculating: the results on show are the file's own.
  QFile::remove(workPath("sheet.pdf"));
  ASSERT_TRUE(form->openProjectFile(file));
  EXPECT_FALSE(form->resultsStale());
  get<QAction>("Action_ExportPdf")->trigger();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(QFileInfo(suggested).fileName(), QStringLiteral("项目一.pdf"));
  EXPECT_TRUE(pdfText(workPath("sheet.pdf")).contains(QStringLiteral("项目文件：项目一.twall")));
}
