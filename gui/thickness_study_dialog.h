#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/thickness_study.h"
#include "app/window_inputs.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class StudyRowsModel;

// 墙厚比选: a non-modal window that runs the study on a copy of the main window's inputs, on a
// worker thread, and hands back the chosen row on 采用. The main window is never touched here.
class ThicknessStudyDialog : public QDialog {
  Q_OBJECT

public:
  // `inputs` is asked once per 开始, on the interface thread; `barTable` likewise.
  ThicknessStudyDialog(std::function<WindowInputs()> inputs, std::function<std::vector<std::string>()> barTable,
                       QWidget* parent = nullptr);
  ~ThicknessStudyDialog() override;

  bool running() const { return worker_.joinable(); }
  // The rows of the last study that ran to the end, in the table's order.
  const std::vector<StudyRow>& rows() const;
  // The window's rule: whether a table of these inputs belongs to the inputs on its screen.
  std::function<bool(const WindowInputs&)> belongsToScreen = [](const WindowInputs&) { return true; };
  // Asks the rule again: a table of other inputs is greyed, says so and cannot be adopted.
  void followInputs();
  bool tableStale() const { return stale_; }
  // Sized and placed within `available` (a screen's free area), the buttons in sight.
  void fitToScreen(const QRect& available);

public slots:
  void start();
  // Stops a running study and waits for its threads; the last complete table stays.
  void cancel();

signals:
  void adopt(const StudyRow& row);

protected:
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  StudyOptions options() const;
  void finished(unsigned run, std::vector<StudyRow> rows, const QString& error, const QString& control);
  void showError(const QString& message, const QString& control);
  void setRunning(bool running);
  void updateAdopt();

  std::function<WindowInputs()> inputs_;
  std::function<std::vector<std::string>()> barTable_;
  QSpinBox *start_ = nullptr, *end_ = nullptr, *step_ = nullptr;
  QCheckBox* perStorey_ = nullptr;
  QComboBox* mode_ = nullptr;
  QDoubleSpinBox *priceConcrete_ = nullptr, *priceSteel_ = nullptr;
  QPushButton *startButton_ = nullptr, *cancelButton_ = nullptr, *adoptButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* message_ = nullptr;
  QTableView* table_ = nullptr;
  StudyRowsModel* model_ = nullptr;
  std::optional<WindowInputs> tableInputs_; // what the table was calculated from
  WindowInputs runInputs_;                  // what the running study calculates from
  QString tableSummary_;                    // the message of the run that made the table
  bool stale_ = false;
  bool fitted_ = false;

  std::thread worker_;
  std::atomic<bool> cancel_{false};
  // Posted results of an earlier run (cancelled, then restarted) are recognised and dropped.
  unsigned run_ = 0;
};
