/*
 * Runs the exports from the window and from the command line, then reads the written files back.
 * PDFs are checked through external text and font tools, SVGs against the strokes and labels a
 * RecordingCanvas notes for the same model, PNGs by size and pixels. Window tests call start() and
 * then calculate() before they export, since a window without a result refuses. Where the PDF
 * tools are absent, only the checks that need them are left out.
 */
#include <QAction>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>

#include "app/calculate.h"
#include "app/project_walls.h"
#include "design/rebar.h"
#include "paint/calc_sheet.h"
#include "report/diagrams.h"
#include "tests/gui/window_fixture.h"
#include "tests/recording_canvas.h"

namespace {

bool have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// Runs a tool to its end, at most 60 seconds, and returns its standard output. A failure is
// recorded but does not stop the caller, which goes on with whatever text arrived.
QString output(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// PDF text extraction re-spaces and re-breaks lines.
QString squeezed(QString s) { return s.remove(QRegularExpression("\\s")); }

// Brings both images to one pixel format before they are compared, since QImage counts a different
// format as a difference even where the colours agree.
QImage rgb(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }

// A file that cannot be opened records a failure and gives empty bytes, so a comparison of two
// missing files does not pass unnoticed.
QByteArray contents(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  return f.readAll();
}

} // namespace

TEST_F(WindowTest, ExportsAreOfferedOnlyForWhatWasCalculated) {
  start();
  auto* exportPdf = form->findChild<QAction*>("Action_ExportPdf");
  auto* saveLoad = form->findChild<QAction*>("Action_SaveImage2");
  auto* saveMoment = form->findChild<QAction*>("Action_SaveImage3");
  ASSERT_TRUE(exportPdf && saveLoad && saveMoment);
  EXPECT_FALSE(exportPdf->isEnabled());
  EXPECT_FALSE(saveLoad->isEnabled());
  // Calls the method directly, past the disabled action: the refusal must not depend on the menu
  // state alone.
  EXPECT_FALSE(form->exportCalcSheet(workPath("none.pdf")));

  calculate();
  ASSERT_TRUE(messages().isEmpty());
  EXPECT_TRUE(exportPdf->isEnabled());
  EXPECT_TRUE(saveLoad->isEnabled());
  EXPECT_TRUE(saveMoment->isEnabled());

  // A failed run takes the sheet away, and the pictures it left in place no
  // longer belong to the inputs.
  edit("Edit30")->setText("x");
  calculate();
  EXPECT_EQ(messages().size(), 1);
  EXPECT_FALSE(exportPdf->isEnabled());
  EXPECT_FALSE(saveLoad->isEnabled());
  EXPECT_FALSE(form->exportCalcSheet(workPath("failed.pdf")));
  // The refusal has to come before the file is created.
  EXPECT_FALSE(QFile::exists(workPath("failed.pdf")));
}

TEST_F(WindowTest, CalculationSheetOfTheDefaultsHoldsTheWholeReportOnNumberedPages) {
  start();
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  QString asked;
  // Takes the place of the file dialog, which would otherwise wait for a user. It keeps the filter
  // it was offered and answers with a name without a suffix, so the PDF is looked for under
  // sheet.pdf below.
  form->askSaveFileName = [&](const QString&, const QString&, const QString& filter) {
    asked = filter;
    return workPath("sheet"); // the suffix is added
  };
  form->findChild<QAction*>("Action_ExportPdf")->trigger();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(asked.contains("*.pdf"));
  const QString pdf = workPath("sheet.pdf");
  ASSERT_TRUE(contents(pdf).startsWith("%PDF"));

  // GTEST_SKIP leaves the test at once, so the checks that need no tool stand above it.
  if (!have("pdfinfo") || !have("pdftotext")) GTEST_SKIP() << "pdfinfo/pdftotext (poppler-utils) not installed";
  const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(output("pdfinfo", {pdf}));
  ASSERT_TRUE(m.hasMatch());
  const int pages = m.captured(1).toInt();
  EXPECT_GE(pages, 2) << "the report flows past the inputs and diagrams";
  for (int n = 1; n <= pages; ++n) {
    // Giving the same number to -f and -l extracts one page, and "-" sends it to standard output.
    // The footer is compared with the page count pdfinfo reports, so both of its numbers are
    // checked.
    const QString page = squeezed(output("pdftotext", {"-f", QString::number(n), "-l", QString::number(n), pdf, "-"}));
    EXPECT_TRUE(page.contains(QStringLiteral("第%1页/共%2页").arg(n).arg(pages))) << "page " << n;
  }

  // A memo line may be wrapped in the PDF, so both sides lose their white space before the search.
  const QString text = squeezed(output("pdftotext", {pdf, "-"}));
  for (const QString& line : memo().split('\n')) {
    if (!line.trimmed().isEmpty()) {
      EXPECT_TRUE(text.contains(squeezed(line))) << line.toStdString();
    }
  }
  for (const char* s : {"Tervalin", "未保存的输入", "地下室侧壁计算参数", "混凝土与钢筋材料", "荷载组合系数(基本组合)",
                        "地下室层高数据", "配筋调整", "地面附加恒载PD(kN/m2)", "地下室四层", "d22@200",
                        "地下室(1)层顶板", "地下室(4)层顶板", "基础底板", "荷载图(kN/m)", "弯矩图(kNm)", "196.34",
                        // the current-code check after the report
                        "五、现行规范校核", "GB 50010 7.1.2", "GB 50010 6.3.3", "不满足★★★", "与经典算法的差异:"})
    EXPECT_TRUE(text.contains(squeezed(QString::fromUtf8(s)))) << s;
  // A line breaks at a space or between Chinese characters, never inside a number ("ψ = 0." /
  // ".758") or a symbol ("A" / "s,min").
  const QRegularExpression inside("^(\\.\\d|\\d{0,3}\\)|s,min)");
  // The text stays unsqueezed here, because a bad break shows at the start of a line: ".758" fits
  // the first alternative, "12)" or a lone ")" the second.
  for (const QString& line : output("pdftotext", {pdf, "-"}).split('\n'))
    EXPECT_FALSE(inside.match(line).hasMatch()) << line.toStdString();

  // Diagrams and schematic are vectors, and every font travels with the file.
  if (have("pdfimages")) {
    // pdfimages -list prints one further line for each image, so a count of 2 means there is none.
    const QStringList images = output("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << images.join('\n').toStdString(); // the two header lines only
  }
  if (have("pdffonts")) {
    const QStringList fonts = output("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(fonts.size(), 3);
    // The table is aligned, so the position of "emb" in the heading is where the yes or no stands
    // in the rows. Row 1 is the rule under the heading, which is why the loop starts at 2 and at
    // least 3 lines are required.
    const qsizetype emb = fonts[0].indexOf("emb");
    for (qsizetype i = 2; i < fonts.size(); ++i)
      EXPECT_EQ(fonts[i].mid(emb, 3), "yes") << fonts[i].toStdString();
  }
}

TEST_F(WindowTest, CommandLineDiagramsEqualTheWindowsExports) {
  start();
  calculate();
  ASSERT_TRUE(messages().isEmpty());
  // The command line gets an exchange directory of its own, apart from the window's files.
  QDir(workPath("")).mkpath("cli");
  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM"); // the command line needs no display of its own
  cli.setProcessEnvironment(env);
  // No input file is named, so the run uses the default inputs, as the untouched window does. One
  // run writes both diagrams in both formats and the PDF.
  cli.start(TERVALIN_CLI, {"calc", "--bars", TERVALIN_SOURCE_DIR "/data/rebar_data.dat", "--exchange", workPath("cli"),
                           "--load-png", workPath("load.png"), "--moment-png", workPath("moment.png"), "--load-svg",
                           workPath("load.svg"), "--moment-svg", workPath("moment.svg"), "--pdf", workPath("cli.pdf")});
  ASSERT_TRUE(cli.waitForFinished(60000));
  ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

  // Both at four times the window's pixels, fit for a report, with the resolution that shows
  // them at the window's size; the window saves the very same files.
  const QImage load(workPath("load.png")), moment(workPath("moment.png"));
  ASSERT_EQ(load.size(), QSize(4 * exportedDiagramWidth(Diagram::Load), 4 * 303));
  ASSERT_EQ(moment.size(), QSize(4 * exportedDiagramWidth(Diagram::Moment), 4 * 303));
  // 384 is 4 · 96 dots per inch, and 0.0254 turns dots per metre into dots per inch. PNG stores
  // whole dots per metre, 15118 here, which gives 383.997 and needs the tolerance.
  EXPECT_NEAR(load.dotsPerMeterX() * 0.0254, 384, 1);
  EXPECT_TRUE(contents(workPath("cli.pdf")).startsWith("%PDF"));

  ASSERT_TRUE(form->saveDiagram("Image2", workPath("window-load.png")));
  ASSERT_TRUE(form->saveDiagram("Image3", workPath("window-moment.svg")));
  // The PNG is compared by pixels, the SVG below byte by byte.
  EXPECT_TRUE(rgb(QImage(workPath("window-load.png"))) == rgb(load));
  EXPECT_EQ(contents(workPath("window-moment.svg")), contents(workPath("moment.svg")));
}

TEST_F(WindowTest, SavedSvgHoldsTheLinesAndLabelsOfTheDrawing) {
  start();
  calculate();
  ASSERT_TRUE(messages().isEmpty());

  struct Case {
    const char* image;
    Diagram which;
  };
  for (const Case& c : {Case{"Image2", Diagram::Load}, Case{"Image3", Diagram::Moment}}) {
    SCOPED_TRACE(c.image);
    RecordingCanvas rec(exportedDiagramWidth(c.which), kDiagramHeight);
    // Draws the window's model on a recorder of the exported size; what it notes is the expected
    // content of the SVG.
    drawExportedDiagram(form->model(), c.which, rec);
    const QString file = workPath(c.image) + ".svg";
    ASSERT_TRUE(form->saveDiagram(c.image, file));
    const QString svg = QString::fromUtf8(contents(file));

    // Lines: the same strokes in order, each end within the pixel it ends on.
    std::vector<RecordingCanvas::Op> lines;
    // Strokes of zero length leave no line in the SVG, so they are dropped to keep the two
    // sequences in step.
    for (const auto& op : rec.of(RecordingCanvas::Kind::Line))
      if (op.x1 != op.x2 || op.y1 != op.y2) lines.push_back(op);
    // The pattern itself contains )" several times, which would end a plain raw string; the
    // delimiter re prevents that.
    QRegularExpression lineRe(
        R"re(<line x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)" stroke="#([0-9a-f]{6})")re");
    std::size_t i = 0;
    for (auto it = lineRe.globalMatch(svg); it.hasNext(); ++i) {
      const auto m = it.next();
      // Stops before an SVG with too many lines reads past the recorded ones; the count after the
      // loop catches one with too few.
      ASSERT_LT(i, lines.size());
      const auto& op = lines[i];
      EXPECT_LE(std::abs(m.captured(1).toDouble() - op.x1), 1.0) << "line " << i;
      EXPECT_LE(std::abs(m.captured(2).toDouble() - op.y1), 1.0) << "line " << i;
      EXPECT_LE(std::abs(m.captured(3).toDouble() - op.x2), 1.0) << "line " << i;
      EXPECT_LE(std::abs(m.captured(4).toDouble() - op.y2), 1.0) << "line " << i;
      // Packs the pen as 0xRRGGBB to match the hex digits: red 255, 0, 0 becomes ff0000.
      EXPECT_EQ(m.captured(5).toUInt(nullptr, 16), static_cast<unsigned>(op.pen.r << 16 | op.pen.g << 8 | op.pen.b));
    }
    EXPECT_EQ(i, lines.size());

    // Labels: the same texts at the same left edge, the baseline within the
    // line below the top.
    const auto texts = rec.of(RecordingCanvas::Kind::Text);
    QRegularExpression textRe(R"re(<text x="([-\d.]+)" y="([-\d.]+)">([^<]*)</text>)re");
    std::size_t j = 0;
    for (auto it = textRe.globalMatch(svg); it.hasNext(); ++j) {
      const auto m = it.next();
      ASSERT_LT(j, texts.size());
      EXPECT_EQ(m.captured(3).toStdString(), texts[j].text);
      EXPECT_EQ(m.captured(1).toDouble(), texts[j].x1);
      const double baseline = m.captured(2).toDouble();
      // The recorder keeps the top of the text, SVG the baseline. A label recorded at y = 100 may
      // have its baseline above 100 and up to 114.
      EXPECT_TRUE(baseline > texts[j].y1 && baseline <= texts[j].y1 + 14) << texts[j].text;
    }
    EXPECT_EQ(j, texts.size());
    // Keeps the comparison from passing on two nearly empty drawings.
    EXPECT_GE(texts.size(), 5u);
  }

  // Only the two formats the menu offers.
  EXPECT_FALSE(form->saveDiagram("Image2", workPath("load.bmp")));
  // The refusal is shown to the user, once.
  EXPECT_EQ(messages().size(), 1);
}

// The book of a project: the summary of every wall and storey and the contents first, then each
// wall's pages under its name, numbered through the whole book, the contents pointing at them.
TEST_F(WindowTest, CalculationBookOfAProjectListsEveryWallAndPointsAtItsPages) {
  const Project project = loadProjectWalls(TERVALIN_SOURCE_DIR "/examples/basement-three-walls.twall");
  CalcOptions options;
  options.barTable =
      std::make_shared<const std::vector<std::string>>(loadRebarTable(TERVALIN_SOURCE_DIR "/data/rebar_data.dat"));
  options.codeCheck = true;
  std::vector<CalcResult> results;
  for (const ProjectWall& w : project.walls)
    results.push_back(::calculate(w.inputs, options));
  // The book holds pointers into results, so that vector must be complete first: a later push_back
  // could move its elements and leave the pointers dangling.
  std::vector<BookWall> book;
  for (std::size_t i = 0; i < results.size(); ++i)
    book.push_back({project.walls[i].name, &results[i]});
  const QString pdf = workPath("book.pdf");
  writeProjectBook(pdf.toStdString(), book, "basement-three-walls.twall");
  ASSERT_TRUE(contents(pdf).startsWith("%PDF"));

  if (!have("pdfinfo") || !have("pdftotext")) GTEST_SKIP() << "pdfinfo/pdftotext (poppler-utils) not installed";
  const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(output("pdfinfo", {pdf})).captured(1).toInt();
  auto page = [&](int n) {
    return squeezed(output("pdftotext", {"-f", QString::number(n), "-l", QString::number(n), pdf, "-"}));
  };
  // Squeezing runs the cells of a table row together, so the last text below is one whole summary
  // row: wall, storey, thickness and the bars.
  const QString first = page(1);
  for (const char* s :
       {"项目汇总", "目录", "示例地下室", "原方法验算", "现行规范", "控制比值", "WQ2地下室二层400d16@150d14@200"})
    EXPECT_TRUE(first.contains(QString::fromUtf8(s))) << s << "\n" << first.toStdString();
  // The first page holds the summary and contents, so the first wall must start after it and each
  // further wall after the one before.
  int previous = 1;
  for (const ProjectWall& w : project.walls) {
    // Matches a contents entry, the wall's name, any number of leader dots and the page number,
    // which is captured.
    const auto m =
        QRegularExpression(QStringLiteral("墙%1…*第(\\d+)页").arg(QString::fromStdString(w.name))).match(first);
    ASSERT_TRUE(m.hasMatch()) << w.name;
    const int at = m.captured(1).toInt();
    EXPECT_GT(at, previous);
    const QString start = page(at);
    EXPECT_TRUE(start.startsWith(QStringLiteral("墙") + QString::fromStdString(w.name)))
        << start.left(40).toStdString();
    // page(at) counts physical pages, so this shows that the contents, the printed number and the
    // real position agree.
    EXPECT_TRUE(start.contains(QStringLiteral("第%1页/共%2页").arg(at).arg(pages)));
    previous = at;
  }
  // Every report line of the last wall is in the book.
  const QString text = squeezed(output("pdftotext", {pdf, "-"}));
  // The last wall is the one that would be missing if the book were cut short.
  for (const std::string& line : results.back().report) {
    if (!QString::fromStdString(line).trimmed().isEmpty()) {
      EXPECT_TRUE(text.contains(squeezed(QString::fromStdString(line)))) << line;
    }
  }
}
