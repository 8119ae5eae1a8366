/*
 * Pins the look of the main window and its two dialogs: where each input sits, its default and
 * items, the captions, pictures, menu and status bar, and how the windows adapt to small screens.
 * The kControls table is the shared expectation: one test compares it with the live widgets and
 * counts the inputs against it, another reuses its coordinates to check that label texts stop
 * before their controls. Each test calls start() first and then looks widgets up by object name.
 * The screen tests hand made-up screen rectangles to fitToScreen, let events run and measure the
 * result.
 */
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

#include "gui/code_check_dialog.h"
#include "gui/thickness_study_dialog.h"
#include "tests/gui/window_fixture.h"

namespace {

// One expected control. The name is the Qt object name used for the lookup, and the geometry is
// relative to the parent group box, so equal coordinates may occur in several boxes.
struct ControlRow {
  const char* name;
  const char* parent;
  QRect geometry;
  const char* text;  // edit text, or the selected item's text
  QStringList items; // empty for an edit
};

// Must stay above kControls: objects at namespace scope in one source file are initialised in
// order of definition, and the table copies this list while it is being built.
const QStringList kTopFix{"铰接", "刚接", "自由"};

// Every input control of the window with its place, default and items.
const std::vector<ControlRow> kControls{
    {"ComboBox9", "GroupBox1", {136, 16, 73, 22}, "出地面", {"出地面", "全理式"}},
    {"ComboBox1", "GroupBox1", {136, 40, 73, 22}, "4", {"1", "2", "3", "4"}},
    {"Edit8", "GroupBox1", {136, 64, 73, 22}, "500", {}},
    {"Edit9", "GroupBox1", {136, 88, 73, 22}, "8000", {}},
    {"Edit1", "GroupBox1", {136, 112, 73, 22}, "18", {}},
    {"Edit2", "GroupBox1", {136, 136, 73, 22}, "10", {}},
    {"Edit3", "GroupBox1", {136, 160, 73, 22}, "11", {}},
    {"Edit4", "GroupBox1", {136, 184, 73, 22}, "8", {}},
    {"Edit35", "GroupBox1", {136, 208, 73, 22}, "0", {}},
    {"ComboBox2",
     "GroupBox3",
     {112, 16, 73, 22},
     "C40",
     {"C20", "C25", "C30", "C35", "C40", "C45", "C50", "C55", "C60"}},
    {"ComboBox3", "GroupBox3", {112, 40, 73, 22}, "HRB400", {"HPB300", "HRB335", "HRB400", "HRB500"}},
    {"Edit23", "GroupBox3", {112, 64, 73, 22}, "25", {}},
    {"Edit15", "GroupBox3", {112, 88, 73, 22}, "15", {}},
    {"Edit32", "GroupBox3", {112, 112, 73, 22}, "0.3", {}},
    {"Edit33", "GroupBox3", {112, 136, 73, 22}, "0.20", {}},
    {"ComboBox10", "GroupBox3", {112, 160, 73, 22}, "刚接", {"铰接", "刚接"}},
    {"Edit29", "GroupBox3", {112, 184, 73, 22}, "0.30", {}},
    {"Edit30", "GroupBox5", {89, 20, 73, 22}, "1.35", {}},
    {"Edit31", "GroupBox5", {89, 48, 73, 22}, "1.4", {}},
    {"Edit5", "GroupBox2", {80, 48, 41, 22}, "4000", {}},
    {"Edit7", "GroupBox2", {80, 72, 41, 22}, "4000", {}},
    {"Edit11", "GroupBox2", {80, 96, 41, 22}, "4000", {}},
    {"Edit13", "GroupBox2", {80, 120, 41, 22}, "4000", {}},
    {"Edit6", "GroupBox2", {128, 48, 41, 22}, "400", {}},
    {"Edit10", "GroupBox2", {128, 72, 41, 22}, "400", {}},
    {"Edit12", "GroupBox2", {128, 96, 41, 22}, "400", {}},
    {"Edit14", "GroupBox2", {128, 120, 41, 22}, "400", {}},
    {"Edit19", "GroupBox2", {176, 48, 35, 22}, "1.0", {}},
    {"Edit20", "GroupBox2", {176, 72, 35, 22}, "1.0", {}},
    {"Edit21", "GroupBox2", {176, 96, 35, 22}, "1.0", {}},
    {"Edit22", "GroupBox2", {176, 120, 35, 22}, "1.0", {}},
    {"Edit38", "GroupBox2", {216, 48, 35, 22}, "1.0", {}},
    {"Edit39", "GroupBox2", {216, 72, 35, 22}, "1.0", {}},
    {"Edit40", "GroupBox2", {216, 96, 35, 22}, "1.0", {}},
    {"Edit41", "GroupBox2", {216, 120, 35, 22}, "1.0", {}},
    {"ComboBox5", "GroupBox2", {256, 48, 57, 22}, "铰接", kTopFix},
    {"ComboBox6", "GroupBox2", {256, 72, 57, 22}, "铰接", kTopFix},
    {"ComboBox7", "GroupBox2", {256, 96, 57, 22}, "铰接", kTopFix},
    {"ComboBox8", "GroupBox2", {256, 120, 57, 22}, "铰接", kTopFix},
    {"ComboBox4", "GroupBox4", {176, 16, 129, 22}, "自动", {"自动", "手动"}},
    {"Edit27", "GroupBox4", {168, 64, 60, 22}, "d12@200", {}},
    {"Edit28", "GroupBox4", {168, 88, 60, 22}, "d12@200", {}},
    {"Edit16", "GroupBox4", {168, 112, 60, 22}, "d12@200", {}},
    {"Edit17", "GroupBox4", {168, 136, 60, 22}, "d12@200", {}},
    {"Edit26", "GroupBox4", {240, 64, 60, 22}, "d12@200", {}},
    {"Edit25", "GroupBox4", {240, 88, 60, 22}, "d12@200", {}},
    {"Edit24", "GroupBox4", {240, 112, 60, 22}, "d12@200", {}},
    {"Edit18", "GroupBox4", {240, 136, 60, 22}, "d12@200", {}},
};

} // namespace

TEST_F(WindowTest, EveryInputControlHasItsPlaceDefaultAndItems) {
  start();
  for (const ControlRow& r : kControls) {
    SCOPED_TRACE(r.name);
    QWidget* w = form->findChild<QWidget*>(r.name);
    // A missing widget ends the test here because the lines below dereference it; a wrong place or
    // text only fails its EXPECT, and the loop goes on to the next row.
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), r.parent);
    EXPECT_EQ(w->geometry(), r.geometry);
    // The item list also tells the kind of control: empty means a QLineEdit, anything else a
    // QComboBox. A drop-down entered without its items would fail the cast to QLineEdit.
    if (r.items.isEmpty()) {
      auto* e = qobject_cast<QLineEdit*>(w);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->text(), r.text);
    } else {
      auto* c = qobject_cast<QComboBox*>(w);
      ASSERT_NE(c, nullptr);
      // An editable drop-down would also hold a QLineEdit of its own, which the count after the
      // loop would take for one more input.
      EXPECT_FALSE(c->isEditable());
      QStringList items;
      for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
      // The order of the items counts, since other tests choose by index: index 2 of ComboBox2 has
      // to be C30.
      EXPECT_EQ(items, r.items);
      EXPECT_EQ(c->currentText(), r.text);
    }
  }
  // Every control the calculation reads is in the table, and nothing else is an input; the wall
  // choice in the menu bar picks which wall they show.
  EXPECT_EQ(form->findChildren<QLineEdit*>(QString(), Qt::FindChildrenRecursively).size() +
                form->findChildren<QComboBox*>().size(),
            static_cast<qsizetype>(kControls.size()) + 1);
  // This is the one input beyond the table: 48 rows plus this drop-down make 49. A new edit or
  // drop-down in the window needs its row in kControls, or the count above fails.
  EXPECT_NE(form->findChild<QComboBox*>("WallCombo"), nullptr);
}

TEST_F(WindowTest, WindowFrameGroupsPanelsAndTexts) {
  start();
  // "[*]" is where the system shows the modified mark.
  EXPECT_EQ(form->windowTitle(), "地下室侧壁计算(KAVELOX)版本:2020-04-19[*]");
  // This screen is larger than the layout, so the window is measured at its full size.
  form->fitToScreen(QRect(0, 0, 1920, 1040));
  EXPECT_EQ(form->centralWidget()->width(), 1125);
  // The status bar is 19 high, as checked further down, which leaves 775 - 19 = 756 for the
  // central widget. WindowFitsSmallAndScaledScreens expects the same 756 for the client area.
  EXPECT_EQ(form->centralWidget()->height() + form->statusBar()->height(), 775);
  // Equal minimum and maximum sizes mean the user cannot resize the window.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->font().pointSize(), 8);
  EXPECT_TRUE(form->font().families().contains("WenQuanYi Micro Hei"));

  struct Box {
    const char* name;
    const char* caption;
    QRect geometry;
  };
  // Each element spells out Box because the loop deduces the list type from its elements, and bare
  // braces would give it nothing to deduce from.
  for (const Box& b :
       {Box{"GroupBox1", "地下室侧壁计算参数", {8, 8, 217, 241}},
        Box{"GroupBox3", "混凝土与钢筋材料", {232, 8, 193, 241}},
        Box{"GroupBox5", "荷载组合系数(基本组合)", {8, 255, 321, 82}},
        Box{"GroupBox2", "地下室层高数据", {8, 343, 321, 153}}, Box{"GroupBox4", "配筋调整", {8, 504, 321, 177}}}) {
    auto* g = get<QGroupBox>(b.name);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->title(), b.caption) << b.name;
    EXPECT_EQ(g->geometry(), b.geometry) << b.name;
  }
  struct Pic {
    const char* panel;
    QRect panelGeometry;
    const char* image;
    QRect imageGeometry;
  };
  // Image places count from their panel and leave one pixel on each side: Panel4 is 185 x 48, so
  // Image4 starts at (1, 1) and measures 183 x 46. Image1 and Image5 lie on the same spot of
  // Panel1, so Panel1 is listed twice.
  for (const Pic& p : {Pic{"Panel4", {432, 8, 185, 48}, "Image4", {1, 1, 183, 46}},
                       Pic{"Panel1", {432, 64, 208, 246}, "Image1", {1, 1, 206, 244}},
                       Pic{"Panel1", {432, 64, 208, 246}, "Image5", {1, 1, 206, 244}},
                       Pic{"Panel2", {648, 8, 200, 305}, "Image2", {1, 1, 198, 303}},
                       Pic{"Panel3", {856, 8, 249, 305}, "Image3", {1, 1, 247, 303}}}) {
    auto* panel = get<QFrame>(p.panel);
    auto* image = get<QLabel>(p.image);
    ASSERT_TRUE(panel && image);
    EXPECT_EQ(panel->geometry(), p.panelGeometry) << p.panel;
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken) << p.panel;
    EXPECT_EQ(image->parentWidget(), panel) << p.image;
    EXPECT_EQ(image->geometry(), p.imageGeometry) << p.image;
  }
  EXPECT_EQ(get<QLabel>("Image4")->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(get<QLabel>("Image1")->pixmap().size(), QSize(206, 244));
  EXPECT_EQ(get<QLabel>("Image4")->pixmap().size(), QSize(183, 46));
  // The two pictures cover each other, so one of them has to be hidden. isHidden() reads the
  // widget's own flag, whereas isVisible() would also depend on its parents being shown.
  EXPECT_FALSE(get<QLabel>("Image1")->isHidden());
  EXPECT_TRUE(get<QLabel>("Image5")->isHidden());

  auto* memoBox = get<QPlainTextEdit>("Memo1");
  EXPECT_EQ(memoBox->geometry(), QRect(344, 335, 761, 371));
  EXPECT_TRUE(memoBox->toPlainText().isEmpty());
  EXPECT_EQ(memoBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memoBox->palette().color(QPalette::Base), QColor(0xFF, 0xFB, 0xF0));
  auto* button = get<QPushButton>("Button1");
  EXPECT_EQ(button->text(), "计算");
  // Memo and button share their right edge: 344 + 761 = 1030 + 75 = 1105. The memo ends at 335 +
  // 371 = 706, six pixels above the button.
  EXPECT_EQ(button->geometry(), QRect(1030, 712, 75, 25));

  auto* status = get<QStatusBar>("StatusBar1");
  EXPECT_EQ(status->height(), 19);
  QList<QLabel*> panels;
  // Hidden labels are left out of the list. isVisible() is true only while the window itself is
  // shown, so this needs the running window from start().
  for (QLabel* l : status->findChildren<QLabel*>())
    if (l->isVisible()) panels << l; // a calculation's warnings join them later
  ASSERT_EQ(panels.size(), 2);
  EXPECT_EQ(panels[0]->text(), "作者");
  EXPECT_EQ(panels[0]->width(), 50);
  EXPECT_FALSE(panels[1]->text().isEmpty());
  // A bound rather than an exact width: 1125 - 50 leaves at most 1075 for this panel, less
  // whatever margins and spacing the style adds.
  EXPECT_GT(panels[1]->width(), 900);

  QStringList menu;
  // Only the entries of the first menu itself are listed, so the recent files submenu counts as
  // one text. The comparison below covers order, mnemonics and ellipses.
  for (QAction* a : form->menuBar()->actions().first()->menu()->actions())
    if (!a->isSeparator()) menu << a->text();
  EXPECT_EQ(form->menuBar()->actions().first()->text(), "文件(&F)");
  EXPECT_EQ(menu, (QStringList{"新建(&N)", "打开(&O)…", "最近打开(&R)", "保存(&S)", "另存为(&A)…",
                               "导出计算书(PDF)(&E)…", "导出(&T)", "计算书信息(&I)…", "退出(&X)"}));
}

// The label beside every edit names it as the report and the messages do.
TEST_F(WindowTest, StoreyAndInputLabelsSitAtTheirPlaces) {
  start();
  struct L {
    const char* name;
    const char* text;
    QPoint at;
  };
  // A sample of labels from several group boxes. Positions are relative to the label's parent, and
  // a label for one control is named "Label_" plus the control's name, which the next test relies
  // on.
  for (const L& l :
       {L{"Label_ComboBox9", "地下室侧壁计算类型", {16, 24}}, L{"Label_Edit35", "地面附加恒载PD(kN/m2)", {5, 216}},
        L{"Label_Edit33", "最小配筋率pmin%", {14, 144}}, L{"Label_Edit31", "活载系数γQ", {20, 56}},
        L{"Label_GroupBox2_Factors", "配筋放大系数", {176, 16}}, L{"Label_GroupBox2_Row4", "地下室四层", {16, 128}},
        L{"Label_GroupBox4_Row1", "地下室一层", {104, 72}}, L{"Label_GroupBox4_Inner", "内侧配筋", {240, 48}}}) {
    auto* label = get<QLabel>(l.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), l.text) << l.name;
    EXPECT_EQ(label->pos(), l.at) << l.name;
  }
}

// With the fonts at hand every label ends before its control starts, so nothing is clipped.
TEST_F(WindowTest, LabelsDoNotRunIntoTheirControls) {
  start();
  for (const ControlRow& r : kControls) {
    auto* label = form->findChild<QLabel*>(QStringLiteral("Label_%1").arg(r.name));
    if (label == nullptr) continue; // storey grid: headed by columns, not labelled per control
    // Measures the text itself, since the label widget may be wider or narrower than what it
    // shows. Both x values must count from the same parent: Label_ComboBox9 starts at 16 and its
    // control at 136, so the text has to stay under 120 pixels.
    const int textEnd = label->x() + label->fontMetrics().horizontalAdvance(label->text());
    EXPECT_LT(textEnd, r.geometry.x()) << r.name;
  }
}

// 1366 × 768 with a 40 px panel, at 100 %, 125 % and 150 %: the window lies within the screen
// and everything in it can be scrolled to.
TEST_F(WindowTest, WindowFitsSmallAndScaledScreens) {
  start();
  auto* scroll = get<QScrollArea>("ClientScroll");
  auto* client = get<QWidget>("ClientArea");
  for (double scale : {1.0, 1.25, 1.5}) {
    SCOPED_TRACE(scale);
    // Scaling shrinks the screen in logical pixels: 1366 x 728 at 1.0, 1092 x 582 at 1.25 and 910
    // x 485 at 1.5. The 1125 x 756 layout is already too tall for the first and also too wide for
    // the other two.
    const QRect screen(0, 0, static_cast<int>(1366 / scale), static_cast<int>((768 - 40) / scale));
    form->fitToScreen(screen);
    // Pending resize and layout events have to run before the frame is measured, or old sizes
    // could be read.
    QApplication::processEvents();
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    EXPECT_EQ(client->size(), QSize(1125, 756)) << "the layout itself never shrinks";
    scroll->ensureWidgetVisible(get<QWidget>("Button1"));
    QApplication::processEvents();
    // Mapped to the viewport after scrolling, so the rectangle tells where the button appears on
    // screen and not where it lies in the layout. The whole 75 x 25 must be inside, not just a
    // corner.
    const QRect button(get<QWidget>("Button1")->mapTo(scroll->viewport(), QPoint(0, 0)), QSize(75, 25));
    EXPECT_TRUE(scroll->viewport()->rect().contains(button))
        << "计算 can be reached: " << button.x() << "," << button.y() << " in " << scroll->viewport()->width() << "x"
        << scroll->viewport()->height();
  }
}

// The check's window and the study's on the same screens: within the screen, their buttons in
// sight without scrolling.
TEST_F(WindowTest, DialogsFitSmallAndScaledScreens) {
  start();
  for (const char* action : {"Action_CodeCheck", "Action_ThicknessStudy"}) {
    // trigger() runs the connected slots before it returns, so both actions have to leave their
    // dialog open and come back; a slot waiting for its dialog to close would stall the loop.
    get<QAction>(action)->trigger();
  }
  QList<QDialog*> dialogs;
  // Dialogs are windows of their own, so they are picked by object name from the application's
  // top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "CodeCheckDialog" || w->objectName() == "ThicknessStudyDialog")
      dialogs << qobject_cast<QDialog*>(w);
  ASSERT_EQ(dialogs.size(), 2);
  for (double scale : {1.0, 1.5}) {
    const QRect screen(0, 0, static_cast<int>(1366 / scale), static_cast<int>((768 - 40) / scale));
    for (QDialog* d : dialogs) {
      SCOPED_TRACE(d->objectName().toStdString() + " at " + std::to_string(scale));
      // QDialog has no fitToScreen; each of the two classes brings its own, and the cast that
      // succeeds decides which one runs.
      if (auto* check = qobject_cast<CodeCheckDialog*>(d)) check->fitToScreen(screen);
      if (auto* study = qobject_cast<ThicknessStudyDialog*>(d)) study->fitToScreen(screen);
      QApplication::processEvents();
      const QRect frame = d->frameGeometry();
      EXPECT_TRUE(screen.contains(frame))
          << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
      const QList<QPushButton*> buttons = d->findChildren<QPushButton*>();
      ASSERT_FALSE(buttons.isEmpty());
      for (QPushButton* b : buttons) {
        // Buttons may be nested in other widgets, so their position is translated to dialog
        // coordinates. mapTo needs d to be an ancestor, which findChildren guarantees.
        const QRect at(b->mapTo(d, QPoint(0, 0)), b->size());
        EXPECT_TRUE(b->isVisible() && d->rect().contains(at)) << b->text().toStdString();
      }
    }
  }
}
