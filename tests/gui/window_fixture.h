/*
 * Gives every window test its own form, working directory and exchange directory. A test calls
 * start(), sets controls by object name, presses the button through calculate() and then reads the
 * memo and the messages.
 */
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "gui/tform302.h"
#include "tests/gui/watchdog.h"

// A window started in a private working directory (with or without the bar table) and with a
// private exchange directory.
class WindowTest : public testing::Test {
protected:
  void SetUp() override { oldCwd_ = QDir::currentPath(); }
  // The form goes first, while its directories still exist; work_ deletes them only after the
  // current directory has moved back out.
  void TearDown() override {
    form.reset();
    QDir::setCurrent(oldCwd_);
  }

  void start(bool withBarTable = true) {
    ASSERT_TRUE(work_.isValid());
    if (withBarTable) {
      ASSERT_TRUE(QFile::copy(TERVALIN_SOURCE_DIR "/data/rebar_data.dat", work_.filePath("rebar_data.dat")));
    }
    QDir(work_.path()).mkpath("exchange");
    // Must precede the form, which looks for the bar table while it is being built.
    QDir::setCurrent(work_.path());
    form = std::make_unique<TForm302>(QDir(work_.path()).filePath("exchange").toStdString());
    form->show();
  }

  // A missing name fails the test without stopping it, and the null pointer is still returned.
  template <class W> W* get(const char* name) {
    W* w = form->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* edit(const char* name) { return get<QLineEdit>(name); }
  QComboBox* combo(const char* name) { return get<QComboBox>(name); }
  QString memo() { return get<QPlainTextEdit>("Memo1")->toPlainText(); }
  void calculate() { get<QPushButton>("Button1")->click(); }
  // Empties the list, so each call sees only the boxes closed since the previous one.
  QStringList messages() { return ModalWatchdog::instance().take(); }
  QString workPath(const char* file) const { return work_.filePath(file); }

  std::unique_ptr<TForm302> form;

private:
  QTemporaryDir work_;
  QString oldCwd_;
};
