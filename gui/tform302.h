#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/design_model.h"
#include "app/window_inputs.h"

class CodeCheckDialog;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class PainterCanvas;
class TForm400;
struct CalcRun;

// The main window: every input of the calculation, the report memo and the two diagrams.
// Owns the one design model and the one frame solver of the program.
class TForm302 : public QMainWindow {
  Q_OBJECT

public:
  // `exchangeDir` holds the solver's input.txt/output.txt; by default the executable's
  // directory when it can be written, else the per-user data directory.
  explicit TForm302(std::optional<std::filesystem::path> exchangeDir = {}, QWidget* parent = nullptr);
  ~TForm302() override;

  // Opens the maker's web page; tests replace it to watch the request.
  std::function<void(const QUrl&)> openUrl;
  // Asks for the name of a file to write (caption, suggested name, filter); "" when cancelled.
  // Tests replace it to answer without a dialog.
  std::function<QString(const QString&, const QString&, const QString&)> askSaveFileName;

  WindowInputs readInputs() const;
  // Puts the inputs into the controls; the row and schematic visibility follow.
  void writeInputs(const WindowInputs& in);

  const DesignModel& model() const { return model_; }
  const std::filesystem::path& exchangeDir() const { return exchangeDir_; }

  // Menu actions by file name (the dialogs end up here). Failures are shown, not thrown;
  // a failed open changes nothing.
  bool openProjectFile(const QString& file);
  bool saveProjectFile(const QString& file);
  // The calculation sheet of the last successful calculation.
  bool exportCalcSheet(const QString& file);
  // A diagram as shown (".png") or redrawn as vectors (".svg"); `image` is Image2 or Image3.
  bool saveDiagram(const QString& image, const QString& file);

public slots:
  void Button1Click();
  void ComboBox1Change();
  void ComboBox9Change();
  void Image4Click();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormCreate();
  void buildMenu();
  void buildInputs(QWidget* client);
  void buildPictures(QWidget* client);
  void showError(const QString& message);
  bool showPicture(QLabel* image, const PainterCanvas& canvas, std::uint64_t& shownRevision);
  void buildDiagramMenus();
  void openAction();
  void saveAction();
  void saveAsAction();
  void exportAction();
  void saveDiagramAction(const QString& image);

  DesignModel model_;
  std::unique_ptr<TForm400> Form400_;
  std::filesystem::path exchangeDir_;
  QString projectPath_;

  std::vector<QLineEdit*> edits_;
  std::vector<QComboBox*> combos_;
  QComboBox* concreteCombo_ = nullptr;                            // ComboBox2
  QComboBox* steelCombo_ = nullptr;                               // ComboBox3
  std::array<std::vector<QWidget*>, kMaxStoreys + 1> storeyRows_; // rows 2..4 hide
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QLabel* Image3 = nullptr;
  QLabel* Image5 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button1 = nullptr;
  std::unique_ptr<PainterCanvas> loadCanvas_;
  std::unique_ptr<PainterCanvas> momentCanvas_;
  std::uint64_t loadShown_ = 0, momentShown_ = 0;
  // The model as each diagram was drawn from it, for the vector copy.
  std::optional<DesignModel> loadDrawn_, momentDrawn_;
  // The last calculation that ran to the end; none after a failed one.
  struct LastCalc;
  std::unique_ptr<LastCalc> lastCalc_;
  QAction* exportPdf_ = nullptr;
  QAction* saveLoad_ = nullptr;
  QAction* saveMoment_ = nullptr;
  // Non-modal, follows every calculation; a window of its own, so the main window's controls
  // stay as they are.
  std::unique_ptr<CodeCheckDialog> codeCheck_;
};
