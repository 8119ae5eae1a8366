/*
 * Exports a calculated wall through the menu actions and has an independent Python reader open
 * each file and print one line to compare. It also checks that nothing can be exported before the
 * first calculation or once the inputs have changed to something that cannot be calculated.
 */
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>

#include "tests/gui/window_fixture.h"

namespace {

// Opens `file` with Debian's Python reader `module` and prints what `probe` finds; "" when the
// reader is not installed.
QString readWith(const char* module, const QString& probe, const QString& file) {
  // Looks only in /usr/bin, so another Python earlier on the PATH is not picked up.
  const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
  if (python.isEmpty()) return {};
  QProcess p;
  // Exit code 77 marks a failed import, which keeps a missing reader apart from a probe that fails
  // on the file. After -c the file arrives as sys.argv[1].
  p.start(python, {"-c",
                   QStringLiteral("import sys\ntry:\n import %1\nexcept ImportError:\n sys.exit(77)\n%2")
                       .arg(QString::fromUtf8(module), probe),
                   file});
  EXPECT_TRUE(p.waitForFinished(60000));
  if (p.exitCode() == 77) return {};
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST_F(WindowTest, ExportMenuWritesWordExcelAndDxfThatTheirReadersOpen) {
  start();
  auto* menu = form->findChild<QMenu*>("Menu_Export");
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->menuAction()->isEnabled());
  EXPECT_FALSE(form->exportHandOff(TForm302::HandOff::Dxf, workPath("none.dxf")));
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  EXPECT_TRUE(menu->menuAction()->isEnabled());

  struct Row {
    const char* action;
    const char* file;
    const char* module;
    const char* probe; // prints one line to compare
    const char* expected;
  };
  // For example, "2 True" means two inline pictures and at least one paragraph with ★★★; "0 4"
  // means no audit errors and four texts that start with 外侧竖筋.
  const Row rows[] = {
      {"Action_ExportDocx", "book", "docx",
       "d = docx.Document(sys.argv[1]); print(len(d.inline_shapes), any('★★★' in p.text for p in d.paragraphs))",
       "2 True"},
      {"Action_ExportXlsx", "results", "openpyxl",
       "b = openpyxl.load_workbook(sys.argv[1]); print(' '.join(b.sheetnames[:5]))", "汇总 输入 弯矩 配筋 裂缝"},
      {"Action_ExportDxf", "section", "ezdxf",
       "d = ezdxf.readfile(sys.argv[1]); a = d.audit(); "
       "print(len(a.errors), sum(t.dxf.text.startswith('外侧竖筋') for t in d.modelspace().query('TEXT')))",
       "0 4"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.action);
    QString asked;
    // Stands in for the save dialog: it keeps the filter offered and returns a name without a
    // suffix.
    form->askSaveFileName = [&](const QString&, const QString&, const QString& filter) {
      asked = filter;
      return workPath(r.file); // the suffix is added
    };
    auto* action = form->findChild<QAction*>(r.action);
    ASSERT_TRUE(action);
    action->trigger();
    EXPECT_TRUE(messages().isEmpty());
    // Takes the first suffix from the filter: "(*.docx)" is cut after "*." to "docx)" and then
    // before the bracket to "docx".
    const QString suffix = asked.section("*.", 1).section(')', 0, 0);
    const QString file = workPath((std::string(r.file) + "." + suffix.toStdString()).c_str());
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    const QString seen = readWith(r.module, QString::fromUtf8(r.probe), file);
    if (seen.isEmpty()) continue; // reader not installed; the CTest reader tests say so
    EXPECT_EQ(seen.toStdString(), r.expected);
  }

  // Changed inputs: the action calculates again first, so the file never belongs to other inputs.
  edit("Edit30")->setText("x");
  // The "x" typed above stops the new calculation with its one message.
  form->findChild<QAction*>("Action_ExportDxf")->trigger();
  EXPECT_EQ(messages().size(), 1);
  // Called directly, the export refuses the outdated results too and leaves no file behind.
  EXPECT_FALSE(form->exportHandOff(TForm302::HandOff::Docx, workPath("stale.docx")));
  EXPECT_FALSE(QFile::exists(workPath("stale.docx")));
}
