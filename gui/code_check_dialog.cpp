/*
 * Builds a window of check inputs above a read-only memo and redraws the memo from stored state.
 * The showing methods only set lines_, plain_ or stale_ and leave the drawing to render, so text,
 * colour and banner agree whatever the order of calls. Nothing is calculated here: the button
 * passes a signal on, and the owner answers with a new check or a note. Size and place are worked
 * out once for a common screen and again at the first show.
 */
#include "gui/code_check_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/window_inputs.h"
#include "gui/screen_place.h"

CodeCheckDialog::CodeCheckDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("CodeCheckDialog");
  setWindowTitle(QStringLiteral("现行规范校核"));
  setModal(false);
  setAttribute(Qt::WA_QuitOnClose, false); // closing the main window ends the program
  const WindowInputs defaults;
  // Three groups side by side; each label names the default and the clause behind it.
  auto* groups = new QHBoxLayout;
  // The boxes pass to the scroll area's widget when groups becomes its layout below; `this` is
  // only their first parent.
  auto group = [&](const QString& title) {
    auto* box = new QGroupBox(title, this);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    groups->addWidget(box);
    return form;
  };
  auto edit = [&](QFormLayout* form, const char* name, const QString& label, const QString& placeholder = {}) {
    // The object name is the key to kCodeCheckEdits: it finds the member whose default fills the
    // field, and the main window finds the edit by the same name to read and write it. A renamed
    // edit must be renamed in the table as well.
    const std::string& text = defaults.*[&] {
      for (const CodeCheckEdit& f : kCodeCheckEdits)
        if (std::string(f.name) == name) return f.member;
      return &WindowInputs::EditPsiQ;
    }();
    auto* e = new QLineEdit(QString::fromStdString(text), this);
    e->setObjectName(name);
    e->setFixedWidth(80);
    if (!placeholder.isEmpty()) e->setPlaceholderText(placeholder);
    form->addRow(label, e);
  };
  QFormLayout* loads = group(QStringLiteral("荷载"));
  edit(loads, "EditGammaGCode", QStringLiteral("恒载分项系数 γG (1.3, GB 55001-2021)"));
  edit(loads, "EditGammaQCode", QStringLiteral("活载分项系数 γQ (1.5, GB 55001-2021)"));
  edit(loads, "EditPsiQ", QStringLiteral("地面活载准永久值系数 ψq (0.5)"));
  edit(loads, "EditGamma0Code", QStringLiteral("结构重要性系数 γ0 (1.0; 一级 1.1, GB 50010 3.3.2)"));
  edit(loads, "EditK0Code", QStringLiteral("静止土压力系数 K0 (0.5 = 1 − sin 30°)"));
  edit(loads, "EditWaterCode", QStringLiteral("设计水位埋深 mm (空: 同 z2; 抗浮设防水位)"), QStringLiteral("同 z2"));
  QFormLayout* bars = group(QStringLiteral("保护层与水平筋"));
  edit(bars, "EditCoverOutCode", QStringLiteral("迎土面保护层 mm (50, GB 50108-2008 4.1.7)"));
  edit(bars, "EditCoverInCode", QStringLiteral("背土面保护层 mm (空: GB 50010 8.2.1 最小值)"),
       QStringLiteral("20 / 25"));
  edit(bars, "EditHBarsCode", QStringLiteral("水平分布筋, 在竖向筋外侧 (d12@150)"));
  QFormLayout* limits = group(QStringLiteral("裂缝与分布筋"));
  edit(limits, "EditWlimOutCode", QStringLiteral("迎土面 wlim mm (0.20, 二a/二b, GB 50108-2008 4.1.7)"));
  edit(limits, "EditWlimInCode", QStringLiteral("背土面 wlim mm (0.30, 一类)"));
  auto* tall = new QCheckBox(QStringLiteral("高层建筑 (JGJ 3-2010 12.2.5: 分布筋 ≥ 0.30%, 间距 ≤ 150)"), this);
  tall->setObjectName("CheckTallCode");
  tall->setChecked(defaults.CheckTallCode);
  limits->addRow(tall);

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("MemoCodeCheck");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setMinimumSize(320, 120);

  staleBanner_ = new QLabel(QStringLiteral("输入已修改，请重新计算"), this);
  staleBanner_->setObjectName("CodeCheckStale");
  staleBanner_->setAlignment(Qt::AlignCenter);
  staleBanner_->setStyleSheet(QStringLiteral("background: #fff3b0; color: #7a4a00; border: 1px solid #d9b200;"));
  staleBanner_->hide();

  // Enter in a field recalculates: 重新计算 is the default button, 关闭 never is.
  auto* buttons = new QDialogButtonBox(this);
  auto* again = buttons->addButton(QStringLiteral("重新计算"), QDialogButtonBox::ApplyRole);
  again->setObjectName("ButtonRecalculate");
  auto* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  close->setObjectName("ButtonClose");
  close->setAutoDefault(false);
  again->setDefault(true);
  // A signal joined to a signal: a click just comes out of the dialog as recalculate.
  connect(again, &QPushButton::clicked, this, &CodeCheckDialog::recalculate);
  // Hidden, not destroyed: the main window goes on reading its inputs from these fields while the
  // dialog is out of sight.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);

  // The inputs scroll on a small screen; the check's lines take what height is left.
  auto* fields = new QWidget;
  fields->setLayout(groups);
  inputs_ = new QScrollArea(this);
  inputs_->setObjectName("CodeCheckInputs");
  inputs_->setFrameShape(QFrame::NoFrame);
  inputs_->setWidgetResizable(true);
  inputs_->setWidget(fields);
  inputs_->setMinimumHeight(60);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(inputs_);
  layout->addWidget(staleBanner_);
  layout->addWidget(memo_, 1);
  layout->addWidget(buttons);
  fitToScreen(QRect(0, 0, 1920, 1080));
  showNoCheck(QStringLiteral("尚未计算。"));
}

void CodeCheckDialog::fitToScreen(const QRect& available) {
  const QSize fields = inputs_->widget()->sizeHint();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The height that shows all fields plus a horizontal scroll bar is the ceiling; the floor is the
  // same or half the screen, whichever is less. Fields of 250 with a bar of 16 give 268: on a free
  // height of 1080 both are 268, on 500 the floor drops to 250 and the fields scroll.
  inputs_->setMaximumHeight(fields.height() + bar + 2);
  inputs_->setMinimumHeight(std::min(fields.height() + bar + 2, available.height() / 2));
  const QSize frame = windowFrame(*this);
  const QSize room = available.size() - frame;
  const QMargins m = layout()->contentsMargins();
  // The inputs side by side and the check's lines below them, when the screen has room.
  const int others = sizeHint().height() - inputs_->sizeHint().height() - memo_->sizeHint().height();
  // `others` is what banner, buttons, margins and spacing take, so the wish is all fields, 480
  // pixels of memo and the rest. The room caps the wish, but the minimum size hint is applied last
  // and wins when the room is smaller still.
  const QSize want(std::max(fields.width(), 760) + m.left() + m.right(), fields.height() + 480 + others);
  resize(want.boundedTo(room).expandedTo(minimumSizeHint()));
  centreInRoom(*this, size(), frame, available);
}

void CodeCheckDialog::showEvent(QShowEvent* event) {
  // Fitted at the first show only, so a size or place the user gave the window survives closing
  // and reopening it.
  if (!fitted_) {
    fitted_ = true;
    if (QScreen* s = screen()) fitToScreen(s->availableGeometry());
  }
  QDialog::showEvent(event);
}

void CodeCheckDialog::showCheck(const std::vector<std::string>& lines) {
  lines_ = lines;
  plain_ = false;
  render();
}

void CodeCheckDialog::showNoCheck(const QString& why) {
  lines_ = {why.toStdString()};
  plain_ = true;
  render();
}

void CodeCheckDialog::setStale(bool stale) {
  // Without a change nothing is redrawn, which leaves the reader's scroll position and selection
  // alone.
  if (stale == stale_) return;
  stale_ = stale;
  render();
}

void CodeCheckDialog::render() {
  staleBanner_->setVisible(stale_);
  QPalette palette = memo_->palette();
  palette.setColor(QPalette::Text, stale_ ? QColor(0x90, 0x90, 0x90) : this->palette().color(QPalette::Text));
  memo_->setPalette(palette);
  if (plain_) {
    memo_->setPlainText(lines_.empty() ? QString() : QString::fromStdString(lines_.front()));
    return;
  }
  // Read before clear(), which sends the bar back to zero.
  const int scroll = memo_->verticalScrollBar()->value();
  memo_->clear();
  for (const std::string& l : lines_) {
    // Escaped because the line goes in as HTML: a bare "<" in a comparison would otherwise start a
    // tag and swallow text.
    const QString text = QString::fromUtf8(l.data(), static_cast<qsizetype>(l.size())).toHtmlEscaped();
    const bool fails = !stale_ && l.find("★★★") != std::string::npos;
    // A blank line needs a character to keep its height as a paragraph, hence the &nbsp;. Red goes
    // to lines with the ★★★ mark, and not while stale, when all the text is grey.
    memo_->appendHtml(fails ? "<span style=\"color:#dc0000\">" + text + "</span>"
                            : (text.isEmpty() ? QStringLiteral("&nbsp;") : text));
  }
  memo_->moveCursor(QTextCursor::Start);
  // Going stale keeps the place being read, as the text is the same; a current check starts at its
  // top.
  memo_->verticalScrollBar()->setValue(stale_ ? scroll : 0);
}
