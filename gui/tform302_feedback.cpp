// What the window tells the engineer beyond the report: the verdict and warnings in the status
// bar, failed lines in red, the field an error is about, advice after a singular frame, and the
// keyboard.
#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include "app/calculate.h"
#include "gui/code_check_dialog.h"
#include "gui/tform302.h"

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

} // namespace

void TForm302::buildFeedback() {
  new FailureHighlighter(Memo1->document());
  // The memo shows results: selectable and copyable, but never typed into or tabbed through.
  Memo1->setReadOnly(true);
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setTabChangesFocus(true);
  Memo1->setFocusPolicy(Qt::ClickFocus);

  statusMessage_ = new QLabel(statusBar());
  statusMessage_->setObjectName("StatusBar1_Message");
  statusMessage_->hide();
  verdict_ = new QPushButton(statusBar());
  verdict_->setObjectName("StatusBar1_Verdict");
  verdict_->setFlat(true);
  verdict_->setFocusPolicy(Qt::NoFocus);
  verdict_->setCursor(Qt::PointingHandCursor);
  verdict_->hide();
  connect(verdict_, &QPushButton::clicked, this, &TForm302::showFirstFailure);
  statusBar()->addPermanentWidget(statusMessage_);
  statusBar()->addPermanentWidget(verdict_);

  // Enter in any field and F5 calculate.
  for (QLineEdit* e : edits_)
    connect(e, &QLineEdit::returnPressed, this, &TForm302::Button1Click);
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(f5, &QShortcut::activated, this, &TForm302::Button1Click);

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

void TForm302::showOutcome(const CalcResult& run) {
  const bool finished = run.ok();
  QStringList warnings;
  for (const std::string& w : run.warnings)
    warnings << QString::fromStdString(w);
  statusMessage_->setText(warnings.join(QStringLiteral("；")));
  statusMessage_->setToolTip(warnings.join('\n'));
  statusMessage_->setVisible(!warnings.isEmpty());
  if (!finished) {
    verdict_->hide();
    return;
  }
  qsizetype failed = 0;
  for (const std::string& line : run.report)
    if (QString::fromStdString(line).contains(kFailMark)) ++failed;
  verdict_->setText(failed == 0 ? QStringLiteral("全部满足") : QStringLiteral("%1 项不满足").arg(failed));
  verdict_->setStyleSheet(failed == 0 ? QStringLiteral("color: #006400; font-weight: bold;")
                                      : QStringLiteral("color: #c00000; font-weight: bold;"));
  verdict_->setToolTip(failed == 0 ? QString() : QStringLiteral("点击跳到第一项不满足"));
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
  if (marked_) marked_->setStyleSheet(QString());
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
