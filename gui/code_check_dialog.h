#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

// 现行规范校核: a non-modal window beside the main one. It holds the check's inputs (the edits of
// kCodeCheckEdits and the check box CheckTallCode, read with the other inputs) and shows the
// check of the last calculation; "重新计算" (and Enter in any of its fields) asks for a new one.
class CodeCheckDialog : public QDialog {
  Q_OBJECT

public:
  explicit CodeCheckDialog(QWidget* parent);

  // The check's lines of the last calculation (failures in red), or a note that none ran.
  void showCheck(const std::vector<std::string>& lines);
  void showNoCheck(const QString& why);
  // What is shown was calculated from other inputs: greyed under "输入已修改，请重新计算".
  void setStale(bool stale);
  bool stale() const { return stale_; }
  // Sized and placed within `available` (a screen's free area): the inputs scroll, the buttons
  // stay in sight.
  void fitToScreen(const QRect& available);

signals:
  void recalculate();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void render();

  QPlainTextEdit* memo_ = nullptr;
  QLabel* staleBanner_ = nullptr;
  QScrollArea* inputs_ = nullptr;
  std::vector<std::string> lines_;
  bool plain_ = true; // lines_ is one note, not the check
  bool stale_ = false;
  bool fitted_ = false;
};
