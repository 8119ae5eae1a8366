// The building's walls in one window: the wall choice in the menu bar, the 墙 menu, and each
// wall's inputs and results kept while another is shown.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QStatusBar>
#include <algorithm>

#include "app/calculate.h"
#include "base/platform.h"
#include "gui/tform302.h"
#include "gui/tform302_walls.h"
#include "paint/calc_sheet.h"
#include "paint/qt_text.h"
#include <QDir>
#include <QFileInfo>

namespace {} // namespace

// Keeps several walls in one window by swapping one set of controls between them. The wall on show
// lives in the controls and window members, so its list entry may be out of date until stashWall
// copies it back; restoreWall does the reverse. Code that changes `current` stashes first, moves
// the index, then restores, except after a deletion. The list must hold at least one wall, as
// `current` always indexes it. calculateAll fills in the results, and the exports take them after
// allWallsFresh has agreed.
void TForm302::buildWallMenu() {
  walls_ = std::make_unique<WallSet>();
  // The list and the saved project start with the same single wall, so a new window doesn't count
  // as modified.
  walls_->list.push_back(WallView{defaultWallName(0), WindowInputs{}, {}, {}, {}, {}, {}, {}});
  walls_->saved = Project{{{defaultWallName(0), WindowInputs{}}}};
  // Cancelling and entering nothing both come back as an empty string, which renameWall takes as
  // no change.
  askText = [this](const QString& title, const QString& label, const QString& text) {
    bool ok = false;
    const QString t = QInputDialog::getText(this, title, label, QLineEdit::Normal, text, &ok);
    return ok ? t : QString();
  };
  // The Yes button is captioned as a deletion, so this question suits deletions alone. No is the
  // default, so pressing Enter straight away deletes nothing.
  askYesNo = [this](const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tervalin"), text, QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("删除"));
    box.button(QMessageBox::No)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  };

  QMenu* menu = menuBar()->addMenu(QStringLiteral("墙(&W)"));
  menu->setObjectName("Menu_Walls");
  menu->addAction(QStringLiteral("新增(&N)"), this, &TForm302::addWall)->setObjectName("Action_AddWall");
  menu->addAction(QStringLiteral("复制(&C)"), this, &TForm302::copyWall)->setObjectName("Action_CopyWall");
  menu->addAction(QStringLiteral("重命名(&R)…"), this, &TForm302::renameWall)->setObjectName("Action_RenameWall");
  menu->addAction(QStringLiteral("删除(&D)…"), this, &TForm302::deleteWall)->setObjectName("Action_DeleteWall");
  menu->addSeparator();
  QAction* all = menu->addAction(QStringLiteral("全部计算(&A)"), this, &TForm302::calculateAll);
  all->setObjectName("Action_CalculateAll");
  all->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));

  // The wall on show, in the menu bar's corner: the window's layout below stays as it is.
  auto* corner = new QWidget(this);
  auto* row = new QHBoxLayout(corner);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(4);
  auto* label = new QLabel(QStringLiteral("名称:"), corner);
  walls_->combo = new QComboBox(corner);
  walls_->combo->setObjectName("WallCombo");
  walls_->combo->setMinimumWidth(90);
  // No taller than the menus beside it, so the window's fixed layout keeps its height.
  walls_->combo->setFixedHeight(std::max(16, menuBar()->fontMetrics().height() + 4));
  walls_->combo->setToolTip(QStringLiteral("项目中的墙（墙菜单：新增、复制、重命名、删除、全部计算）"));
  label->setBuddy(walls_->combo);
  row->addWidget(label);
  row->addWidget(walls_->combo);
  menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
  // activated fires on the user's choice, not on changes made by code, so refilling the list
  // doesn't switch walls. It also fires when the same wall is picked again, which switchWall
  // handles.
  connect(walls_->combo, &QComboBox::activated, this, &TForm302::switchWall);
  updateWallCombo();

  walls_->verdict = new QLabel(statusBar());
  walls_->verdict->setObjectName("StatusBar1_Walls");
  walls_->verdict->hide();
  statusBar()->addPermanentWidget(walls_->verdict);
}

void TForm302::updateWallCombo() {
  // Clearing and refilling changes the combo's index several times; blocking its signals hides
  // these passing states from listeners.
  const QSignalBlocker block(walls_->combo);
  walls_->combo->clear();
  for (const WallView& w : walls_->list)
    walls_->combo->addItem(fromStd(w.name));
  walls_->combo->setCurrentIndex(static_cast<int>(walls_->current));
}

QStringList TForm302::wallNames() const {
  QStringList names;
  for (const WallView& w : walls_->list)
    names << fromStd(w.name);
  return names;
}

int TForm302::currentWall() const { return static_cast<int>(walls_->current); }

// The wall on show as the controls and the window hold it, into its place in the list.
void TForm302::stashWall() {
  // `current` must still name the wall on show here; once the index has moved, this would
  // overwrite another wall's entry.
  WallView& w = walls_->list[walls_->current];
  w.inputs = readInputs();
  w.lastCalc = lastCalc_;
  w.shown = shown_;
  w.loadFrom = loadFrom_;
  w.momentFrom = momentFrom_;
  w.memoFrom = memoFrom_;
  w.memo = Memo1->toPlainText();
}

// The wall at `current` onto the controls, with what was last calculated for it.
void TForm302::restoreWall() {
  // Works from a copy, so nothing that runs while the controls are being filled can alter what is
  // put back.
  const WallView w = walls_->list[walls_->current];
  // The old results are dropped before the inputs are written, so a change handler running
  // meanwhile cannot compare the new wall's inputs with the previous wall's results.
  lastCalc_ = shown_ = loadFrom_ = momentFrom_ = memoFrom_ = nullptr;
  clearFieldMark();
  writeInputs(w.inputs);
  lastCalc_ = w.lastCalc;
  shown_ = w.shown;
  loadFrom_ = w.loadFrom;
  momentFrom_ = w.momentFrom;
  memoFrom_ = w.memoFrom;
  Memo1->setPlainText(w.memo);
  showPictures();
  showCheckOf(lastCalc_.get());
  updateWallCombo();
  // Comes last because it compares the restored results and memo with the restored inputs to set
  // the greying, the banner and the menu states.
  inputsChanged();
}

void TForm302::switchWall(int index) {
  // An index out of range, or the wall already on show, just brings the combo back in line; the
  // controls and results stay untouched.
  if (index < 0 || static_cast<std::size_t>(index) >= walls_->list.size() ||
      static_cast<std::size_t>(index) == walls_->current) {
    updateWallCombo();
    return;
  }
  stashWall();
  walls_->current = static_cast<std::size_t>(index);
  restoreWall();
}

// What is on show stays with the first wall, greyed as results of other inputs.
void TForm302::resetWalls(const Project& project) {
  // Gathers the window's current results and memo into one entry, which is copied before the list
  // is cleared and then given to the new first wall.
  stashWall();
  WallView shown = walls_->list[walls_->current];
  walls_->list.clear();
  for (const ProjectWall& w : project.walls)
    walls_->list.push_back(WallView{w.name, w.inputs, {}, {}, {}, {}, {}, {}});
  // The project must contain at least one wall, since front() of an empty list is undefined.
  WallView& first = walls_->list.front();
  first.lastCalc = shown.lastCalc;
  first.shown = shown.shown;
  first.loadFrom = shown.loadFrom;
  first.momentFrom = shown.momentFrom;
  first.memoFrom = shown.memoFrom;
  first.memo = shown.memo;
  walls_->current = 0;
  // Sets the baseline inputsModified compares with. It has to be in place before restoreWall,
  // which refreshes the title and its modified mark.
  walls_->saved = project;
  walls_->verdict->hide();
  restoreWall();
}

Project TForm302::currentProject() const {
  Project p;
  for (std::size_t i = 0; i < walls_->list.size(); ++i) {
    // The wall on show is read from the controls because its list entry may be older; this method
    // is const and does not stash.
    WindowInputs in = i == walls_->current ? readInputs() : walls_->list[i].inputs;
    // One title block for the project: the window's.
    const WindowInputs now = readInputs();
    for (auto member : kTitleEdits)
      in.*member = now.*member;
    p.walls.push_back({walls_->list[i].name, std::move(in)});
  }
  return p;
}

bool TForm302::addWall() {
  // Saves the wall on show before the index moves to the new one; without it the latest edits
  // would be lost.
  stashWall();
  Project names = currentProject();
  WindowInputs fresh;
  const WindowInputs now = readInputs();
  // The title block belongs to the whole project, so it carries over while the other inputs start
  // at their defaults.
  for (auto member : kTitleEdits)
    fresh.*member = now.*member;
  walls_->list.push_back(WallView{freeWallName(names), fresh, {}, {}, {}, {}, {}, {}});
  walls_->current = walls_->list.size() - 1;
  restoreWall();
  return true;
}

bool TForm302::copyWall() {
  // Brings the list entry up to date, so the copy includes edits not yet stashed. The results are
  // shared pointers to const data: both walls can refer to them, and they stay valid for the copy
  // because its inputs are the same.
  stashWall();
  WallView copy = walls_->list[walls_->current];
  // The name is chosen before the copy joins the list, so the copy's inherited name isn't there
  // twice.
  copy.name = freeWallName(currentProject());
  walls_->list.push_back(std::move(copy));
  walls_->current = walls_->list.size() - 1;
  restoreWall();
  return true;
}

bool TForm302::renameWall() {
  WallView& w = walls_->list[walls_->current];
  const QString typed =
      askText(QStringLiteral("重命名"), QStringLiteral("墙的名称（如 WQ1、外墙A）:"), fromStd(w.name)).trimmed();
  if (typed.isEmpty()) return false;
  const std::string name = typed.toUtf8().toStdString();
  for (std::size_t i = 0; i < walls_->list.size(); ++i) {
    // Compares the trimmed UTF-8 text exactly, so WQ1 and wq1 count as different names. The wall's
    // own entry is skipped, so confirming its present name is accepted.
    if (i != walls_->current && walls_->list[i].name == name) {
      showError(QStringLiteral("项目中已有名为“%1”的墙：每面墙的名称应唯一。").arg(typed));
      return false;
    }
  }
  w.name = name;
  updateWallCombo();
  // A name is part of the saved project, so the modified mark must be refreshed even though the
  // results are unaffected.
  inputsChanged();
  return true;
}

bool TForm302::deleteWall() {
  // Keeps the rule that the list is never empty.
  if (walls_->list.size() < 2) {
    showError(QStringLiteral("项目中只有这一面墙，不能删除。"));
    return false;
  }
  const QString name = fromStd(walls_->list[walls_->current].name);
  if (!askYesNo(QStringLiteral("删除墙“%1”？它的输入和计算结果都将丢失。").arg(name))) return false;
  walls_->list.erase(walls_->list.begin() + static_cast<std::ptrdiff_t>(walls_->current));
  // The next wall moves into the freed place; after the last one is deleted the index steps back.
  // With three walls and index 2 deleted, min(2, 1) gives 1.
  walls_->current = std::min(walls_->current, walls_->list.size() - 1);
  // No stash here: the window still holds the deleted wall, and stashing would write it over the
  // neighbour that took its place.
  restoreWall();
  return true;
}

// Every wall in turn, as 计算 would; the wall on show last, so its messages and marks are the
// ones left standing. One message at the end names the walls that stopped.
void TForm302::calculateAll() {
  // Makes the list entries current before the loop reads them; the wall on show is left out of the
  // loop and read from the controls at the end.
  stashWall();
  const std::size_t n = walls_->list.size();
  QProgressDialog progress(QStringLiteral("全部计算…"), QStringLiteral("取消"), 0, static_cast<int>(n), this);
  progress.setObjectName("ProgressCalculateAll");
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  CalcOptions options;
  options.barTable = barTable_;
  options.exchangeDir = exchangeDir_;
  options.codeCheck = true;
  QStringList stopped;
  int classicFails = 0, codeFails = 0;
  // Counts walls dealt with, including those passed over for lack of a bar table; it drives the
  // progress bar and the number reported after a cancel.
  std::size_t done = 0;
  // A wall fails the classic method if its calculation stopped or a report line carries ★★★. It
  // fails the code check if there is no check or the check has failures. One wall can add to both
  // counts, so the two figures are not a split of the total.
  auto count = [&](const CalcResult& r, const std::string& name) {
    if (!r.ok()) stopped << QStringLiteral("墙 %1：%2").arg(fromStd(name), fromStd(r.error->message));
    bool classic = !r.ok();
    for (const std::string& l : r.report)
      classic = classic || l.find("★★★") != std::string::npos;
    classicFails += classic ? 1 : 0;
    codeFails += !r.check || r.check->failures() > 0 ? 1 : 0;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (i == walls_->current) continue;
    // On a modal progress dialog setValue also processes events, which lets a click on cancel be
    // noticed by the test that follows.
    progress.setValue(static_cast<int>(done));
    if (progress.wasCanceled()) break;
    WallView& w = walls_->list[i];
    // Automatic bars (ComboBox4 at 0) cannot be chosen without the table, so the wall is reported
    // and keeps its earlier results.
    if (!barTable_ && w.inputs.ComboBox4 == 0) {
      stopped << QStringLiteral("墙 %1：自动配筋需要钢筋表 rebar_data.dat").arg(fromStd(w.name));
      ++done;
      continue;
    }
    auto r = std::make_shared<const CalcResult>(calculate(w.inputs, options));
    // Bars chosen by the calculation are copied into the wall's inputs. allWallsFresh compares
    // these exactly, so without this step an automatic wall would look stale at once.
    if (r->barsWritten) w.inputs = r->inputs;
    // Each view is replaced only if this run got far enough to produce it. An earlier memo or
    // diagram otherwise stays, along with the result it came from, so it can be recognised as
    // stale.
    if (r->reportStarted()) {
      w.memo = memoText(*r);
      w.memoFrom = r;
    }
    w.shown = r;
    if (r->hasLoadDiagram()) w.loadFrom = r;
    if (r->hasMomentDiagram()) w.momentFrom = r;
    // Set only for a calculation that finished, so a stopped one also blocks the export of all
    // walls.
    w.lastCalc = r->ok() ? r : nullptr;
    count(*r, w.name);
    ++done;
  }
  // Read before the final setValue, because reaching the maximum resets the dialog and clears its
  // cancelled flag.
  const bool cancelled = progress.wasCanceled();
  if (!cancelled) {
    progress.setValue(static_cast<int>(done));
    const WindowInputs in = readInputs();
    if (!barTable_ && in.ComboBox4 == 0) {
      stopped << QStringLiteral("墙 %1：自动配筋需要钢筋表 rebar_data.dat")
                     .arg(fromStd(walls_->list[walls_->current].name));
    } else {
      const auto r = std::make_shared<const CalcResult>(calculate(in, options));
      showCalculation(r, false);
      count(*r, walls_->list[walls_->current].name);
    }
    ++done;
  }
  progress.setValue(static_cast<int>(n));
  // Cancelling after two of five walls leaves done at 2, so the text reports three not calculated,
  // the wall on show among them.
  walls_->verdict->setText(QStringLiteral("%1 面墙：原方法 %2 面不满足，现行规范 %3 面不满足%4")
                               .arg(n)
                               .arg(classicFails)
                               .arg(codeFails)
                               .arg(cancelled ? QStringLiteral("（已取消，%1 面未计算）").arg(n - done) : QString()));
  walls_->verdict->setStyleSheet(classicFails + codeFails == 0 ? QStringLiteral("color: #006400;")
                                                               : QStringLiteral("color: #c00000;"));
  walls_->verdict->show();
  if (!stopped.isEmpty()) showError(QStringLiteral("以下墙的计算未完成：\n") + stopped.join('\n'));
}

bool TForm302::allWallsFresh() {
  // Also ensures that the list entry of the wall on show holds its latest result, which
  // exportCalcBook reads straight from the list.
  stashWall();
  for (std::size_t i = 0; i < walls_->list.size(); ++i) {
    const WallView& w = walls_->list[i];
    if (i == walls_->current) {
      if (resultsStale()) return false;
      continue;
    }
    if (!w.lastCalc) return false;
    WindowInputs now = w.inputs;
    // Title fields are taken from the result before comparing, so editing the title block doesn't
    // make a wall stale. Every other input must match exactly.
    for (auto member : kTitleEdits)
      now.*member = w.lastCalc->inputs.*member;
    if (!(now == w.lastCalc->inputs)) return false;
  }
  return true;
}

bool TForm302::exportCalcBook(const QString& file) {
  // Passing this test guarantees that each wall has a result, so lastCalc can be dereferenced
  // below.
  if (!allWallsFresh()) {
    showError(QStringLiteral("有墙的输入已修改或尚未计算，计算结果与输入不符。请全部计算后再导出。"));
    return false;
  }
  try {
    const std::string project = projectPath_.isEmpty() || inputsModified()
                                    ? std::string()
                                    : QFileInfo(projectPath_).fileName().toUtf8().toStdString();
    // The title block as it is now: it describes the book, not the calculations.
    const auto title = sheetTitleBlock();
    std::vector<CalcResult> results;
    results.reserve(walls_->list.size());
    for (const WallView& w : walls_->list) {
      // Works on a copy, so the current title block goes into the book without altering the stored
      // result.
      CalcResult r = *w.lastCalc;
      for (std::size_t i = 0; i < kTitleEdits.size(); ++i)
        r.inputs.*kTitleEdits[i] = title[i];
      results.push_back(std::move(r));
    }
    // Pointers into results are taken in a separate loop, once the vector has its final size.
    // Results must stay alive and unchanged until the book is written.
    std::vector<BookWall> book;
    for (std::size_t i = 0; i < results.size(); ++i)
      book.push_back({walls_->list[i].name, &results[i]});
    writeProjectBook(platform::pathFromUtf8(file.toUtf8().toStdString()), book, project);
  } catch (const std::exception& e) {
    // Writer failures arrive as exceptions and end in one message naming the file; the caller just
    // gets false.
    showError(QStringLiteral("无法导出 %1:\n%2").arg(QDir::toNativeSeparators(file), fromStd(e.what())));
    return false;
  }
  return true;
}
