/*
 * Renders diagrams and calculation sheets through Qt and writes them as PNG, PDF and, when
 * TERVALIN_WITH_HANDOFF is defined, DOCX. The export functions first make sure a QGuiApplication
 * exists, since the painting after that depends on it. One entry point takes a single result,
 * another gathers several walls into one book, and a third lets the caller draw on a canvas that
 * becomes a PNG. An ExportRequest selects the outputs: an unset path skips that one.
 */
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "cli/exports.h"
#include "paint/calc_sheet.h"
#include "paint/diagram_image.h"
#include "paint/painter_canvas.h"
#include "report/diagrams.h"
#ifdef TERVALIN_WITH_HANDOFF
#include "handoff/docx_book.h"
#endif

namespace {

// Fonts and painting need an application object; a terminal needs no display.
void ensureGuiApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  // A platform already set in the environment wins. This must precede the constructor below, which
  // reads the variable.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Standard error carries only what the user must read; Qt's notes about the session
  // (no XDG_RUNTIME_DIR on a server, ...) are not that.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
    // Debug, info and warning messages are dropped. Installing the handler before the application
    // is built also filters what Qt logs during startup.
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", msg.toUtf8().constData());
  });
  // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
  // locals would dangle.
  static int argc = 1;
  static char name[] = "tervalin-cli";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process: static Qt objects may still need it while
  // the program exits.
  new QGuiApplication(argc, argv);
}

// At report resolution, the same file the window saves.
void savePng(const std::filesystem::path& file, const DesignModel& model, Diagram which) {
  writePng(diagramImage(model, which, kPngExportScale, Qt::white, true), file);
}

} // namespace

void writeCanvasPng(const std::filesystem::path& file, int width, int height,
                    const std::function<void(Canvas&)>& draw) {
  ensureGuiApplication();
  PainterCanvas canvas(width, height, windowFont(), Qt::white);
  draw(canvas);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The PNG is encoded in memory first, so a failed encoding throws before the target file is
  // touched.
  if (!canvas.image().save(&buffer, "PNG")) throw CalcError("无法生成 PNG 图像 " + platform::pathToUtf8(file));
  writeFileAtomic(file, bytes.toStdString());
}

bool qtExportsAvailable() { return true; }

// Only pdf and docx are considered here, not the PNG paths. The result pointers are borrowed, and
// must not be null for docx, which reads each model.
void writeQtBook(const ExportRequest& req, const std::vector<std::pair<std::string, const CalcResult*>>& walls,
                 const std::string& projectName) {
  if (!req.pdf && !req.docx) return;
  ensureGuiApplication();
  if (req.pdf) {
    std::vector<BookWall> book;
    for (const auto& [name, result] : walls)
      book.push_back({name, result});
    writeProjectBook(*req.pdf, book, projectName);
  }
#ifdef TERVALIN_WITH_HANDOFF
  if (req.docx) {
    std::vector<DocxWall> book;
    for (const auto& [name, result] : walls) {
      auto picture = [&](Diagram which) {
        const QSize size = diagramSize(which, true) * kPngExportScale;
        return BookPicture{diagramPngBytes(result->model, which, kPngExportScale), size.width(), size.height()};
      };
      book.push_back({name, result, {picture(Diagram::Load), picture(Diagram::Moment)}});
    }
    writeCalcBook(*req.docx, book, projectName);
  }
#endif
}

void writeQtExports(const ExportRequest& req, const CalcResult& calc, const std::string& projectName) {
  // Returning here avoids starting Qt for a request that has no use for it.
  if (!req.needsQt()) return;
  ensureGuiApplication();
  if (req.loadPng) savePng(*req.loadPng, calc.model, Diagram::Load);
  if (req.momentPng) savePng(*req.momentPng, calc.model, Diagram::Moment);
  if (req.pdf) writeCalcSheet(*req.pdf, calc, projectName);
#ifdef TERVALIN_WITH_HANDOFF
  if (req.docx) {
    auto picture = [&](Diagram which) {
      const QSize size = diagramSize(which, true) * kPngExportScale;
      return BookPicture{diagramPngBytes(calc.model, which, kPngExportScale), size.width(), size.height()};
    };
    writeCalcBook(*req.docx, calc, projectName, {picture(Diagram::Load), picture(Diagram::Moment)});
  }
#endif
}
