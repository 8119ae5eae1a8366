/*
 * Drives a live window through its child widgets and checks how it reacts: storey rows that show
 * and hide, hidden rows that are still read, the schematic swap and the click on the logo. Each
 * test calls start() first, because the controls are looked up by object name in the form it
 * creates and count as visible only once that form is shown.
 */
#include <QApplication>
#include <QMouseEvent>

#include "tests/gui/window_fixture.h"

namespace {

// Controls of storey rows 2..4 (index 0..2), in both the height grid and the bar grid.
const std::vector<std::vector<const char*>> kRows{{"Edit7", "Edit10", "Edit20", "Edit39", "Edit28", "Edit25",
                                                   "ComboBox6", "Label_GroupBox2_Row2", "Label_GroupBox4_Row2"},
                                                  {"Edit11", "Edit12", "Edit21", "Edit40", "Edit16", "Edit24",
                                                   "ComboBox7", "Label_GroupBox2_Row3", "Label_GroupBox4_Row3"},
                                                  {"Edit13", "Edit14", "Edit22", "Edit41", "Edit17", "Edit18",
                                                   "ComboBox8", "Label_GroupBox2_Row4", "Label_GroupBox4_Row4"}};

// Checked after every change of the count, so that hiding rows 2 to 4 cannot take the first row or
// the captions with it.
const std::vector<const char*> kAlwaysShown{"Edit5",
                                            "Edit6",
                                            "Edit19",
                                            "Edit38",
                                            "ComboBox5",
                                            "Edit27",
                                            "Edit26",
                                            "Label_GroupBox2_Row1",
                                            "Label_GroupBox4_Row1",
                                            "Label_GroupBox2_Height",
                                            "Label_GroupBox4_Outer"};

// Sends both events synchronously, so the widget's handlers have run when this returns. The
// release names the left button as its cause but reports no button still held.
void leftClick(QWidget* w, QPoint at) {
  const QPointF local(at), global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

} // namespace

TEST_F(WindowTest, StoreyCountShowsRowsOneToN) {
  start();
  edit("Edit13")->setText("3600"); // a hidden row keeps its text
  // This order both hides and shows: 2 to 1 drops row 2, and 1 to 3 brings back two rows at once.
  for (int n : {2, 1, 3, 4}) {
    combo("ComboBox1")->setCurrentIndex(n - 1);
    // With n = 2 (index 1), row 2 must be visible and rows 3 and 4 hidden.
    for (int row = 2; row <= 4; ++row)
      for (const char* name : kRows[static_cast<std::size_t>(row - 2)])
        EXPECT_EQ(get<QWidget>(name)->isVisible(), row <= n) << "n=" << n << " " << name;
    for (const char* name : kAlwaysShown)
      EXPECT_TRUE(get<QWidget>(name)->isVisible()) << "n=" << n << " " << name;
  }
  EXPECT_EQ(edit("Edit13")->text(), "3600");
}

TEST_F(WindowTest, HiddenRowsAreStillRead) {
  start();
  edit("Edit14")->setText("350");
  combo("ComboBox8")->setCurrentIndex(2);
  // Hides row 4 after its values are set; the read must still return them, and the count as the
  // raw index 0.
  combo("ComboBox1")->setCurrentIndex(0);
  WindowInputs in = form->readInputs();
  EXPECT_EQ(in.ComboBox1, 0);
  EXPECT_EQ(in.Edit14, "350");
  EXPECT_EQ(in.ComboBox8, 2);
}

TEST_F(WindowTest, WallTypeSwapsTheSchematic) {
  start();
  auto* above = get<QLabel>("Image1");
  auto* buried = get<QLabel>("Image5");
  combo("ComboBox9")->setCurrentIndex(1);
  EXPECT_FALSE(above->isVisible());
  EXPECT_TRUE(buried->isVisible());
  combo("ComboBox9")->setCurrentIndex(0);
  EXPECT_TRUE(above->isVisible());
  EXPECT_FALSE(buried->isVisible());
  // Guards against both labels holding the same picture, which the visibility checks would not
  // notice.
  EXPECT_NE(above->pixmap().toImage(), buried->pixmap().toImage());
}

TEST_F(WindowTest, LogoClickRequestsTheWebPageOnly) {
  start();
  std::vector<QUrl> requested;
  // Replaces the opener, so the click records its address in the local list, which must outlive
  // every click.
  form->openUrl = [&requested](const QUrl& url) { requested.push_back(url); };
  auto* logo = get<QLabel>("Image4");
  leftClick(logo, QPoint(170, 40));
  // Fatal, because the next lines read element 0.
  ASSERT_EQ(requested.size(), 1u);
  EXPECT_EQ(requested[0], QUrl(TERVALIN_WEB_URL));
  EXPECT_TRUE(requested[0].isValid());

  // The schematic beside it does not react.
  leftClick(get<QLabel>("Image1"), QPoint(50, 50));
  EXPECT_EQ(requested.size(), 1u);
}
