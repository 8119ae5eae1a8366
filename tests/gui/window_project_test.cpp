/*
 * Saves and opens project files through the window and checks that a good file restores the
 * controls and what depends on them, while a bad one changes nothing and shows one message naming
 * the file. The tests expect messages() to hand over just what was shown since the previous call,
 * so its result is stored where it is needed twice.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <stdexcept>

#include "tests/gui/window_fixture.h"

TEST_F(WindowTest, SavedProjectOpensBackIntoTheControls) {
  start();
  combo("ComboBox1")->setCurrentIndex(1);
  combo("ComboBox9")->setCurrentIndex(1);
  combo("ComboBox2")->setCurrentIndex(2);
  edit("Edit8")->setText("300");
  edit("Edit26")->setText("d14@150");
  const QString file = workPath("wall.twall");
  ASSERT_TRUE(form->saveProjectFile(file));

  // Default inputs overwrite the controls first, so the values seen after opening can come only
  // from the file.
  form->writeInputs(WindowInputs{});
  EXPECT_EQ(edit("Edit8")->text(), "500");
  EXPECT_TRUE(get<QWidget>("Edit13")->isVisible());

  ASSERT_TRUE(form->openProjectFile(file));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(edit("Edit8")->text(), "300");
  EXPECT_EQ(edit("Edit26")->text(), "d14@150");
  EXPECT_EQ(combo("ComboBox2")->currentText(), "C30");
  EXPECT_EQ(combo("ComboBox1")->currentIndex(), 1);
  // Rows and schematic follow what was opened.
  EXPECT_FALSE(get<QWidget>("Edit11")->isVisible());
  EXPECT_TRUE(get<QWidget>("Image5")->isVisible());
}

TEST_F(WindowTest, FailedOpenChangesNothingAndSaysWhy) {
  start();
  edit("Edit1")->setText("19");
  QFile bad(workPath("bad.twall"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // Well-formed JSON with a storey count beyond the 1 to 4 that ComboBox1 offers, so the failure
  // comes from the value and not from the syntax.
  bad.write("{\"format\": \"tervalin-wall\", \"version\": 1, \"storeys\": 9}");
  bad.close();

  for (const QString& file : {workPath("bad.twall"), workPath("missing.twall")}) {
    EXPECT_FALSE(form->openProjectFile(file));
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1) << file.toStdString();
    EXPECT_TRUE(shown[0].contains(QFileInfo(file).fileName())) << shown[0].toStdString();
  }
  EXPECT_EQ(edit("Edit1")->text(), "19");
  EXPECT_EQ(combo("ComboBox1")->currentIndex(), 3);

  EXPECT_FALSE(form->saveProjectFile(workPath("no-such-dir/x.twall")));
  EXPECT_EQ(messages().size(), 1);
}

TEST_F(WindowTest, HostileProjectFilesAndStrayExceptionsAreShownNeverFatal) {
  start();
  edit("Edit1")->setText("19");
  QFile huge(workPath("huge.twall"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // Valid JSON syntax, but 1e999 is beyond the range of a double, which ends near 1.8e308.
  huge.write("{\"pl\": 1e999}");
  huge.close();
  // A directory with a project's name exists on disk yet cannot be read as a file.
  QDir(workPath("")).mkpath("folder.twall");
  for (const char* name : {"huge.twall", "folder.twall"}) {
    EXPECT_FALSE(form->openProjectFile(workPath(name)));
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1) << name;
    EXPECT_TRUE(shown[0].contains(name)) << shown[0].toStdString();
  }
  EXPECT_EQ(edit("Edit1")->text(), "19");

  // Whatever escapes a slot ends in a message box, and the window goes on.
  QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("stray"); });
  QCoreApplication::processEvents();
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("stray")) << shown[0].toStdString();
  calculate();
  EXPECT_TRUE(messages().isEmpty());
}
