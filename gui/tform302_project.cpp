// The window's project file life: title, modified mark, questions before unsaved inputs are
// lost, recent files, and whether the shown results still belong to the inputs.
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>

#include "app/calculate.h"
#include "gui/code_check_dialog.h"
#include "gui/tform302.h"
#include "gui/tform302_walls.h"
#include "gui/thickness_study_dialog.h"

namespace {

const QString kCaption = QStringLiteral("地下室侧壁计算(KAVELOX)版本:2020-04-19");
const QString kProjectFilter = QStringLiteral("Tervalin 项目 (*.twall)");
constexpr int kRecentCount = 8;

// In automatic mode the bar edits are results, so they make no difference to the project.
bool sameProject(WindowInputs a, const WindowInputs& b) {
  if (a.ComboBox4 == 0 && b.ComboBox4 == 0) {
    for (std::size_t i = 0; i < kOuterBarEdits.size(); ++i) {
      a.*kOuterBarEdits[i] = b.*kOuterBarEdits[i];
      a.*kInnerBarEdits[i] = b.*kInnerBarEdits[i];
    }
  }
  return a == b;
}

QSettings settings() {
  return QSettings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/tervalin.ini",
                   QSettings::IniFormat);
}

} // namespace

// The title block describes the sheet, and automatic bars are what a calculation wrote back:
// neither makes a result belong to other inputs.
bool TForm302::belongsToScreen(const WindowInputs& from) const {
  WindowInputs now = readInputs();
  for (auto member : kTitleEdits)
    now.*member = from.*member;
  return sameProject(now, from);
}

bool TForm302::resultsStale() const { return !lastCalc_ || !belongsToScreen(lastCalc_->inputs); }

// Every wall counts, the ones not on show too.
bool TForm302::inputsModified() const {
  const Project now = currentProject();
  const Project& saved = walls_->saved;
  if (now.walls.size() != saved.walls.size()) return true;
  for (std::size_t i = 0; i < now.walls.size(); ++i) {
    if (now.walls[i].name != saved.walls[i].name || !sameProject(now.walls[i].inputs, saved.walls[i].inputs))
      return true;
  }
  return false;
}

// Every view of a result asks belongsToScreen about the inputs it came from, here and nowhere
// else; a view of other inputs greys or clears with the same words.
void TForm302::inputsChanged() {
  clearFieldMark();
  auto stale = [this](const std::shared_ptr<const CalcResult>& from) {
    return from != nullptr && !belongsToScreen(from->inputs);
  };
  const bool memoStale = stale(memoFrom_) || (!memoFrom_ && !Memo1->document()->isEmpty());
  const bool loadStale = stale(loadFrom_), momentStale = stale(momentFrom_);
  staleBanner_->setVisible(memoStale || loadStale || momentStale);
  QPalette memo = Memo1->palette();
  memo.setColor(QPalette::Text, memoStale ? QColor(0x90, 0x90, 0x90) : palette().color(QPalette::Text));
  Memo1->setPalette(memo);
  Image2->setEnabled(!loadStale);
  Image3->setEnabled(!momentStale);
  exportPdf_->setEnabled(lastCalc_ != nullptr); // stale: the action recalculates first
  if (exportMenu_) exportMenu_->menuAction()->setEnabled(lastCalc_ != nullptr);
  saveLoad_->setEnabled(loadFrom_ != nullptr && !loadStale);
  saveMoment_->setEnabled(momentFrom_ != nullptr && !momentStale);
  showStatus(!shown_ || !stale(shown_));
  // The count of 全部计算 holds for the walls as they were then.
  if (!shown_ || stale(shown_)) walls_->verdict->hide();
  codeCheck_->setStale(stale(lastCalc_));
  if (study_) study_->followInputs();
  updateUndoDesign();
  updateTitle();
}

void TForm302::updateTitle() {
  const QString name = projectPath_.isEmpty() ? QString() : QFileInfo(projectPath_).fileName();
  setWindowTitle(name.isEmpty() ? kCaption + QStringLiteral("[*]") : name + QStringLiteral("[*] - ") + kCaption);
  setWindowModified(inputsModified());
}

bool TForm302::maybeSave() {
  if (!inputsModified()) return true;
  const QString name = projectPath_.isEmpty() ? QStringLiteral("未保存的输入") : QFileInfo(projectPath_).fileName();
  switch (askUnsaved(QStringLiteral("“%1”的输入已修改。是否保存？").arg(name))) {
  case QMessageBox::Save:
    return saveAction();
  case QMessageBox::Discard:
    return true;
  default:
    return false;
  }
}

void TForm302::closeEvent(QCloseEvent* event) {
  if (maybeSave())
    event->accept();
  else
    event->ignore();
}

bool TForm302::openAction() {
  if (!maybeSave()) return false;
  const QString dir = projectPath_.isEmpty() ? QString() : QFileInfo(projectPath_).absolutePath();
  const QString file = askOpenFileName(QStringLiteral("打开"), dir, kProjectFilter);
  return !file.isEmpty() && openProjectFile(file);
}

bool TForm302::newAction() {
  if (!maybeSave()) return false;
  projectPath_.clear();
  resetWalls(Project{{{defaultWallName(0), WindowInputs{}}}});
  return true;
}

bool TForm302::saveAction() { return projectPath_.isEmpty() ? saveAsAction() : saveProjectFile(projectPath_); }

bool TForm302::saveAsAction() {
  const QString suggested = projectPath_.isEmpty() ? QStringLiteral("侧壁.twall") : projectPath_;
  QString file = askSaveFileName(QStringLiteral("另存为"), suggested, kProjectFilter);
  if (file.isEmpty()) return false;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".twall");
  return saveProjectFile(file);
}

void TForm302::rememberRecent(const QString& file) {
  QSettings s = settings();
  QStringList recent = s.value("recentFiles").toStringList();
  const QString full = QFileInfo(file).absoluteFilePath();
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > kRecentCount)
    recent.removeLast();
  s.setValue("recentFiles", recent);
}

QStringList TForm302::recentFiles() const { return settings().value("recentFiles").toStringList(); }

void TForm302::fillRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = recentFiles();
  for (qsizetype i = 0; i < recent.size(); ++i) {
    const QString file = recent[i];
    const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(file));
    recentMenu_->addAction(text, this, [this, file] {
      if (maybeSave()) openProjectFile(file);
    });
  }
  recentMenu_->setEnabled(true);
  if (recent.isEmpty()) recentMenu_->addAction(QStringLiteral("（无）"))->setEnabled(false);
}

// The 日期 left empty is the day of the export, as its placeholder says.
std::array<std::string, 6> TForm302::sheetTitleBlock() const {
  std::array<std::string, 6> title = titleBlock_;
  if (title[5].empty()) title[5] = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
  return title;
}

void TForm302::titleBlockAction() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("计算书信息"));
  auto* form = new QFormLayout(&dialog);
  std::array<QLineEdit*, 6> edits{};
  for (std::size_t i = 0; i < edits.size(); ++i) {
    edits[i] = new QLineEdit(QString::fromStdString(titleBlock_[i]), &dialog);
    edits[i]->setMinimumWidth(260);
    form->addRow(QString::fromUtf8(kTitleLabels[i]), edits[i]);
  }
  edits[5]->setPlaceholderText(QDate::currentDate().toString("yyyy-MM-dd"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return;
  for (std::size_t i = 0; i < edits.size(); ++i)
    titleBlock_[i] = edits[i]->text().toStdString();
  inputsChanged();
}
