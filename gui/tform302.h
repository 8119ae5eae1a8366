#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/window_inputs.h"
#include "base/design_model.h"
#include "paint/diagram_image.h"

class CodeCheckDialog;
class ThicknessStudyDialog;
struct WallSet;
struct Project;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
struct CalcFailure;
struct CalcResult;
struct StudyRow;

// The main window: every input of the calculation, the report memo and the two diagrams. Each
// calculation is one call of calculate; the window keeps the value it returned and shows it.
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
  // The same for a file to read.
  std::function<QString(const QString&, const QString&, const QString&)> askOpenFileName;
  // Asks what to do with unsaved inputs: Save, Discard or Cancel. Tests replace it.
  std::function<QMessageBox::StandardButton(const QString&)> askUnsaved;
  // Asks for a text (title, label, proposed text); "" when cancelled. Tests replace it.
  std::function<QString(const QString&, const QString&, const QString&)> askText;
  // Asks a yes/no question; true for yes. Tests replace it.
  std::function<bool(const QString&)> askYesNo;

  // Image pixels per window pixel of a diagram saved as PNG.
  double pngScale = kPngExportScale;

  WindowInputs readInputs() const;
  // Puts the inputs into the controls; the row and schematic visibility follow.
  void writeInputs(const WindowInputs& in);

  // The model of the last calculation, as its stages left it (empty before the first).
  const DesignModel& model() const;
  // Sizes and places the window within `available` (a screen's free area, logical pixels):
  // the whole window when it fits, else as much as fits with the layout scrolling inside.
  void fitToScreen(const QRect& available);
  // The one rule behind every view of a result (memo, diagrams, status bar, the check's window,
  // the study's table, the sheet): it belongs to the inputs on the screen only while they are the
  // inputs it was calculated from.
  bool belongsToScreen(const WindowInputs& from) const;
  // The last complete calculation does not belong to the inputs on the screen (or there is none).
  bool resultsStale() const;
  // The inputs differ from the project file (or from the defaults when there is none).
  bool inputsModified() const;
  const QString& projectPath() const { return projectPath_; }
  // Project files opened or saved lately, the newest first.
  QStringList recentFiles() const;
  const std::filesystem::path& exchangeDir() const { return exchangeDir_; }

  // Menu actions by file name (the dialogs end up here). Failures are shown, not thrown;
  // a failed open changes nothing.
  bool openProjectFile(const QString& file);
  bool saveProjectFile(const QString& file);
  // The menu's 打开, 新建, 保存 and 另存为: they ask before unsaved inputs are lost and return
  // false when the user cancels or a step fails.
  bool openAction();
  bool newAction();
  bool saveAction();
  bool saveAsAction();
  // The calculation sheet of the last calculation, refused while the inputs differ from it.
  bool exportCalcSheet(const QString& file);
  // A diagram as shown (".png") or redrawn as vectors (".svg"); `image` is Image2 or Image3.
  bool saveDiagram(const QString& image, const QString& file);
  // 文件 → 导出: the Word calculation book, the Excel workbook, the DXF wall section of the last
  // calculation, refused while the inputs differ from it.
  enum class HandOff { Docx, Xlsx, Dxf };
  bool exportHandOff(HandOff kind, const QString& file);

public slots:
  void Button1Click();
  void ComboBox1Change();
  void ComboBox9Change();
  void Image4Click();
  // 配筋设计(满足裂缝): bars that pass every check into the bar edits, 手动, then 计算.
  void designBarsAction();
  // Back to the bars and bar mode before the last design.
  void undoDesignAction();
  // 采用 of the study: its thicknesses and bars into the edits, then 计算.
  void adoptStudyRow(const StudyRow& row);
  // 墙 menu: a new wall with the window's defaults, a copy of the wall on show, renaming and
  // deleting it (after a question), and every wall calculated in turn (全部计算).
  bool addWall();
  bool copyWall();
  bool renameWall();
  bool deleteWall();
  void calculateAll();
  void switchWall(int index);
  // Every wall of the project calculated for the inputs it holds now.
  bool allWallsFresh();
  // Calculates first where the results are not the inputs'; false when they still are not.
  bool freshForExport();
  // The calculation book of every wall, refused while a wall's results are not its inputs'.
  bool exportCalcBook(const QString& file);

public:
  // The walls' names in order, and the one on show.
  QStringList wallNames() const;
  int currentWall() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void FormCreate();
  void buildMenu();
  void buildInputs(QWidget* client);
  void buildPictures(QWidget* client);
  void showError(const QString& message);
  void halfWidthFields();
  void showCalculation(const std::shared_ptr<const CalcResult>& result, bool announce = true);
  void showCheckOf(const CalcResult* result);
  static QString errorText(const CalcFailure& failure);
  static QString memoText(const CalcResult& result);
  void showPictures();
  void buildDiagramMenus();
  void exportAction();
  void buildExportMenu(QMenu* fileMenu);
  void handOffAction(HandOff kind);
  void inputsChanged();
  void updateTitle();
  bool maybeSave();
  void rememberRecent(const QString& file);
  void fillRecentMenu();
  void titleBlockAction();
  // The title block as a sheet or book shows it.
  std::array<std::string, 6> sheetTitleBlock() const;
  void buildFeedback();
  void barEditsFollowMode();
  // The status bar for the calculation on show; `fresh`: it belongs to the inputs on the screen.
  void showStatus(bool fresh);
  void showFirstFailure();
  void markField(const QString& control);
  void clearFieldMark();
  QString barTableMissingMessage() const;
  void saveDiagramAction(const QString& image);
  void buildDesignMenu();
  void updateUndoDesign();

  std::shared_ptr<const std::vector<std::string>> barTable_; // none when rebar_data.dat was not found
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
  // The last calculation that ran to the end (none after a failed one); the last one of all; and
  // the ones Image2, Image3 and the memo were drawn from (a failed run redraws only what it reached).
  std::shared_ptr<const CalcResult> lastCalc_, shown_, loadFrom_, momentFrom_, memoFrom_;
  QAction* exportPdf_ = nullptr;
  QMenu* exportMenu_ = nullptr; // 导出: Word, Excel, DXF (none in builds without them)
  QAction* saveLoad_ = nullptr;
  QAction* saveMoment_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QMenu* calcMenu_ = nullptr; // 计算: also where the diagrams are saved from the keyboard
  QLabel* staleBanner_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* statusMessage_ = nullptr;       // warnings of the last calculation, cut to fit
  QLabel* statusCheck_ = nullptr;         // "现行规范校核: n 项不满足"
  QPushButton* verdict_ = nullptr;        // "全部满足" / "n 项不满足"
  QWidget* marked_ = nullptr;             // the field the last error was about
  QStringList barTablePlaces_;            // where the bar table was looked for
  std::array<std::string, 6> titleBlock_; // 工程名称 … 日期, kept with the project
  // Non-modal, follows every calculation; a window of its own, so the main window's controls
  // stay as they are.
  std::unique_ptr<CodeCheckDialog> codeCheck_;
  // The bars before and after the last 配筋设计; its undo holds while the edits show the design.
  struct BarUndo {
    std::array<std::string, 8> before, after; // outer storeys 1..4, then inner
    int beforeMode = 0;                       // ComboBox4
  };
  std::optional<BarUndo> barUndo_;
  QAction* undoDesign_ = nullptr;
  QAction* designCurrentCode_ = nullptr; // checked: the bars must also pass the current code
  std::unique_ptr<ThicknessStudyDialog> study_;
  std::unique_ptr<WallSet> walls_;
  void buildWallMenu();
  void stashWall();
  void restoreWall();
  void resetWalls(const Project& project);
  Project currentProject() const;
  void updateWallCombo();
};
