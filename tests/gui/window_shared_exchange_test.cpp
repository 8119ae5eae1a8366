// Two windows of one installation share their exchange directory; pressed together, each still
// shows its own wall.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The report of `project` as the command line prints it, without the bars written back.
QString ownReport(const QString& project, const QString& bars) {
  QProcess cli;
  cli.start(TERVALIN_CLI, {"calc", project, "--bars", bars});
  EXPECT_TRUE(cli.waitForFinished(60000));
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  QString out = QString::fromUtf8(cli.readAllStandardOutput());
  // indexOf gives -1 when the section is absent, and the output then stays whole.
  const qsizetype tail = out.indexOf("配筋回填:\n");
  if (tail >= 0) out.truncate(tail);
  return out;
}

} // namespace

TEST(SharedExchange, TwoWindowsPressingTogetherEachShowTheirOwnWall) {
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const QDir dir(work.path());
  dir.mkpath("exchange");
  const QString bars = dir.filePath("rebar_data.dat");
  // Each run works in a temporary directory with its own copy of the bar table, which the windows
  // and the command line both use.
  ASSERT_TRUE(QFile::copy(TERVALIN_SOURCE_DIR "/data/rebar_data.dat", bars));
  const QStringList walls{TERVALIN_SOURCE_DIR "/examples/defaults.twall",
                          TERVALIN_SOURCE_DIR "/examples/buried-two-storey.twall"};
  const QString go = dir.filePath("go");
  constexpr int kRounds = 30;

  // A QProcess can be neither copied nor moved, so the vector holds pointers.
  std::vector<std::unique_ptr<QProcess>> windows;
  for (const QString& wall : walls) {
    auto p = std::make_unique<QProcess>();
    p->setWorkingDirectory(work.path()); // the bar table is found in the working directory
    p->start(TERVALIN_WINDOW_PROBE, {dir.filePath("exchange"), wall, QString::number(kRounds), go});
    ASSERT_TRUE(p->waitForStarted());
    windows.push_back(std::move(p));
  }
  // Opening for writing creates the file. Both processes have its path and have started by now, so
  // it can serve as their common signal to begin.
  QFile(go).open(QIODevice::WriteOnly);
  for (auto& p : windows) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }

  for (qsizetype w = 0; w < walls.size(); ++w) {
    const QString want = ownReport(walls[w], bars);
    ASSERT_FALSE(want.isEmpty());
    // QProcess buffers the output, so it can still be read after the process has ended.
    const QString shown = QString::fromUtf8(windows[static_cast<std::size_t>(w)]->readAllStandardOutput());
    EXPECT_FALSE(shown.contains("box: ")) << shown.toStdString().substr(0, 2000);
    const QStringList rounds = shown.split("=== round ", Qt::SkipEmptyParts);
    // The output starts with a marker, and skipping empty parts drops the piece before it, leaving
    // exactly one part per round.
    ASSERT_EQ(rounds.size(), kRounds) << walls[w].toStdString();
    // Counts the differing rounds instead of stopping at the first, so a failure tells how many of
    // the 30 were mixed up. The rest of the marker line is cut off before comparing.
    int foreign = 0;
    for (const QString& r : rounds)
      if (r.mid(r.indexOf('\n') + 1) != want) ++foreign;
    EXPECT_EQ(foreign, 0) << walls[w].toStdString() << ": presses that showed another report";
  }
}
