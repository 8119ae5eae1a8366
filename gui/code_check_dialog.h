#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// 现行规范校核: a non-modal window beside the main one. It holds the check's inputs (the edits of
// kCodeCheckEdits and the check box CheckTallCode, read with the other inputs) and shows the
// check of the last calculation; "重新计算" asks for a new calculation.
class CodeCheckDialog : public QDialog {
  Q_OBJECT

public:
  explicit CodeCheckDialog(QWidget* parent);

  // The check's lines of the last calculation (failures in red), or a note that none ran.
  void showCheck(const std::vector<std::string>& lines);
  void showNoCheck(const QString& why);

signals:
  void recalculate();

private:
  QPlainTextEdit* memo_ = nullptr;
};
