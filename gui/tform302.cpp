/*
 * Joins the controls of the main window to the calculation and to the files made from it. Inputs
 * travel as one WindowInputs: readInputs collects them from the controls, calculate turns them
 * into a shared, constant CalcResult, and showCalculation spreads that over memo, pictures and
 * check window. Each of these keeps its own pointer, since a run that stops early may renew some
 * and not others. Edits report through inputsChanged, and exports first ask whether the results
 * still belong to the inputs. File errors are caught where the user's action starts and end in a
 * message box.
 */
#include "gui/tform302.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>

#include "app/calculate.h"
#include "app/project_walls.h"
#include "base/calc_error.h"
#include "base/platform.h"
#include "design/rebar.h"
#include "gui/code_check_dialog.h"
#include "gui/screen_place.h"
#include "gui/tform302_walls.h"
#include "gui/thickness_study_dialog.h"
#include "paint/calc_sheet.h"
#include "paint/diagram_image.h"
#include "paint/painter_canvas.h"
#include "paint/pictures.h"
#include "paint/qt_text.h"
#include "report/code_check_report.h"
#include "report/diagrams.h"
#include "report/svg_canvas.h"

#ifndef TERVALIN_WEB_URL
#define TERVALIN_WEB_URL "https://tervalin.example.org"
#endif
#ifndef TERVALIN_CONTACT
#define TERVALIN_CONTACT ""
#endif

namespace {

// The height includes the status bar but not the menu bar: the client widget gets 775 − 19 = 756,
// and the menu's height is added to 775 for the whole window.
constexpr int kClientWidth = 1125;
constexpr int kClientHeight = 775;
constexpr int kStatusHeight = 19;
const QString kBoxTitle = QStringLiteral("Tervalin");
const QString kProjectFilter = QStringLiteral("Tervalin 项目 (*.twall)");

std::string toStd(const QString& s) { return s.toUtf8().toStdString(); }
std::filesystem::path toPath(const QString& file) { return platform::pathFromUtf8(toStd(file)); }

// The executable's directory when it can be written (a portable install), else the per-user
// data directory.
std::filesystem::path defaultExchangeDir() {
  const QString appDir = QCoreApplication::applicationDirPath();
  QFileInfo info(appDir);
  if (info.isDir() && info.isWritable()) return toPath(appDir);
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  // writableLocation only names the directory; on a first run it may not exist yet.
  QDir().mkpath(data);
  return toPath(data);
}

} // namespace

TForm302::TForm302(std::optional<std::filesystem::path> exchangeDir, QWidget* parent)
    : QMainWindow(parent), exchangeDir_(exchangeDir ? *exchangeDir : defaultExchangeDir()) {
  setObjectName("Form302");
  setWindowTitle(QStringLiteral("地下室侧壁计算(KAVELOX)版本:2020-04-19"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QIcon(tervalinIcon(64)));
  setFont(windowFont());
  // The browser and the file and question boxes are called through replaceable functions, so the
  // actions can be driven without a real dialog. An empty file name means the user cancelled, and
  // the callers stop there.
  openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  askSaveFileName = [this](const QString& caption, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(this, caption, suggested, filter);
  };
  askOpenFileName = [this](const QString& caption, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(this, caption, dir, filter);
  };
  askUnsaved = [this](const QString& text) {
    QMessageBox box(QMessageBox::Question, kBoxTitle, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Save);
    // Esc or the title bar's close button counts as Cancel, because the box has such a button.
    return static_cast<QMessageBox::StandardButton>(box.exec());
  };

  buildMenu();
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
  // The fixed layout scrolls on a screen too small for it (1366 × 768 at 150 %), never cut off.
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("ClientScroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: a frame taking the focus shows nothing; the fields scroll into view.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidget(client);
  setCentralWidget(scroll_);
  buildInputs(client);
  buildPictures(client);
  // Hangs menus on Image2 and Image3 and adds to calcMenu_, so all three must exist by now.
  buildDiagramMenus();

  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar1");
  status->setSizeGripEnabled(false);
  status->setFixedHeight(kStatusHeight);
  auto* author = new QLabel(QStringLiteral("作者"), status);
  author->setFixedWidth(50);
  author->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* contact = new QLabel(QString::fromUtf8(TERVALIN_CONTACT), status);
  contact->setObjectName("StatusBar1_Contact");
  contact->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  status->addWidget(author);
  status->addWidget(contact, 1);
  setStatusBar(status);
  buildWallMenu();

  connect(findChild<QComboBox*>("ComboBox1"), &QComboBox::currentIndexChanged, this, &TForm302::ComboBox1Change);
  connect(findChild<QComboBox*>("ComboBox9"), &QComboBox::currentIndexChanged, this, &TForm302::ComboBox9Change);
  connect(Button1, &QPushButton::clicked, this, &TForm302::Button1Click);
  for (QLineEdit* e : edits_)
    connect(e, &QLineEdit::textChanged, this, &TForm302::inputsChanged);
  for (QComboBox* c : findChildren<QComboBox*>())
    connect(c, &QComboBox::currentIndexChanged, this, &TForm302::inputsChanged);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    fitToScreen(screen->availableGeometry());
  else
    setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);

  buildFeedback();
  // The filter lets Ctrl+Z pass from an edit with no undo of its own to the window; see
  // eventFilter.
  for (QLineEdit* e : edits_)
    e->installEventFilter(this);
  // Called once by hand, because the signals were connected after the controls got their first
  // values. FormCreate stays last: it may open a message box, and by then the window behind it is
  // complete.
  inputsChanged();
  FormCreate();
}

TForm302::~TForm302() = default; // FormDestroy: the bar table goes with the model

// The bar table: the working directory first, then beside the executable, then the installed
// data directory. Without one the window still works in typed-bar mode.
void TForm302::FormCreate() {
  const auto exeDir = toPath(QCoreApplication::applicationDirPath());
  const auto file = findBarTable(exeDir);
  for (const auto& p : {std::filesystem::current_path() / file.filename(), exeDir / file.filename(),
                        exeDir.parent_path() / "share" / "tervalin" / file.filename()})
    barTablePlaces_ << fromStd(platform::pathToUtf8(p.lexically_normal()));
  try {
    barTable_ = std::make_shared<const std::vector<std::string>>(loadRebarTable(file));
  } catch (const CalcError& e) {
    // A null table is a valid state: Button1Click tests for it and refuses only the mode that
    // needs the table.
    barTable_.reset();
    showError(barTableMissingMessage());
  }
}

void TForm302::buildMenu() {
  QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  QAction* create = fileMenu->addAction(QStringLiteral("新建(&N)"), this, &TForm302::newAction);
  create->setObjectName("Action_New");
  create->setShortcut(QKeySequence::New);
  QAction* open = fileMenu->addAction(QStringLiteral("打开(&O)…"), this, &TForm302::openAction);
  open->setObjectName("Action_Open");
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  recentMenu_ = fileMenu->addMenu(QStringLiteral("最近打开(&R)"));
  recentMenu_->setObjectName("Menu_Recent");
  connect(recentMenu_, &QMenu::aboutToShow, this, &TForm302::fillRecentMenu);
  QAction* save = fileMenu->addAction(QStringLiteral("保存(&S)"), this, &TForm302::saveAction);
  save->setObjectName("Action_Save");
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  fileMenu->addAction(QStringLiteral("另存为(&A)…"), this, &TForm302::saveAsAction);
  fileMenu->addSeparator();
  exportPdf_ = fileMenu->addAction(QStringLiteral("导出计算书(PDF)(&E)…"), this, &TForm302::exportAction);
  exportPdf_->setObjectName("Action_ExportPdf");
  buildExportMenu(fileMenu);
  QAction* title = fileMenu->addAction(QStringLiteral("计算书信息(&I)…"), this, &TForm302::titleBlockAction);
  title->setObjectName("Action_TitleBlock");
  exportPdf_->setEnabled(false); // until a calculation runs to the end
  fileMenu->addSeparator();
  QAction* quit = fileMenu->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
  quit->setObjectName("Action_Quit");
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  // Without a parent it is a window of its own, owned by the unique_ptr. It is then no child of
  // this form either: findChildren here does not reach its fields, so they are connected, read and
  // written through codeCheck_.
  codeCheck_ = std::make_unique<CodeCheckDialog>(nullptr);
  // The dialog's button and Enter take the same path as the main button, so report and check come
  // from one run.
  connect(codeCheck_.get(), &CodeCheckDialog::recalculate, this, &TForm302::Button1Click);
  // The check's inputs are inputs like the window's: a change makes the results stale and the
  // project modified.
  for (QLineEdit* e : codeCheck_->findChildren<QLineEdit*>())
    connect(e, &QLineEdit::textChanged, this, &TForm302::inputsChanged);
  connect(codeCheck_->findChild<QCheckBox*>("CheckTallCode"), &QCheckBox::toggled, this, &TForm302::inputsChanged);
  buildDesignMenu();
  QMenu* checkMenu = menuBar()->addMenu(QStringLiteral("校核(&C)"));
  QAction* check = checkMenu->addAction(QStringLiteral("现行规范校核(&K)…"), this, [this] {
    codeCheck_->show();
    codeCheck_->raise();
    codeCheck_->activateWindow();
  });
  check->setObjectName("Action_CodeCheck");
  check->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
}

WindowInputs TForm302::readInputs() const {
  WindowInputs in;
  // A control that is not found leaves the default of WindowInputs in place.
  for (const EditField& f : kEditFields)
    if (auto* e = findChild<QLineEdit*>(f.name)) in.*(f.member) = toStd(e->text());
  for (const ComboField& f : kComboFields)
    if (auto* c = findChild<QComboBox*>(f.name)) in.*(f.member) = c->currentIndex();
  // These two are kept as text, not as an index, so writeInputs has to look them up in the list
  // again.
  in.ComboBox2 = toStd(concreteCombo_->currentText());
  in.ComboBox3 = toStd(steelCombo_->currentText());
  for (std::size_t i = 0; i < kTitleEdits.size(); ++i)
    in.*kTitleEdits[i] = titleBlock_[i];
  // The check's inputs live in its dialog.
  for (const CodeCheckEdit& f : kCodeCheckEdits)
    in.*f.member = toStd(codeCheck_->findChild<QLineEdit*>(f.name)->text());
  in.CheckTallCode = codeCheck_->findChild<QCheckBox*>("CheckTallCode")->isChecked();
  return in;
}

void TForm302::writeInputs(const WindowInputs& in) {
  // Check everything first so that a bad value changes nothing.
  const int concrete = concreteCombo_->findText(fromStd(in.ComboBox2));
  const int steel = steelCombo_->findText(fromStd(in.ComboBox3));
  if (concrete < 0) throw CalcError("未知的混凝土强度等级: " + in.ComboBox2);
  if (steel < 0) throw CalcError("未知的钢筋强度等级: " + in.ComboBox3);
  for (const ComboField& f : kComboFields) {
    const int i = in.*(f.member);
    // For an itemCount of 3 the indices 0, 1 and 2 pass; -1 and 3 throw.
    if (i < 0 || i >= f.itemCount) throw CalcError(std::string(f.name) + " 的选项超出范围: " + std::to_string(i));
  }
  for (const EditField& f : kEditFields)
    if (auto* e = findChild<QLineEdit*>(f.name)) e->setText(fromStd(in.*(f.member)));
  for (const ComboField& f : kComboFields)
    if (auto* c = findChild<QComboBox*>(f.name)) c->setCurrentIndex(in.*(f.member));
  concreteCombo_->setCurrentIndex(concrete);
  steelCombo_->setCurrentIndex(steel);
  for (std::size_t i = 0; i < kTitleEdits.size(); ++i)
    titleBlock_[i] = in.*kTitleEdits[i];
  inputsChanged(); // the title block has no control of its own to signal the change
  // Each text that changes here signals inputsChanged again, so the state is also brought up to
  // date after the check's fields.
  for (const CodeCheckEdit& f : kCodeCheckEdits)
    codeCheck_->findChild<QLineEdit*>(f.name)->setText(fromStd(in.*f.member));
  codeCheck_->findChild<QCheckBox*>("CheckTallCode")->setChecked(in.CheckTallCode);
}

// Digits, signs and letters typed with a Chinese input method in full width ("４０００", "ｄ１６＠１５０")
// are the same values: the fields show them as the calculation reads them.
void TForm302::halfWidthFields() {
  QList<QLineEdit*> fields(edits_.begin(), edits_.end());
  fields += codeCheck_->findChildren<QLineEdit*>();
  for (QLineEdit* e : fields) {
    QString text = e->text();
    bool wide = false;
    for (QChar& c : text) {
      // This block repeats ASCII 0x21 to 0x7E at an offset of 0xFEE0: "４" is U+FF14, and 0xFF14 −
      // 0xFEE0 = 0x34, the digit 4; "＠" U+FF20 becomes 0x40. The wide space U+3000 lies outside
      // the block and needs its own branch.
      if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) {
        c = QChar(c.unicode() - 0xFEE0);
        wide = true;
      } else if (c.unicode() == 0x3000) {
        c = QChar(' ');
        wide = true;
      }
    }
    // Only a changed text is set again: setText clears the edit's undo history and moves the
    // cursor to the end.
    if (wide) e->setText(text);
  }
}

// Read the controls, calculate, show the value.
void TForm302::Button1Click() {
  // Comes before readInputs, so the calculation gets the very text the fields show afterwards.
  halfWidthFields();
  const WindowInputs in = readInputs();
  clearFieldMark();
  // Index 0 of ComboBox4 is the mode that takes bars from the table; with another choice the
  // calculation goes ahead without one.
  if (!barTable_ && in.ComboBox4 == 0) {
    // Stopped before anything is calculated: typed bars are the way on.
    showError(barTableMissingMessage());
    markField(QStringLiteral("ComboBox4"));
    return;
  }
  CalcOptions options;
  options.barTable = barTable_;
  options.exchangeDir = exchangeDir_;
  options.codeCheck = true;
  // Shared and constant, so memo, pictures and exports can hold the same result without copying
  // it, and a later run replaces pointers rather than contents.
  showCalculation(std::make_shared<const CalcResult>(calculate(in, options)));
}

QString TForm302::errorText(const CalcFailure& f) {
  QString error = fromStd(f.message);
  // Advice comes only with a singular stiffness matrix, so its presence decides whether that
  // sentence is added.
  if (!f.advice.empty()) error += QStringLiteral("\n\n刚度矩阵奇异。") + fromStd(f.advice);
  return error;
}

// The memo of a calculation whose report began: its lines, where it stopped, and its notes.
QString TForm302::memoText(const CalcResult& r) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(r.report.size()));
  for (const std::string& l : r.report)
    lines << fromStd(l);
  // Only the first line of the error goes into the memo; the blank line and the advice that
  // errorText may append are left to the message box.
  if (r.error) lines << QStringLiteral("（计算在此中止：%1）").arg(errorText(*r.error).section('\n', 0, 0));
  if (!r.warnings.empty()) lines << QString();
  for (const std::string& w : r.warnings)
    lines << QStringLiteral("注：") + fromStd(w);
  return lines.join('\n');
}

// What a calculation reached stays on show after an error, as the stages left it: the bars it
// chose, the report lines written, the diagrams drawn. `announce`: its messages in boxes.
void TForm302::showCalculation(const std::shared_ptr<const CalcResult>& result, bool announce) {
  const CalcResult& r = *result;
  if (announce) {
    for (const std::string& m : r.solverMessages)
      QMessageBox::warning(this, kBoxTitle, fromStd(m));
  }
  // Filling the bar fields fires inputsChanged while lastCalc_ is still the previous run. That is
  // settled by the call further down, made once lastCalc_ is the new one.
  if (r.barsWritten) {
    for (auto member : kBarEdits)
      findChild<QLineEdit*>(editName(member))->setText(fromStd(r.inputs.*member));
  }
  // A run that stopped before its report leaves the older text standing; memoFrom_ records which
  // result the memo belongs to.
  if (r.reportStarted()) {
    Memo1->setPlainText(memoText(r));
    memoFrom_ = result;
  }
  shown_ = result;
  // The pointers may name different runs. If run A completes and run B stops after its load
  // diagram, loadFrom_ is B and momentFrom_ still A, while lastCalc_ becomes null.
  if (r.hasLoadDiagram()) loadFrom_ = result;
  if (r.hasMomentDiagram()) momentFrom_ = result;
  showPictures();
  // Holds complete runs only; the calculation sheet is made from this and from no partial result.
  lastCalc_ = r.ok() ? result : nullptr;
  showCheckOf(lastCalc_.get());
  inputsChanged();
  if (r.error) {
    if (announce) showError(errorText(*r.error));
    // Here the calculation itself succeeded and lastCalc_ is set, so the report can still be
    // exported although the check did not run.
    markField(fromStd(r.error->field));
  } else if (r.checkError) {
    // The classic report stands; the check's own field is named and marked in its window.
    if (announce) showError(QStringLiteral("现行规范校核未进行：") + fromStd(r.checkError->message));
    markField(fromStd(r.checkError->field));
  }
}

// The check's window for the last complete calculation (none: no check).
void TForm302::showCheckOf(const CalcResult* r) {
  // A complete run can still lack a check, so both are tested. The else branch tells a check that
  // failed, with its reason, from a calculation that never finished.
  if (r != nullptr && r->ok() && r->check) {
    codeCheck_->showCheck(codeCheckLines(*r->check, r->model));
  } else {
    codeCheck_->showNoCheck(r != nullptr && r->ok() && r->checkError
                                ? QStringLiteral("现行规范校核未进行：") + fromStd(r->checkError->message)
                                : QStringLiteral("计算未完成，没有校核结果。"));
  }
}

// At the window's pixels with the diagrams' pixel rules; on a hi-DPI screen the same drawing as
// vectors at the screen's pixels, not an enlarged bitmap.
void TForm302::showPictures() {
  const QColor face = palette().color(QPalette::Window);
  const double dpr = devicePixelRatioF();
  auto show = [&](QLabel* image, const std::shared_ptr<const CalcResult>& from, Diagram which) {
    // Without a result of its own a label is emptied rather than left with an old picture.
    if (!from) {
      image->clear();
      return;
    }
    if (dpr > 1) {
      image->setPixmap(QPixmap::fromImage(diagramImage(from->model, which, dpr, face)));
      return;
    }
    // At a ratio of 1 the drawing goes straight to a canvas of the label's pixels, in the window's
    // font; higher ratios have returned above.
    PainterCanvas canvas(diagramWidth(which), kDiagramHeight, font(), face);
    if (which == Diagram::Load)
      DRAW_MODEL(from->model, canvas);
    else
      DRAW_MOMENT(from->model, canvas);
    image->setPixmap(QPixmap::fromImage(canvas.image()));
  };
  try {
    show(Image2, loadFrom_, Diagram::Load);
    show(Image3, momentFrom_, Diagram::Moment);
  } catch (const CalcError& e) {
    showError(fromStd(e.what()));
  }
}

const DesignModel& TForm302::model() const {
  // An empty model stands in before the first run, so a reference can be returned at any time. Do
  // not keep it across a calculation: when shown_ moves on, the result it points into may be
  // freed.
  static const DesignModel none;
  return shown_ ? shown_->model : none;
}

void TForm302::fitToScreen(const QRect& available) {
  const QSize want(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
  const QSize frame = windowFrame(*this);
  const QSize room = available.size() - frame;
  const bool fits = want.width() <= room.width() && want.height() <= room.height();
  QSize size = want;
  if (!fits) {
    // Room for the scroll bar along the side that still fits.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A side that does not fit needs a scroll bar, and the bar takes its width from the other
    // side. With a wish of 1125 × 797, room of 1300 × 700 and a bar of 16, the window becomes 1141
    // × 700. When neither side fits, both are cut to the room.
    size = QSize(std::min(want.width() + (want.height() > room.height() ? bar : 0), room.width()),
                 std::min(want.height() + (want.width() > room.width() ? bar : 0), room.height()));
  }
  setFixedSize(size);
  centreInRoom(*this, size, frame, available);
}

void TForm302::buildDiagramMenus() {
  calcMenu_->addSeparator();
  // `action` is a reference to the member pointer, so the call also fills saveLoad_ or
  // saveMoment_. The inner lambdas copy the pointer and must therefore be made after it is
  // assigned.
  auto attach = [this](QLabel* image, QAction*& action, const QString& text) {
    const QString name = image->objectName();
    action = calcMenu_->addAction(text);
    action->setObjectName(QStringLiteral("Action_Save") + name);
    action->setEnabled(false); // until the picture is drawn
    // The label's object name travels with the action and later tells saveDiagram which result to
    // draw.
    connect(action, &QAction::triggered, this, [this, name] { saveDiagramAction(name); });
    image->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(image, &QWidget::customContextMenuRequested, this, [image, action](const QPoint& pos) {
      // A short-lived menu borrows the action; calcMenu_ owns it, so it outlives this menu and
      // both places share one enabled state.
      QMenu menu(image);
      menu.addAction(action);
      menu.exec(image->mapToGlobal(pos));
    });
  };
  attach(Image2, saveLoad_, QStringLiteral("保存荷载图(&L)…"));
  attach(Image3, saveMoment_, QStringLiteral("保存弯矩图(&M)…"));
}

void TForm302::ComboBox1Change() {
  // Hides all rows from storey 2 up, then shows those in use: index 2 means three storeys, so rows
  // 2 and 3 return. Storey 1 is never hidden. Hidden fields keep their text, and readInputs still
  // reads them.
  for (int k = 2; k <= kMaxStoreys; ++k)
    for (QWidget* w : storeyRows_[k])
      w->hide();
  const int n = findChild<QComboBox*>("ComboBox1")->currentIndex() + 1;
  for (int k = 2; k <= n && k <= kMaxStoreys; ++k)
    for (QWidget* w : storeyRows_[k])
      w->show();
}

void TForm302::ComboBox9Change() {
  const bool buried = findChild<QComboBox*>("ComboBox9")->currentIndex() == 1;
  // Image5 and Image1 take turns: exactly one of them is set visible for each choice.
  Image5->setVisible(buried);
  Image1->setVisible(!buried);
}

void TForm302::Image4Click() { openUrl(QUrl(QStringLiteral(TERVALIN_WEB_URL))); }

bool TForm302::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+Z in an edit with nothing of its own to undo undoes the last 配筋设计.
  if (event->type() == QEvent::ShortcutOverride && undoDesign_->isEnabled() &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
    // A line edit normally claims Ctrl+Z at this event. Swallowing it here keeps the edit from
    // doing so, and the key goes on to the window's shortcut. Edits filled by setText have an
    // empty history, so this is the usual case right after a design wrote its bars.
    if (auto* e = qobject_cast<QLineEdit*>(watched); e != nullptr && !e->isUndoAvailable()) return true;
  }
  if (watched->objectName() == QLatin1String("Image4") && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    // Acts on release inside the label, so pressing and then dragging off it opens nothing.
    if (me->button() == Qt::LeftButton && static_cast<QWidget*>(watched)->rect().contains(me->position().toPoint())) {
      Image4Click();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm302::showError(const QString& message) { QMessageBox::critical(this, kBoxTitle, message); }

bool TForm302::openProjectFile(const QString& file) {
  try {
    Project project = loadProjectWalls(toPath(file));
    // Checked on the controls before anything changes: a bad value in any wall opens nothing.
    const WindowInputs before = readInputs();
    for (const ProjectWall& w : project.walls)
      writeInputs(w.inputs);
    writeInputs(before);
    resetWalls(project);
    // The first wall is read back from the controls, so the saved copy holds exactly what
    // readInputs gives for it, not the file's own spelling of it.
    for (std::size_t i = 0; i < project.walls.size(); ++i)
      project.walls[i].inputs = i == 0 ? readInputs() : project.walls[i].inputs;
    walls_->saved = project;
  } catch (const std::exception& e) {
    showError(QStringLiteral("无法打开 %1:\n%2").arg(QDir::toNativeSeparators(file), fromStd(e.what())));
    return false;
  }
  // Reached only after a successful load; after a failure the window stays tied to the project it
  // had.
  projectPath_ = file;
  rememberRecent(file);
  inputsChanged();
  return true;
}

bool TForm302::saveProjectFile(const QString& file) {
  try {
    // One snapshot is both written and kept as the saved state. If writing throws, neither
    // walls_->saved nor projectPath_ moves, so the edits still count as unsaved.
    const Project project = currentProject();
    saveProjectWalls(toPath(file), project);
    walls_->saved = project;
  } catch (const std::exception& e) {
    showError(QStringLiteral("无法保存 %1:\n%2").arg(QDir::toNativeSeparators(file), fromStd(e.what())));
    return false;
  }
  projectPath_ = file;
  rememberRecent(file);
  inputsChanged();
  return true;
}

bool TForm302::exportCalcSheet(const QString& file) {
  // A project of several walls has its own export; the checks below concern the single wall in the
  // window.
  if (walls_->list.size() > 1) return exportCalcBook(file);
  if (!lastCalc_) return false;
  if (resultsStale()) {
    showError(QStringLiteral("输入已修改，计算结果与输入不符。请重新计算后再导出。"));
    return false;
  }
  try {
    // The project file as saved now, when the inputs are its own.
    const std::string project =
        projectPath_.isEmpty() || inputsModified() ? std::string() : toStd(QFileInfo(projectPath_).fileName());
    // The title block as it is now: it describes the sheet, not the calculation.
    CalcResult sheet = *lastCalc_;
    // Written into the copy, because lastCalc_ is constant and shared with the window. A changed
    // title block thus reaches the sheet without a new calculation.
    for (std::size_t i = 0; i < kTitleEdits.size(); ++i)
      sheet.inputs.*kTitleEdits[i] = sheetTitleBlock()[i];
    writeCalcSheet(toPath(file), sheet, project);
  } catch (const std::exception& e) {
    showError(QStringLiteral("无法导出 %1:\n%2").arg(QDir::toNativeSeparators(file), fromStd(e.what())));
    return false;
  }
  return true;
}

bool TForm302::saveDiagram(const QString& image, const QString& file) {
  const bool load = image == QLatin1String("Image2");
  // Each diagram is drawn from the run that last produced it, which need not be the last complete
  // one.
  const std::shared_ptr<const CalcResult>& from = load ? loadFrom_ : momentFrom_;
  if (!from) return false;
  const DesignModel& drawn = from->model;
  if (resultsStale()) {
    showError(QStringLiteral("输入已修改，图形与输入不符。请重新计算后再保存。"));
    return false;
  }
  // The suffix alone picks the format, whatever filter was chosen in the dialog; lower case makes
  // "A.PNG" and "a.png" equal. Other suffixes throw into the catch below and so share its message.
  const QString suffix = QFileInfo(file).suffix().toLower();
  try {
    if (suffix == QLatin1String("svg")) {
      const Diagram which = load ? Diagram::Load : Diagram::Moment;
      SvgCanvas svg(exportedDiagramWidth(which), kDiagramHeight);
      drawExportedDiagram(drawn, which, svg);
      svg.save(toPath(file));
    } else if (suffix == QLatin1String("png")) {
      // Redrawn as vectors at report resolution rather than the window's few pixels.
      writePng(diagramImage(drawn, load ? Diagram::Load : Diagram::Moment, pngScale, Qt::white, true), toPath(file));
    } else {
      throw CalcError("图片只能保存为 PNG 或 SVG 文件");
    }
  } catch (const std::exception& e) {
    showError(QStringLiteral("无法保存 %1:\n%2").arg(QDir::toNativeSeparators(file), fromStd(e.what())));
    return false;
  }
  return true;
}

bool TForm302::freshForExport() {
  // A file is only ever made from results that belong to the inputs shown; a project's from
  // every wall's.
  if (walls_->list.size() > 1) {
    if (!allWallsFresh()) calculateAll();
    // Asked again after calculating, since one wall may have failed; the export then does not
    // start.
    return allWallsFresh();
  }
  if (resultsStale()) Button1Click();
  // Button1Click reports its own errors and leaves lastCalc_ null after a failure, so a false here
  // needs no further message.
  return lastCalc_ && !resultsStale();
}

void TForm302::exportAction() {
  if (!freshForExport()) return;
  // A modified project gives an empty path, hence the neutral name. Otherwise the sheet is offered
  // beside its project: "b1.east.twall" suggests "b1.east.pdf", as completeBaseName drops only the
  // last suffix.
  const QFileInfo project(inputsModified() ? QString() : projectPath_);
  const QString suggested = project.fileName().isEmpty() ? QStringLiteral("计算书.pdf")
                                                         : project.dir().filePath(project.completeBaseName() + ".pdf");
  QString file = askSaveFileName(QStringLiteral("导出计算书(PDF)"), suggested, QStringLiteral("PDF 文件 (*.pdf)"));
  if (file.isEmpty()) return;
  // Only a name with no suffix gets one; "sheet.v2" already has the suffix "v2" and stays as
  // typed.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
  exportCalcSheet(file);
}

void TForm302::saveDiagramAction(const QString& image) {
  const QString suggested =
      image == QLatin1String("Image2") ? QStringLiteral("荷载图.png") : QStringLiteral("弯矩图.png");
  QString file =
      askSaveFileName(QStringLiteral("保存图片"), suggested, QStringLiteral("PNG 图片 (*.png);;SVG 图形 (*.svg)"));
  if (file.isEmpty()) return;
  // Needed before saveDiagram, which refuses a name whose suffix is neither png nor svg.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".png");
  saveDiagram(image, file);
}
