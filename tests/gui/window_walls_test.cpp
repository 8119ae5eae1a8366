// A project of several walls in the window: the 墙 menu, the wall choice, each wall's inputs and
// results kept while another is shown, 全部计算, and the unsaved question covering every wall.
#include <QAction>
#include <QMessageBox>
#include <QStatusBar>

#include "app/project_walls.h"
#include "tests/gui/window_fixture.h"

namespace {

void trigger(TForm302& form, const char* action) { form.findChild<QAction*>(action)->trigger(); }

} // namespace

TEST_F(WindowTest, WallsAreAddedCopiedRenamedAndDeletedEachKeepingItsInputsAndResults) {
  start();
  EXPECT_EQ(form->wallNames(), QStringList{"WQ1"});
  edit("Edit6")->setText("450");
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  const QString first = memo();

  // 新增: the window's defaults, nothing calculated; WQ1 keeps its own.
  trigger(*form, "Action_AddWall");
  EXPECT_EQ(form->wallNames(), (QStringList{"WQ1", "WQ2"}));
  EXPECT_EQ(combo("WallCombo")->currentText(), "WQ2");
  EXPECT_EQ(edit("Edit6")->text(), "400");
  EXPECT_TRUE(memo().isEmpty());
  edit("Edit7")->setText("3600");
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  const QString second = memo();
  EXPECT_NE(second, first);

  form->switchWall(0);
  EXPECT_EQ(edit("Edit6")->text(), "450");
  EXPECT_EQ(memo(), first);
  EXPECT_FALSE(form->resultsStale());
  edit("Edit4")->setText("12"); // WQ1 stale, WQ2 not
  form->switchWall(1);
  EXPECT_EQ(edit("Edit7")->text(), "3600");
  EXPECT_EQ(memo(), second);
  EXPECT_FALSE(form->resultsStale());
  form->switchWall(0);
  EXPECT_EQ(edit("Edit4")->text(), "12");
  EXPECT_TRUE(form->resultsStale());

  // 复制: the wall on show with its inputs and results, under the first free name.
  trigger(*form, "Action_CopyWall");
  EXPECT_EQ(form->wallNames(), (QStringList{"WQ1", "WQ2", "WQ3"}));
  EXPECT_EQ(edit("Edit4")->text(), "12");
  EXPECT_EQ(memo(), first);

  // 重命名: a name taken by another wall is refused, a new one kept.
  form->askText = [](const QString&, const QString&, const QString&) { return QStringLiteral("WQ2"); };
  EXPECT_FALSE(form->renameWall());
  EXPECT_EQ(messages().size(), 1);
  form->askText = [](const QString&, const QString&, const QString&) { return QStringLiteral("外墙甲"); };
  EXPECT_TRUE(form->renameWall());
  EXPECT_EQ(form->wallNames(), (QStringList{"WQ1", "WQ2", "外墙甲"}));

  // 删除 asks first; the last wall stays.
  QStringList asked;
  form->askYesNo = [&](const QString& q) {
    asked << q;
    return false;
  };
  EXPECT_FALSE(form->deleteWall());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("外墙甲"));
  EXPECT_EQ(form->wallNames().size(), 3);
  form->askYesNo = [](const QString&) { return true; };
  EXPECT_TRUE(form->deleteWall());
  EXPECT_TRUE(form->deleteWall());
  EXPECT_EQ(form->wallNames(), QStringList{"WQ1"});
  EXPECT_FALSE(form->deleteWall());
  EXPECT_EQ(messages().size(), 1);
}

TEST_F(WindowTest, CalculateAllCalculatesEveryWallAndCountsTheFailures) {
  start();
  ASSERT_TRUE(form->openProjectFile(TERVALIN_SOURCE_DIR "/examples/basement-three-walls.twall"));
  EXPECT_EQ(form->wallNames(), (QStringList{"WQ1", "WQ2", "WQ3"}));
  EXPECT_FALSE(form->isWindowModified());
  form->switchWall(1);
  trigger(*form, "Action_CalculateAll");
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(form->allWallsFresh());
  const auto* verdict = form->findChild<QLabel*>("StatusBar1_Walls");
  ASSERT_NE(verdict, nullptr);
  EXPECT_TRUE(verdict->isVisible());
  EXPECT_TRUE(verdict->text().startsWith(QStringLiteral("3 面墙：原方法 "))) << verdict->text().toStdString();
  // Each wall shows the report it gives alone.
  for (int i = 0; i < 3; ++i) {
    form->switchWall(i);
    EXPECT_FALSE(form->resultsStale()) << i;
    EXPECT_TRUE(
        memo().contains(i == 1 ? QStringLiteral("地下室侧壁计算类型：全埋式") : QStringLiteral("地下室侧壁计算")))
        << i;
  }
  // The book of all three, from the menu's export.
  form->askSaveFileName = [&](const QString&, const QString&, const QString&) { return workPath("book.pdf"); };
  trigger(*form, "Action_ExportPdf");
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(QFile::exists(workPath("book.pdf")));
  // Word and DXF hold every wall too.
  EXPECT_TRUE(form->exportHandOff(TForm302::HandOff::Docx, workPath("book.docx")));
  EXPECT_TRUE(form->exportHandOff(TForm302::HandOff::Dxf, workPath("walls.dxf")));
  QFile dxf(workPath("walls.dxf"));
  ASSERT_TRUE(dxf.open(QIODevice::ReadOnly));
  const QByteArray drawing = dxf.readAll();
  EXPECT_NE(drawing.indexOf("WQ3"), -1);
  EXPECT_TRUE(messages().isEmpty());

  // A wall changed after 全部计算: the count of failing walls is no longer that project's.
  edit("Edit4")->setText("12");
  EXPECT_FALSE(verdict->isVisible());
}

TEST_F(WindowTest, EditingAWallNotOnShowIsAskedAboutAndSavedWithTheRest) {
  start();
  ASSERT_TRUE(form->openProjectFile(TERVALIN_SOURCE_DIR "/examples/basement-three-walls.twall"));
  form->switchWall(2);
  edit("Edit8")->setText("900");
  form->switchWall(0);
  EXPECT_TRUE(form->isWindowModified());
  QStringList asked;
  form->askUnsaved = [&](const QString& q) {
    asked << q;
    return QMessageBox::Cancel;
  };
  EXPECT_FALSE(form->newAction());
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(form->wallNames().size(), 3);

  ASSERT_TRUE(form->saveProjectFile(workPath("saved.twall")));
  EXPECT_FALSE(form->isWindowModified());
  const Project saved = loadProjectWalls(workPath("saved.twall").toStdString());
  ASSERT_EQ(saved.walls.size(), 3u);
  EXPECT_EQ(saved.walls[2].inputs.Edit8, "900");
  EXPECT_EQ(saved.walls[0].inputs.Edit8, "500");

  form->askUnsaved = [](const QString&) { return QMessageBox::Discard; };
  ASSERT_TRUE(form->newAction());
  EXPECT_EQ(form->wallNames(), QStringList{"WQ1"});
  EXPECT_FALSE(form->isWindowModified());
}
