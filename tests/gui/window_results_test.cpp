/*
 * Follows calculated results after a calculation: when they go stale, what may then be exported,
 * which file the sheet names and when unsaved inputs cause a question. The tests replace the
 * window's ask... functions with lambdas, so file dialogs and questions are answered without a
 * user. Direct export calls need fresh results, hence calculate() before them, while the menu
 * action recalculates by itself. Sheet contents are read back with pdftotext where it is
 * installed.
 */
#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "tests/gui/window_fixture.h"

namespace {

// isVisible() is also false for a hidden window, so the answer means something only while the form
// is shown.
bool bannerShown(TForm302& form) { return form.findChild<QLabel*>("StaleBanner")->isVisible(); }

// ASSERT_NE returns from this helper only, so the calling test carries on after a missing action.
// The macro also requires the helper to return void.
void trigger(TForm302& form, const char* action) {
  auto* a = form.findChild<QAction*>(action);
  ASSERT_NE(a, nullptr) << action;
  a->trigger();
}

} // namespace

TEST_F(WindowTest, AnEditMakesTheResultsStaleAndThePdfIsRefusedUntilRecalculated) {
  start();
  EXPECT_FALSE(bannerShown(*form)) << "nothing to grey before the first calculation";
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  EXPECT_FALSE(form->resultsStale());
  EXPECT_FALSE(bannerShown(*form));

  edit("Edit1")->setText("19");
  EXPECT_TRUE(form->resultsStale());
  EXPECT_TRUE(bannerShown(*form));
  EXPECT_FALSE(get<QWidget>("Image2")->isEnabled()) << "diagrams greyed";
  // Called directly, the export refuses stale results: it returns false, shows one message and
  // leaves no file behind. saveDiagram below refuses the same way.
  EXPECT_FALSE(form->exportCalcSheet(workPath("stale.pdf")));
  EXPECT_EQ(messages().size(), 1);
  EXPECT_FALSE(QFile::exists(workPath("stale.pdf")));
  EXPECT_FALSE(form->saveDiagram("Image2", workPath("stale.png")));
  EXPECT_EQ(messages().size(), 1);

  // Typing the old value back makes the results match again.
  edit("Edit1")->setText("18");
  EXPECT_FALSE(form->resultsStale());
  EXPECT_FALSE(bannerShown(*form));

  // A drop-down counts as much as an edit; the menu's export recalculates first.
  combo("ComboBox2")->setCurrentIndex(2);
  EXPECT_TRUE(form->resultsStale());
  // Kept to prove the recalculation: the concrete went from C40 to C30, so a fresh report has to
  // differ from this one.
  const QString before = memo();
  form->askSaveFileName = [&](const QString&, const QString&, const QString&) { return workPath("fresh.pdf"); };
  trigger(*form, "Action_ExportPdf");
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(form->resultsStale());
  EXPECT_NE(memo(), before);
  EXPECT_TRUE(QFile::exists(workPath("fresh.pdf")));
}

TEST_F(WindowTest, OpeningAProjectMakesTheResultsStaleAndTheSheetNamesTheFile) {
  start();
  edit("Edit4")->setText("20");
  const QString file = workPath("wall.twall");
  ASSERT_TRUE(form->saveProjectFile(file));
  // The inputs were saved just above, so there is nothing unsaved to ask about before they go back
  // to their defaults.
  ASSERT_TRUE(form->newAction());
  EXPECT_EQ(edit("Edit4")->text(), "8");
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  EXPECT_FALSE(form->resultsStale());

  ASSERT_TRUE(form->openProjectFile(file));
  // The results on show belong to Edit4 = 8, while the opened file brought 20.
  EXPECT_TRUE(form->resultsStale());
  EXPECT_TRUE(bannerShown(*form));
  EXPECT_TRUE(form->windowTitle().startsWith("wall.twall[*]")) << form->windowTitle().toStdString();
  EXPECT_FALSE(form->isWindowModified());
  // value(0) yields an empty string for an empty list, so a missing entry fails the comparison
  // instead of crashing.
  EXPECT_EQ(form->recentFiles().value(0), QFileInfo(file).absoluteFilePath());

  calculate();
  ASSERT_TRUE(form->exportCalcSheet(workPath("wall.pdf")));
  EXPECT_TRUE(messages().isEmpty());
  // GTEST_SKIP leaves the test here, so without the tool the sheet's text goes unchecked; the
  // expectations above have already run.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  auto text = [](const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    // Spaces are removed because text extraction may put some between the characters of one
    // phrase.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(' ');
  };
  EXPECT_TRUE(text(workPath("wall.pdf")).contains("wall.twall"));

  // Edited after opening: the sheet no longer claims the file as its source.
  edit("Edit4")->setText("21");
  calculate();
  ASSERT_TRUE(form->exportCalcSheet(workPath("edited.pdf")));
  const QString edited = text(workPath("edited.pdf"));
  EXPECT_TRUE(edited.contains(QStringLiteral("未保存的输入")));
  EXPECT_FALSE(edited.contains("wall.twall"));
}

TEST_F(WindowTest, UnsavedInputsAreAskedAboutBeforeOpenNewAndQuit) {
  start();
  QStringList asked;
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  // Both variables are captured by reference, so a later assignment to answer changes the reply,
  // and asked collects each question's text.
  form->askUnsaved = [&](const QString& text) {
    asked << text;
    return answer;
  };
  int openDialogs = 0;
  form->askOpenFileName = [&](const QString&, const QString&, const QString&) {
    ++openDialogs;
    // An empty name stands for a cancelled file dialog.
    return QString();
  };

  // Unchanged inputs are lost without a question.
  EXPECT_FALSE(form->isWindowModified());
  form->openAction();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(openDialogs, 1);

  edit("Edit8")->setText("700");
  EXPECT_TRUE(form->isWindowModified());
  // 取消 keeps everything: no dialog, no new inputs, the window stays.
  EXPECT_FALSE(form->openAction());
  EXPECT_FALSE(form->newAction());
  trigger(*form, "Action_Quit");
  // Open, new and quit asked once each. The file dialog count below stays at 1, from the open with
  // unchanged inputs, because the question comes before the dialog.
  EXPECT_EQ(asked.size(), 3);
  EXPECT_EQ(openDialogs, 1);
  EXPECT_EQ(edit("Edit8")->text(), "700");
  EXPECT_TRUE(form->isVisible());

  // 保存 without a file asks for a name; cancelling that cancels the whole step.
  answer = QMessageBox::Save;
  QString saveAs;
  form->askSaveFileName = [&](const QString&, const QString&, const QString&) { return saveAs; };
  // saveAs is still empty, so the name dialog counts as cancelled; close() then returns false and
  // the window stays.
  EXPECT_FALSE(form->close());
  saveAs = workPath("kept");
  EXPECT_TRUE(form->newAction());
  EXPECT_EQ(edit("Edit8")->text(), "500");
  // The name was given as "kept" without a suffix, so saving has to add .twall for this open to
  // succeed.
  ASSERT_TRUE(form->openProjectFile(workPath("kept.twall")));
  EXPECT_EQ(edit("Edit8")->text(), "700");

  // 不保存 lets the window close.
  edit("Edit8")->setText("800");
  answer = QMessageBox::Discard;
  asked.clear();
  EXPECT_TRUE(form->close());
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("kept.twall"));
}

TEST_F(WindowTest, SheetCarriesTheTitleBlockBasisAndSummaryAndTheTitleTravelsWithTheProject) {
  start();
  // The title fields are not among the window's own edits, so they are set through the inputs.
  // Reading the full set first keeps the other values as they are.
  WindowInputs in = form->readInputs();
  in.EditProjectName = "滨江花园二期";
  in.EditMemberId = "DWQ-3";
  in.EditChecker = "李工";
  form->writeInputs(in);
  EXPECT_TRUE(form->isWindowModified());
  ASSERT_TRUE(form->saveProjectFile(workPath("titled.twall")));
  ASSERT_TRUE(form->newAction());
  // The empty title after newAction shows that the name read back below comes from the file.
  EXPECT_EQ(form->readInputs().EditMemberId, "");
  ASSERT_TRUE(form->openProjectFile(workPath("titled.twall")));
  EXPECT_EQ(form->readInputs().EditChecker, "李工");

  calculate();
  ASSERT_TRUE(messages().isEmpty());
  // The title block describes the sheet: editing it leaves the results standing.
  in = form->readInputs();
  in.EditDesigner = "王工";
  form->writeInputs(in);
  // The designer's name is written after the calculation and still has to appear in the sheet, so
  // the export takes the title block from the current inputs.
  EXPECT_FALSE(form->resultsStale());
  ASSERT_TRUE(form->exportCalcSheet(workPath("titled.pdf")));
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext not installed";
  QProcess p;
  p.start("pdftotext", {workPath("titled.pdf"), "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  // Removing every kind of white space also joins phrases broken across lines, so the search
  // strings are written without gaps.
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression("\\s"));
  for (const char* s : {"工程名称", "滨江花园二期", "构件编号", "DWQ-3", "校对", "李工", "设计", "王工", "审核",
                        "设计依据", "GB50010", "配筋与验算汇总", "地下室四层", "0.429不满足"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}
