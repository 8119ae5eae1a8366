#include "gui/code_check_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/window_inputs.h"

CodeCheckDialog::CodeCheckDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("CodeCheckDialog");
  setWindowTitle(QStringLiteral("现行规范校核"));
  setModal(false);
  setAttribute(Qt::WA_QuitOnClose, false); // closing the main window ends the program
  const WindowInputs defaults;
  auto* form = new QFormLayout;
  auto edit = [&](const char* name, const std::string& text, const QString& label) {
    auto* e = new QLineEdit(QString::fromStdString(text), this);
    e->setObjectName(name);
    e->setMaximumWidth(80);
    form->addRow(label, e);
  };
  edit("EditPsiQ", defaults.EditPsiQ, QStringLiteral("地面活载准永久值系数 ψq"));
  edit("EditGammaGCode", defaults.EditGammaGCode, QStringLiteral("恒载分项系数 γG (GB 55001-2021)"));
  edit("EditGammaQCode", defaults.EditGammaQCode, QStringLiteral("活载分项系数 γQ (GB 55001-2021)"));

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("MemoCodeCheck");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setMinimumSize(760, 480);

  auto* buttons = new QDialogButtonBox(this);
  auto* again = buttons->addButton(QStringLiteral("重新计算"), QDialogButtonBox::ApplyRole);
  again->setObjectName("ButtonRecalculate");
  auto* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  connect(again, &QPushButton::clicked, this, &CodeCheckDialog::recalculate);
  connect(close, &QPushButton::clicked, this, &QDialog::hide);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(memo_, 1);
  layout->addWidget(buttons);
  showNoCheck(QStringLiteral("尚未计算。"));
}

void CodeCheckDialog::showCheck(const std::vector<std::string>& lines) {
  memo_->clear();
  for (const std::string& l : lines) {
    const QString text = QString::fromUtf8(l.data(), static_cast<qsizetype>(l.size())).toHtmlEscaped();
    memo_->appendHtml(l.find("★★★") != std::string::npos ? "<span style=\"color:#dc0000\">" + text + "</span>"
                                                          : (text.isEmpty() ? QStringLiteral("&nbsp;") : text));
  }
  memo_->moveCursor(QTextCursor::Start);
}

void CodeCheckDialog::showNoCheck(const QString& why) { memo_->setPlainText(why); }
