// Exports onto a full file system: the command line exits 1 and the window shows a message, the
// old file keeps its bytes, and no empty or partial file is left behind.
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/gui/window_fixture.h"

namespace {

// A 64 KiB tmpfs at `dir`, filled up except for the files the test puts there first.
class FullDisk {
public:
  // The directory must exist before something can be mounted on it. Mounting needs privileges;
  // when it is refused, mounted() stays false and the tests skip, since writes would then reach
  // the normal disk.
  explicit FullDisk(const QString& dir) : dir_(dir) {
    QDir().mkpath(dir);
    mounted_ = ::mount("tmpfs", dir.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0;
  }
  // Tests declare the disk after the directory that contains it, so it is unmounted before that
  // directory is removed.
  ~FullDisk() {
    if (mounted_) ::umount(dir_.toLocal8Bit().constData());
  }
  bool mounted() const { return mounted_; }
  QString path(const QString& name) const { return dir_ + "/" + name; }
  // A failing ASSERT returns from this function only; the test itself continues.
  void put(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Call it after put(), as no room is left afterwards. QFile buffers its writes, so a lack of
  // space may show only in flush(); the loop therefore ends on a short write or a failed flush. 64
  // KiB hold at most 16 such blocks.
  void fill() const {
    QFile f(path("filler"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size() && f.flush()) {
    }
  }
  // Hidden files count too, so a temporary file with a leading dot is noticed. Sorting by name
  // makes two listings comparable.
  QStringList files() const { return QDir(dir_).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private:
  QString dir_;
  bool mounted_ = false;
};

// An unreadable file gives empty bytes, which differ from kOld, so a lost old file fails the
// comparison.
QByteArray contents(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kOld = "an old file the user wants to keep\n";

} // namespace

TEST(FullDisk, CommandLineExportsFailWholeAndKeepTheOldFiles) {
  QTemporaryDir work;
  FullDisk disk(work.filePath("small"));
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs the right to mount)";
  disk.put("old.pdf", kOld);
  disk.put("old.svg", kOld);
  disk.put("old.csv", kOld);
  disk.fill();
  // Taken after filling, so the filler belongs to the expected listing.
  const QStringList before = disk.files();

  struct Row {
    const char* option;
    const char* file;
    bool old;
  } rows[] = {
      {"--pdf", "old.pdf", true},       {"--pdf", "new.pdf", false},       {"--moment-png", "new.png", false},
      {"--load-svg", "new.svg", false}, {"--moment-svg", "old.svg", true}, {"--load-png", "new2.png", false},
      {"--summary", "old.csv", true},
  };
  // Each row starts a new process on the same disk. Since the listing must be unchanged after each
  // run, one row leaves nothing that could affect the next.
  for (const Row& r : rows) {
    QProcess cli;
    cli.setWorkingDirectory(work.path());
    cli.start(TERVALIN_CLI,
              {"calc", "--bars", TERVALIN_SOURCE_DIR "/data/rebar_data.dat", r.option, disk.path(r.file)});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 1) << r.option << " " << r.file << ": " << err.toStdString();
    EXPECT_TRUE(err.contains(r.file)) << r.option << ": the message names the file: " << err.toStdString();
    if (r.old) {
      EXPECT_EQ(contents(disk.path(r.file)), kOld) << r.file;
    }
    EXPECT_EQ(disk.files(), before) << r.option << " " << r.file << ": files left behind";
  }
}

// Only the targets lie on the small disk; the window's working files are outside it, so the
// calculation succeeds and the failure comes from saving.
TEST_F(WindowTest, SavingOntoAFullDiskShowsAMessageAndKeepsTheOldFile) {
  FullDisk disk(workPath("small"));
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs the right to mount)";
  disk.put("old.pdf", kOld);
  disk.put("old.png", kOld);
  disk.put("old.twall", kOld);
  disk.fill();
  const QStringList before = disk.files();

  start();
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  EXPECT_FALSE(form->exportCalcSheet(disk.path("old.pdf")));
  EXPECT_FALSE(form->saveDiagram("Image3", disk.path("old.png")));
  EXPECT_FALSE(form->saveDiagram("Image2", disk.path("new.svg")));
  EXPECT_FALSE(form->saveProjectFile(disk.path("old.twall")));
  const QStringList shown = messages();
  // Four refused saves must give four messages, and each name below must occur in exactly one of
  // them.
  ASSERT_EQ(shown.size(), 4);
  for (const char* name : {"old.pdf", "old.png", "new.svg", "old.twall"})
    EXPECT_TRUE(shown.filter(name).size() == 1) << name << ": " << shown.join(" | ").toStdString();
  for (const char* name : {"old.pdf", "old.png", "old.twall"})
    EXPECT_EQ(contents(disk.path(name)), kOld) << name;
  EXPECT_EQ(disk.files(), before);
}
