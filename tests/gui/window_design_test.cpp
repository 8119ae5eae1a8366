#include <QAction>
#include <QRegularExpression>
#include <QTest>

#include "app/wall_design.h"
#include "design/rebar.h"
#include "runsap/tform400.h"
#include "tests/gui/window_fixture.h"

namespace {

const char* const kBarEditNames[] = {"Edit27", "Edit28", "Edit16", "Edit17", "Edit26", "Edit25", "Edit24", "Edit18"};

std::vector<std::string> fullTable() { return loadRebarTable(TERVALIN_SOURCE_DIR "/data/rebar_data.dat"); }

} // namespace

TEST_F(WindowTest, DesignTypesBarsThatPassAndOneUndoPutsTheOldOnesBack) {
  start();
  QStringList before;
  for (const char* name : kBarEditNames)
    before << edit(name)->text();
  auto* undo = get<QAction>("Action_UndoDesign");
  EXPECT_FALSE(undo->isEnabled());

  get<QAction>("Action_DesignBars")->trigger();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(combo("ComboBox4")->currentIndex(), 1);

  // The same bars as the core chooses for the same inputs.
  WindowInputs expected;
  TForm400 solver{Exchange()};
  ASSERT_TRUE(designWallBars(expected, fullTable(), CodeMode::Classic, solver).choice.allPass());
  for (std::size_t i = 0; i < 8; ++i) {
    const auto member = i < 4 ? kOuterBarEdits[i] : kInnerBarEdits[i - 4];
    EXPECT_EQ(edit(kBarEditNames[i])->text().toStdString(), expected.*member) << kBarEditNames[i];
  }
  EXPECT_EQ(edit("Edit16")->text(), "d14@110"); // storey 3 outer: d12@200 failed the crack check
  EXPECT_TRUE(memo().startsWith(QStringLiteral("地下室侧壁计算：")));
  EXPECT_FALSE(memo().contains(QStringLiteral("★★★")));
  EXPECT_FALSE(form->resultsStale());

  // Ctrl+Z in a field the design filled (nothing typed there to undo) undoes the design.
  ASSERT_TRUE(undo->isEnabled());
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  edit("Edit16")->setFocus();
  QTest::keyClick(edit("Edit16"), Qt::Key_Z, Qt::ControlModifier);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(edit(kBarEditNames[i])->text(), before[i]) << kBarEditNames[i];
  EXPECT_EQ(combo("ComboBox4")->currentIndex(), 0);
  EXPECT_TRUE(form->resultsStale());
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(messages().isEmpty());

  // Ctrl+D designs again; a bar typed by hand afterwards ends the undo, which would lose it.
  QTest::keyClick(edit("Edit16"), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(edit("Edit16")->text(), "d14@110");
  ASSERT_TRUE(undo->isEnabled());
  edit("Edit27")->setText("d16@100");
  EXPECT_FALSE(undo->isEnabled());
}

TEST_F(WindowTest, DesignOfAWallTooThinSaysSoAndAnInputErrorChangesNoBar) {
  start();
  edit("Edit6")->setText("abc");
  get<QAction>("Action_DesignBars")->trigger();
  QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(form->focusWidget(), edit("Edit6")) << shown[0].toStdString();
  EXPECT_EQ(combo("ComboBox4")->currentIndex(), 0);
  EXPECT_EQ(edit("Edit27")->text(), "d12@200");
  EXPECT_FALSE(get<QAction>("Action_UndoDesign")->isEnabled());

  for (const char* name : {"Edit6", "Edit10", "Edit12", "Edit14"})
    edit(name)->setText("160");
  get<QAction>("Action_DesignBars")->trigger();
  shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("过薄"))) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains(QRegularExpression("至少 \\d+0 mm"))) << shown[0].toStdString();
  // The largest row stands where nothing passes, typed and reported with its failure.
  EXPECT_EQ(combo("ComboBox4")->currentIndex(), 1);
  EXPECT_TRUE(memo().contains(QStringLiteral("★★★")));
  EXPECT_TRUE(get<QAction>("Action_UndoDesign")->isEnabled());
}
