// The 计算 menu: bars that pass every check (配筋设计) with one step of undo, and the
// wall-thickness study (墙厚比选) in its own window.
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "app/thickness_study.h"
#include "app/wall_design.h"
#include "base/calc_error.h"
#include "gui/tform302.h"
#include "gui/thickness_study_dialog.h"
#include "paint/qt_text.h"
#include "runsap/tform400.h"

namespace {

// Texts come out in kBarEdits order, and undoDesignAction writes them back by the same index, so
// the table must hold exactly as many entries as the array, eight.
std::array<std::string, 8> barsOf(const WindowInputs& in) {
  std::array<std::string, 8> bars;
  for (std::size_t i = 0; i < bars.size(); ++i)
    bars[i] = in.*kBarEdits[i];
  return bars;
}

} // namespace

void TForm302::buildDesignMenu() {
  QMenu* menu = menuBar()->addMenu(QStringLiteral("计算(&J)"));
  calcMenu_ = menu;
  QAction* calculate = menu->addAction(QStringLiteral("计算(&C)"), this, &TForm302::Button1Click);
  calculate->setObjectName("Action_Calculate");
  calculate->setShortcut(QKeySequence(Qt::Key_F5));
  menu->addSeparator();
  QAction* design = menu->addAction(QStringLiteral("配筋设计(满足裂缝)(&D)"), this, &TForm302::designBarsAction);
  design->setObjectName("Action_DesignBars");
  design->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  undoDesign_ = menu->addAction(QStringLiteral("撤销配筋设计(&U)"), this, &TForm302::undoDesignAction);
  undoDesign_->setObjectName("Action_UndoDesign");
  undoDesign_->setShortcut(QKeySequence::Undo);
  // There is no design to undo yet; from here on updateUndoDesign switches the action according to
  // barUndo_.
  undoDesign_->setEnabled(false);
  designCurrentCode_ = menu->addAction(QStringLiteral("配筋设计按现行规范(&G)"));
  designCurrentCode_->setObjectName("Action_DesignCurrentCode");
  // Read only when a design starts, so toggling it changes no bars and starts no calculation.
  designCurrentCode_->setCheckable(true);
  menu->addSeparator();
  QAction* study = menu->addAction(QStringLiteral("墙厚比选(&T)…"), this, [this] {
    // Built on first use and then kept. The callbacks read the window at each call, so the study
    // sees the inputs of that moment; without a bar table it gets an empty list.
    if (!study_) {
      study_ = std::make_unique<ThicknessStudyDialog>(
          [this] { return readInputs(); }, [this] { return barTable_ ? *barTable_ : std::vector<std::string>{}; });
      study_->belongsToScreen = [this](const WindowInputs& in) { return belongsToScreen(in); };
      connect(study_.get(), &ThicknessStudyDialog::adopt, this, &TForm302::adoptStudyRow);
    }
    study_->show();
    study_->raise();
    study_->activateWindow();
  });
  study->setObjectName("Action_ThicknessStudy");
}

void TForm302::designBarsAction() {
  halfWidthFields();
  WindowInputs in = readInputs();
  clearFieldMark();
  if (!barTable_) {
    showError(barTableMissingMessage());
    return;
  }
  // The design's bars and mode come back in `in`, so the values to restore are copied before the
  // call.
  const WindowInputs before = in;
  WallDesign design;
  QString error, control;
  try {
    // In memory: the rows tried are many, and the exchange files stay those of the last 计算.
    TForm400 solver{Exchange()};
    design =
        designWallBars(in, *barTable_, designCurrentCode_->isChecked() ? CodeMode::Current : CodeMode::Classic, solver);
  } catch (const CalcError& e) {
    error = fromStd(e.what());
    control = fromStd(e.control());
  } catch (const std::exception& e) {
    error = QStringLiteral("内部错误: ") + fromStd(e.what());
  }
  // A failed design returns before any control is written, leaving the bars and an earlier undo as
  // they were. For exceptions other than CalcError `control` stays empty, and markField then only
  // clears the old mark.
  if (!error.isEmpty()) {
    showError(error);
    markField(control);
    return;
  }
  for (auto member : kBarEdits)
    findChild<QLineEdit*>(editName(member))->setText(fromStd(in.*member));
  findChild<QComboBox*>("ComboBox4")->setCurrentIndex(in.ComboBox4);
  // Recorded once the edits and the mode all hold the design: updateUndoDesign drops a record
  // whose `after` differs from the edits, as it would halfway through the writes.
  barUndo_ = BarUndo{barsOf(before), barsOf(in), before.ComboBox4};
  Button1Click();
  if (!design.messages.empty()) {
    QStringList lines;
    for (const std::string& m : design.messages)
      lines << fromStd(m);
    QMessageBox::warning(this, QStringLiteral("配筋设计"), lines.join('\n'));
  }
}

void TForm302::undoDesignAction() {
  if (!undoDesign_->isEnabled() || !barUndo_) return;
  // Works from a copy, because the first restored edit no longer matches `after` and
  // updateUndoDesign would then clear the member. Resetting it also limits undo to one step.
  const BarUndo undo = *barUndo_;
  barUndo_.reset();
  for (std::size_t i = 0; i < kBarEdits.size(); ++i)
    findChild<QLineEdit*>(editName(kBarEdits[i]))->setText(fromStd(undo.before[i]));
  findChild<QComboBox*>("ComboBox4")->setCurrentIndex(undo.beforeMode);
  // Undoing does not recalculate, unlike the design itself.
  inputsChanged();
}

// A bar edit or the bar mode changed by hand since the design: its undo would lose that edit.
void TForm302::updateUndoDesign() {
  if (barUndo_) {
    const WindowInputs now = readInputs();
    // Mode 1 is manual; in mode 0 the calculation fills the bar edits. One changed edit out of the
    // eight is enough to drop the record, and typing the old text back does not restore it.
    if (barsOf(now) != barUndo_->after || now.ComboBox4 != 1) barUndo_.reset();
  }
  undoDesign_->setEnabled(barUndo_.has_value());
}

void TForm302::adoptStudyRow(const StudyRow& row) {
  // Starts from the current inputs, so whatever applyStudyRow leaves alone keeps its value when
  // writeInputs refills the controls.
  WindowInputs in = readInputs();
  applyStudyRow(row, in);
  writeInputs(in);
  Button1Click();
}
