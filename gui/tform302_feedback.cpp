// What the window tells the engineer beyond the report: the verdict and warnings in the status
// bar, failed lines in red, the field an error is about, advice after a singular frame, and the
// keyboard.
#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include "app/calculate.h"
#include "gui/code_check_dialog.h"
#include "gui/tform302.h"
#include "report/code_check_report.h"

namespace {

const QString kFailMark = QStringLiteral("★★★");

// Report lines of a failed check in red, so they stand out in a long memo.
class FailureHighlighter : public QSyntaxHighlighter {
public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
  void highlightBlock(const QString& text) override {
    if (!text.contains(kFailMark)) return;
    QTextCharFormat red;
    red.setForeground(QColor(0xC0, 0x00, 0x00));
    red.setFontWeight(QFont::Bold);
    setFormat(0, static_cast<int>(text.size()), red);
  }
};

// The warnings beside the verdict: as much of them as fits, the rest in the tooltip, so that the
// verdict keeps its room however many there are.
class FittedLabel : public QLabel {
public:
  using QLabel::QLabel;

  QSize minimumSizeHint() const override {
    const QSize full = QLabel::minimumSizeHint();
    return {std::min(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("注：…")) + 8), full.height()};
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect r = contentsRect().adjusted(2, 0, -2, 0);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
  }
};

const QString kStaleWords = QStringLiteral("输入已修改，请重新计算");

} // namespace

void TForm302::buildFeedback() {
  new FailureHighlighter(Memo1->document());
  // The memo shows results: selectable and copyable, but never typed into or tabbed through.
  Memo1->setReadOnly(true);
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setTabChangesFocus(true);
  Memo1->setFocusPolicy(Qt::ClickFocus);

  statusMessage_ = new FittedLabel(statusBar());
  statusMessage_->setObjectName("StatusBar1_Message");
  statusMessage_->hide();
  statusCheck_ = new QLabel(statusBar());
  statusCheck_->setObjectName("StatusBar1_Check");
  statusCheck_->hide();
  verdict_ = new QPushButton(statusBar());
  verdict_->setObjectName("StatusBar1_Verdict");
  verdict_->setFlat(true);
  verdict_->setFocusPolicy(Qt::NoFocus);
  verdict_->setCursor(Qt::PointingHandCursor);
  verdict_->hide();
  connect(verdict_, &QPushButton::clicked, this, &TForm302::showFirstFailure);
  statusBar()->addPermanentWidget(statusMessage_, 1);
  statusBar()->addPermanentWidget(statusCheck_);
  statusBar()->addPermanentWidget(verdict_);

  // Enter in any field calculates, as F5 does (the 计算 menu's first entry).
  for (QLineEdit* e : edits_)
    connect(e, &QLineEdit::returnPressed, this, &TForm302::Button1Click);

  // Down each column: the parameters, the materials, the factors, the storey grid column by
  // column, the bars, then 计算.
  const char* const order[] = {"ComboBox9", "ComboBox1",  "Edit8",     "Edit9",     "Edit1",     "Edit2",  "Edit3",
                               "Edit4",     "Edit35",     "ComboBox2", "ComboBox3", "Edit23",    "Edit15", "Edit32",
                               "Edit33",    "ComboBox10", "Edit29",    "Edit30",    "Edit31",    "Edit5",  "Edit7",
                               "Edit11",    "Edit13",     "Edit6",     "Edit10",    "Edit12",    "Edit14", "Edit19",
                               "Edit20",    "Edit21",     "Edit22",    "Edit38",    "Edit39",    "Edit40", "Edit41",
                               "ComboBox5", "ComboBox6",  "ComboBox7", "ComboBox8", "ComboBox4", "Edit27", "Edit28",
                               "Edit16",    "Edit17",     "Edit26",    "Edit25",    "Edit24",    "Edit18"};
  QWidget* previous = nullptr;
  for (const char* name : order) {
    auto* w = findChild<QWidget*>(name);
    if (!w) continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
  setTabOrder(previous, Button1);

  auto* mode = findChild<QComboBox*>("ComboBox4");
  connect(mode, &QComboBox::currentIndexChanged, this, &TForm302::barEditsFollowMode);
  barEditsFollowMode();
}

// In automatic mode the bar edits show what the calculation chose: outputs, not inputs.
void TForm302::barEditsFollowMode() {
  const bool automatic = findChild<QComboBox*>("ComboBox4")->currentIndex() == 0;
  for (auto member : kBarEdits) {
    auto* e = findChild<QLineEdit*>(editName(member));
    e->setReadOnly(automatic);
    e->setToolTip(automatic ? QStringLiteral("自动配筋时由计算填写") : QString());
  }
}

void TForm302::showStatus(bool fresh) {
  if (verdict_ == nullptr) return; // inputs set while the window is still being built
  const CalcResult* run = shown_.get();
  QStringList warnings;
  if (run != nullptr && fresh)
    for (const std::string& w : run->warnings)
      warnings << QString::fromStdString(w);
  statusMessage_->setText(warnings.isEmpty() ? QString()
                                             : QStringLiteral("注：") + warnings.join(QStringLiteral("；")));
  statusMessage_->setToolTip(warnings.join('\n'));
  statusMessage_->setVisible(!warnings.isEmpty());
  const bool check = run != nullptr && fresh && run->ok() && run->check;
  statusCheck_->setText(check ? QString::fromStdString(codeCheckVerdict(*run->check)) : QString());
  statusCheck_->setVisible(check);
  if (run == nullptr || (fresh && !run->ok())) {
    verdict_->hide();
    return;
  }
  qsizetype failed = 0;
  for (const std::string& line : run->report)
    if (QString::fromStdString(line).contains(kFailMark)) ++failed;
  const QString text = !fresh        ? kStaleWords
                       : failed == 0 ? QStringLiteral("全部满足")
                                     : QStringLiteral("%1 项不满足").arg(failed);
  verdict_->setText(text);
  verdict_->setStyleSheet(!fresh        ? QStringLiteral("color: #808080;")
                          : failed == 0 ? QStringLiteral("color: #006400; font-weight: bold;")
                                        : QStringLiteral("color: #c00000; font-weight: bold;"));
  verdict_->setToolTip(fresh && failed > 0 ? QStringLiteral("点击跳到第一项不满足") : QString());
  verdict_->setEnabled(fresh);
  // Never narrower than its words, whatever shares the bar.
  verdict_->setMinimumWidth(verdict_->sizeHint().width());
  verdict_->show();
}

void TForm302::showFirstFailure() {
  const QTextBlock block = Memo1->document()->find(kFailMark).block();
  if (!block.isValid()) return;
  QTextCursor c(block);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  Memo1->setTextCursor(c);
  Memo1->centerCursor();
  Memo1->setFocus();
}

void TForm302::markField(const QString& control) {
  clearFieldMark();
  auto* w = control.isEmpty() ? nullptr : findChild<QWidget*>(control);
  // The check's inputs live in its own window, which comes forward to show the field.
  if (!w && !control.isEmpty() && (w = codeCheck_->findChild<QWidget*>(control)) != nullptr) {
    codeCheck_->show();
    codeCheck_->raise();
    codeCheck_->activateWindow();
  }
  if (!w) return;
  // A hidden storey row is shown again only by the storey count; its fields are never checked.
  w->setStyleSheet(QStringLiteral("background-color: #ffd0d0;"));
  marked_ = w;
  w->setFocus(Qt::OtherFocusReason);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

void TForm302::clearFieldMark() {
  if (marked_) {
    marked_->setStyleSheet(QString());
    // The style sheet left the application's font behind; the window's is the field's own.
    marked_->setFont(QFont());
  }
  marked_ = nullptr;
}

QString TForm302::barTableMissingMessage() const {
  QStringList places;
  for (const QString& p : barTablePlaces_)
    places << QStringLiteral("  ") + QDir::toNativeSeparators(p);
  return QStringLiteral("找不到钢筋表 rebar_data.dat。已查找：\n%1\n\n手动配筋（在配筋栏中输入钢筋）仍可计算；"
                        "自动配筋需要钢筋表。")
      .arg(places.join('\n'));
}
