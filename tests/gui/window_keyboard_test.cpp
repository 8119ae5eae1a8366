#include <QAction>
#include <QMenu>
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

  // F5 is the 计算 menu's first entry; the diagrams are saved from the same menu.
  auto* calc = get<QAction>("Action_Calculate");
  EXPECT_EQ(calc->shortcut(), QKeySequence(Qt::Key_F5));
  const QList<QAction*> menu = calc->associatedObjects().isEmpty()
                                   ? QList<QAction*>{}
                                   : qobject_cast<QMenu*>(calc->associatedObjects().first())->actions();
  ASSERT_FALSE(menu.isEmpty());
  EXPECT_EQ(menu.first(), calc);
  EXPECT_TRUE(menu.contains(get<QAction>("Action_SaveImage2")));
  EXPECT_TRUE(menu.contains(get<QAction>("Action_SaveImage3")));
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
  // From 计算 on round to the first field, every stop is a control one sees take the focus.
  get<QPushButton>("Button1")->setFocus();
  for (int i = 0; i < 10 && QApplication::focusWidget()->objectName() != "ComboBox9"; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible()) << next->objectName().toStdString();
    EXPECT_NE(next->objectName(), "ClientScroll");
  }
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "ComboBox9");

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
