// 文件 → 导出: the files engineers hand on (Word calculation book, Excel workbook, DXF section).
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "app/calculate.h"
#include "base/platform.h"
#include "gui/tform302.h"
#include "gui/tform302_walls.h"
#include "handoff/docx_book.h"
#include "handoff/dxf_section.h"
#include "handoff/xlsx_book.h"
#include "paint/diagram_image.h"
#include "paint/qt_text.h"
#include "report/diagrams.h"

namespace {

// Exports stored calculation results as a Word, Excel or DXF file. A menu action runs
// handOffAction, which settles the file name and passes it to exportHandOff. That method refuses
// stale results, copies each wall's result with the current title block in it, and gives the
// copies to the writer for the chosen format. The stored results themselves stay unchanged.
std::string toStd(const QString& s) { return s.toUtf8().toStdString(); }

struct HandOffKind {
  const char* caption;
  const char* suffix;
  const char* filter;
  const char* suggested;
};

// The default branch serves Dxf, so a new HandOff value would get the DXF caption and suffix until
// it has its own case.
HandOffKind kindOf(TForm302::HandOff kind) {
  switch (kind) {
  case TForm302::HandOff::Docx:
    return {"导出 Word 计算书", "docx", "Word 文档 (*.docx)", "计算书"};
  case TForm302::HandOff::Xlsx:
    return {"导出 Excel", "xlsx", "Excel 工作簿 (*.xlsx)", "计算结果"};
  default:
    return {"导出 DXF 配筋图", "dxf", "DXF 图形 (*.dxf)", "配筋图"};
  }
}

// The pixel size is worked out with the same scale as the PNG bytes; change one without the other
// and the stated width and height no longer match the image.
BookPicture picture(const DesignModel& model, Diagram which) {
  const QSize size = diagramSize(which, true) * kPngExportScale;
  return {diagramPngBytes(model, which, kPngExportScale), size.width(), size.height()};
}

} // namespace

void TForm302::buildExportMenu(QMenu* fileMenu) {
  exportMenu_ = fileMenu->addMenu(QStringLiteral("导出(&T)"));
  exportMenu_->setObjectName("Menu_Export");
  // Paired by index with the labels below, so both arrays must keep the same order and length.
  const std::pair<HandOff, const char*> items[] = {
      {HandOff::Docx, "Action_ExportDocx"}, {HandOff::Xlsx, "Action_ExportXlsx"}, {HandOff::Dxf, "Action_ExportDxf"}};
  const char* const labels[] = {"Word 计算书(&W)…", "Excel(&E)…", "DXF 配筋图(&D)…"};
  for (std::size_t i = 0; i < std::size(items); ++i) {
    const HandOff kind = items[i].first;
    // The kind is captured by value because the loop variable is gone by the time the action
    // fires.
    QAction* a = exportMenu_->addAction(QString::fromUtf8(labels[i]), this, [this, kind] { handOffAction(kind); });
    a->setObjectName(items[i].second);
  }
  exportMenu_->menuAction()->setEnabled(false); // until a calculation runs to the end
}

bool TForm302::exportHandOff(HandOff kind, const QString& file) {
  const bool many = walls_->list.size() > 1;
  // With several walls each one must be fresh; a single wall needs a result that still matches the
  // screen. A single wall never calculated returns false without a message.
  if (many ? !allWallsFresh() : !lastCalc_ || resultsStale()) {
    if (many || lastCalc_) showError(QStringLiteral("输入已修改，计算结果与输入不符。请重新计算后再导出。"));
    return false;
  }
  try {
    // The project's file name goes into the export only while the inputs equal the saved ones;
    // otherwise it is left blank.
    const std::string project =
        projectPath_.isEmpty() || inputsModified() ? std::string() : toStd(QFileInfo(projectPath_).fileName());
    const std::filesystem::path path = platform::pathFromUtf8(toStd(file));
    // Every wall of the project (the one on show alone in a project of one), each with the title
    // block as it is now: it describes the book, not the calculation.
    std::vector<std::pair<std::string, CalcResult>> walls;
    for (std::size_t w = 0; w < walls_->list.size(); ++w) {
      if (!many && w != walls_->current) continue;
      // Both dereferences rely on the freshness test above, which fails when a result is missing.
      // The wall on show is taken from the window, the others from the list.
      CalcResult calc = w == walls_->current ? *lastCalc_ : *walls_->list[w].lastCalc;
      for (std::size_t i = 0; i < kTitleEdits.size(); ++i)
        calc.inputs.*kTitleEdits[i] = sheetTitleBlock()[i];
      walls.emplace_back(walls_->list[w].name, std::move(calc));
    }
    switch (kind) {
    case HandOff::Docx: {
      // The entries point into the walls vector, which is complete by now and outlives the write;
      // adding to it after this point could leave the pointers dangling.
      std::vector<DocxWall> book;
      for (const auto& [name, calc] : walls)
        book.push_back({name, &calc, {picture(calc.model, Diagram::Load), picture(calc.model, Diagram::Moment)}});
      writeCalcBook(path, book, project);
      break;
    }
    case HandOff::Xlsx: {
      // The first wall alone decides this flag for the whole workbook.
      ResultWorkbook book(walls.front().second.check.has_value());
      for (const auto& [name, calc] : walls)
        book.add(project, many ? name : std::string(), calc);
      // A project of one wall gets the extra wall tables and an empty wall name; with several
      // walls each is added under its own name.
      if (!many) book.addWallTables(walls.front().second);
      book.write(path);
      break;
    }
    case HandOff::Dxf: {
      std::vector<DxfWall> drawing;
      for (const auto& [name, calc] : walls)
        drawing.push_back({many ? name : std::string(), &calc});
      writeWallSection(path, drawing);
      break;
    }
    }
  } catch (const std::exception& e) {
    showError(QStringLiteral("无法导出 %1:\n%2").arg(QDir::toNativeSeparators(file), fromStd(e.what())));
    return false;
  }
  return true;
}

void TForm302::handOffAction(HandOff kind) {
  if (!freshForExport()) return;
  const HandOffKind k = kindOf(kind);
  const QString suffix = QString::fromUtf8(k.suffix);
  // Modified inputs are treated like an unsaved project, so the suggestion falls back to the
  // generic name. Otherwise the export is suggested beside the project: completeBaseName cuts at
  // the last dot, so a.v2.twall suggests a.v2.docx.
  const QFileInfo project(inputsModified() ? QString() : projectPath_);
  const QString suggested = project.fileName().isEmpty()
                                ? QString::fromUtf8(k.suggested) + "." + suffix
                                : project.dir().filePath(project.completeBaseName() + "." + suffix);
  QString file = askSaveFileName(QString::fromUtf8(k.caption), suggested, QString::fromUtf8(k.filter));
  if (file.isEmpty()) return;
  // Typing "book" gives book.docx, while a name that already has a suffix is kept as typed.
  if (QFileInfo(file).suffix().isEmpty()) file += "." + suffix;
  exportHandOff(kind, file);
}
