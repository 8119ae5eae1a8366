#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>

#include "gui/translations.h"
#include "tests/gui/window_fixture.h"

namespace {

QString statusNote(TForm302& form) { return form.findChild<QLabel*>("StatusBar1_Message")->text(); }

} // namespace

TEST_F(WindowTest, GroundwaterDepthTypedStaysWhileTheCalculationUsesTheClampedOne) {
  start();
  combo("ComboBox1")->setCurrentIndex(0); // one storey of 4 m: 0.5 + 8.0 > 4.0
  calculate();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(edit("Edit9")->text(), "8000");
  EXPECT_DOUBLE_EQ(form->model().Z2, 3.5);
  EXPECT_TRUE(statusNote(*form).contains("3500")) << statusNote(*form).toStdString();
  EXPECT_TRUE(memo().contains(QStringLiteral("按 3500 采用")));
  EXPECT_FALSE(form->resultsStale());

  // Two storeys later: the water the user typed, clamped to the new base only.
  combo("ComboBox1")->setCurrentIndex(1);
  calculate();
  EXPECT_EQ(edit("Edit9")->text(), "8000");
  EXPECT_DOUBLE_EQ(form->model().Z2, 7.5);
  ASSERT_TRUE(form->saveProjectFile(workPath("w.twall")));
  QFile saved(workPath("w.twall"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("\"z2_mm\": \"8000\""));

  // Four storeys: the water is above the base again, nothing to say.
  combo("ComboBox1")->setCurrentIndex(3);
  calculate();
  EXPECT_DOUBLE_EQ(form->model().Z2, 8.0);
  EXPECT_TRUE(statusNote(*form).isEmpty());
}

TEST_F(WindowTest, VerdictCountsFailedChecksShowsThemRedAndJumpsToTheFirst) {
  start();
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  auto* verdict = get<QPushButton>("StatusBar1_Verdict");
  const qsizetype failed = memo().count(QStringLiteral("★★★"));
  ASSERT_GT(failed, 0) << "the defaults fail a check";
  EXPECT_EQ(verdict->text(), QStringLiteral("%1 项不满足").arg(failed));

  auto* memo1 = get<QPlainTextEdit>("Memo1");
  const QTextBlock first = memo1->document()->find(QStringLiteral("★★★")).block();
  const auto formats = first.layout()->formats();
  ASSERT_FALSE(formats.isEmpty());
  EXPECT_EQ(formats[0].format.foreground().color(), QColor(0xC0, 0, 0));
  EXPECT_TRUE(memo1->document()->firstBlock().layout()->formats().isEmpty());

  verdict->click();
  EXPECT_EQ(memo1->textCursor().block().blockNumber(), first.blockNumber());

  // Typed bars generous enough for every check.
  combo("ComboBox4")->setCurrentIndex(1);
  for (const char* e : {"Edit27", "Edit28", "Edit16", "Edit17", "Edit26", "Edit25", "Edit24", "Edit18"})
    edit(e)->setText("d25@100");
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  EXPECT_FALSE(memo().contains(QStringLiteral("★★★")));
  EXPECT_EQ(verdict->text(), QStringLiteral("全部满足"));
}

TEST_F(WindowTest, BarEditsAreReadOnlyWhileTheCalculationChoosesTheBars) {
  start();
  for (const char* e : {"Edit27", "Edit18"})
    EXPECT_TRUE(edit(e)->isReadOnly()) << e;
  combo("ComboBox4")->setCurrentIndex(1);
  for (const char* e : {"Edit27", "Edit18"})
    EXPECT_FALSE(edit(e)->isReadOnly()) << e;
}

TEST(QtTexts, StandardButtonsAndDialogsSpeakChinese) {
  ASSERT_TRUE(loadQtChineseTranslations(*qApp)) << "qt6-translations-l10n not installed";
  QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

// A value the core refuses: one message naming the field, that field focused and marked, nothing
// calculated, nothing lost; the next good press clears the mark.
TEST_F(WindowTest, RangeErrorsNameFocusAndMarkTheFieldAndKeepTheResults) {
  struct Case {
    const char* edit;
    const char* text;
    const char* named;
  };
  start();
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  const QString report = memo();
  for (const Case& c : {Case{"Edit1", "-18", "填土的重度"}, Case{"Edit10", "0", "地下室二层"},
                        Case{"Edit29", "1.5", "Ka"}, Case{"Edit31", "0", "γQ"}}) {
    SCOPED_TRACE(c.edit);
    const QString typed = edit(c.edit)->text();
    edit(c.edit)->setText(c.text);
    calculate();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.named))) << shown[0].toStdString();
    EXPECT_EQ(form->focusWidget(), edit(c.edit));
    EXPECT_TRUE(edit(c.edit)->styleSheet().contains("background")) << "marked";
    EXPECT_EQ(edit(c.edit)->text(), c.text) << "what was typed stays";
    EXPECT_EQ(memo(), report) << "nothing calculated";
    edit(c.edit)->setText(typed);
  }
  calculate();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(edit("Edit31")->styleSheet().isEmpty());
}

// Storeys beyond the chosen count are neither checked nor used: bad text, a zero thickness and a
// zero height in storey 4 do not stop a one-storey wall, and its report is the one of clean rows.
TEST_F(WindowTest, BadValuesInHiddenStoreyRowsAreIgnored) {
  start();
  combo("ComboBox1")->setCurrentIndex(0);
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  const QString clean = memo();
  edit("Edit13")->setText("0");
  edit("Edit14")->setText("abc");
  edit("Edit17")->setText("d12@0");
  edit("Edit11")->setText("-5");
  calculate();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(memo(), clean);

  // The same rows count again once shown.
  combo("ComboBox1")->setCurrentIndex(3);
  calculate();
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QString::fromUtf8("地下室三层"))) << shown[0].toStdString();
}

// A field marked for an error goes back to its own look once it is fixed: its font too, so a
// narrow bar edit shows all of "d16@150".
TEST_F(WindowTest, AFieldMarkedOnceKeepsItsFont) {
  start();
  combo("ComboBox4")->setCurrentIndex(1);
  const QFont font = edit("Edit28")->font();
  edit("Edit27")->setText("d16@15x");
  calculate();
  EXPECT_EQ(messages().size(), 1);
  EXPECT_FALSE(edit("Edit27")->styleSheet().isEmpty());
  edit("Edit27")->setText("d16@150");
  calculate();
  messages();
  EXPECT_EQ(edit("Edit27")->font(), font);
  EXPECT_EQ(QFontInfo(edit("Edit27")->font()).pixelSize(), QFontInfo(font).pixelSize());
}
