#include <QPlainTextEdit>
#include <QTest>

#include "tests/gui/window_fixture.h"

namespace {

void activate(TForm302& form) {
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

} // namespace

TEST_F(WindowTest, EnterInAFieldAndF5Calculate) {
  start();
  activate(*form);
  edit("Edit1")->setFocus();
  QTest::keyClick(edit("Edit1"), Qt::Key_Return);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(memo().startsWith(QStringLiteral("地下室侧壁计算：")));

  edit("Edit1")->setText("19");
  ASSERT_TRUE(form->resultsStale());
  QTest::keyClick(form.get(), Qt::Key_F5);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(form->resultsStale());
}

TEST_F(WindowTest, TabWalksDownTheColumnsAndNeverIntoTheMemo) {
  start();
  activate(*form);
  combo("ComboBox9")->setFocus();
  QStringList visited;
  for (int i = 0; i < 60 && !visited.contains(QApplication::focusWidget()->objectName()); ++i) {
    visited << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_FALSE(visited.contains("Memo1"));
  EXPECT_EQ(visited.mid(0, 4), (QStringList{"ComboBox9", "ComboBox1", "Edit8", "Edit9"}));
  // Storey grid: heights down, then thicknesses down.
  const qsizetype h = visited.indexOf("Edit5");
  ASSERT_GE(h, 0);
  EXPECT_EQ(visited.mid(h, 5), (QStringList{"Edit5", "Edit7", "Edit11", "Edit13", "Edit6"}));
  EXPECT_TRUE(visited.contains("Button1"));

  // Clicked into, the memo is still only read: Tab leaves it and types nothing.
  calculate();
  auto* memo1 = get<QPlainTextEdit>("Memo1");
  const QString report = memo1->toPlainText();
  memo1->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(memo1, Qt::Key_Tab);
  QTest::keyClicks(memo1, "x");
  EXPECT_EQ(memo1->toPlainText(), report);
  EXPECT_NE(QApplication::focusWidget(), memo1);
}
