/*
 * Runs a comparison of wall thicknesses on a worker thread and shows the resulting rows in a
 * table, from which one can be handed to the caller. start() copies the inputs and options and
 * launches the worker, which posts progress and its outcome back as queued calls; finished() then
 * joins it and fills the model. The joinable state of worker_ is what counts as running, so it
 * must change before the buttons are refreshed. A run number separates the current run's posts
 * from older ones, and followInputs() decides whether the table may still be adopted.
 */
#include "gui/thickness_study_dialog.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "base/calc_error.h"
#include "gui/screen_place.h"
#include "paint/qt_text.h"

namespace {} // namespace

// The rows as runStudy returns them; columns: the thickness of each storey, the outer bars of
// each storey, the inner bars of each storey, then 混凝土, 钢筋, 造价 and 结论.
class StudyRowsModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void setStale(bool stale) {
    if (stale == stale_) return;
    stale_ = stale;
    // Only the text colour changes, so selection and scrolling survive. With no rows there is no
    // valid index to report, hence the test.
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
  }

  // The reset brackets the swap because the number of columns can change along with the rows. The
  // storey count comes from the first row, so all rows must share it. The stale flag is not
  // touched here; followInputs() sets it.
  void setRows(std::vector<StudyRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    storeys_ = rows_.empty() ? 0 : rows_.front().NSTORY;
    endResetModel();
  }
  // In table order, so a view row number indexes this vector directly. The next setRows() replaces
  // the contents.
  const std::vector<StudyRow>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  // Two storeys give 3 * 2 + 4 = 10 columns; an empty table keeps just the last four.
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3 * storeys_ + 4; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
      return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The max avoids dividing by zero while the table is empty. With two storeys, section 3 gives
    // group 1 and k 2, the outer bars of storey 2; section 7 is past the storey columns and
    // becomes case 3 + 7 - 6 = 4, the steel.
    const int group = section / std::max(storeys_, 1), k = section % std::max(storeys_, 1) + 1;
    switch (section < 3 * storeys_ ? group : 3 + section - 3 * storeys_) {
    case 0:
      return QStringLiteral("%1层\n墙厚(mm)").arg(k);
    case 1:
      return QStringLiteral("%1层\n外侧").arg(k);
    case 2:
      return QStringLiteral("%1层\n内侧").arg(k);
    case 3:
      return QStringLiteral("混凝土\n(m³/m)");
    case 4:
      return QStringLiteral("钢筋\n(kg/m)");
    case 5:
      return QStringLiteral("造价\n(元/m)");
    default:
      return QStringLiteral("结论");
    }
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const StudyRow& r = rows_[static_cast<std::size_t>(index.row())];
    const int c = index.column();
    // Tested before the red of a failing row, so a stale table is grey throughout.
    if (role == Qt::ForegroundRole && stale_) return QColor(0x90, 0x90, 0x90);
    if (role == Qt::ForegroundRole && c == columnCount() - 1 && !r.passes) return QColor(0xC0, 0x00, 0x00);
    if (role == Qt::TextAlignmentRole && c < columnCount() - 1) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    if (c < 3 * storeys_) {
      // The storey arrays are read from index 1. With two storeys, column 5 gives k = 2 and 5 / 2
      // = 2, so inner[2].
      const auto k = static_cast<std::size_t>(c % storeys_ + 1);
      switch (c / storeys_) {
      case 0:
        return r.T[k];
      case 1:
        return fromStd(barText(r.outer[k]));
      default:
        return fromStd(barText(r.inner[k]));
      }
    }
    switch (c - 3 * storeys_) {
    case 0:
      return QString::number(r.concrete, 'f', 3);
    case 1:
      return QString::number(r.steel, 'f', 1);
    case 2:
      return QString::number(r.cost, 'f', 0);
    default:
      return r.passes ? QStringLiteral("满足") : fromStd(r.fails);
    }
  }

private:
  std::vector<StudyRow> rows_;
  int storeys_ = 0;
  bool stale_ = false;
};

ThicknessStudyDialog::ThicknessStudyDialog(std::function<WindowInputs()> inputs,
                                           std::function<std::vector<std::string>()> barTable, QWidget* parent)
    : QDialog(parent), inputs_(std::move(inputs)), barTable_(std::move(barTable)) {
  setObjectName("ThicknessStudyDialog");
  setWindowTitle(QStringLiteral("墙厚比选"));
  setModal(false);
  // This window alone must not keep the application running once the main window is closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  const StudyOptions defaults;

  auto spin = [this](const char* name, int value) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(0, 100000);
    s->setValue(value);
    return s;
  };
  start_ = spin("StudyStart", defaults.range.start);
  end_ = spin("StudyEnd", defaults.range.end);
  step_ = spin("StudyStep", defaults.range.step);
  auto* range = new QHBoxLayout;
  range->addWidget(start_);
  range->addWidget(new QLabel(QStringLiteral("至"), this));
  range->addWidget(end_);
  range->addWidget(new QLabel(QStringLiteral("步长"), this));
  range->addWidget(step_);
  range->addStretch(1);

  perStorey_ = new QCheckBox(QStringLiteral("各层分别 (下层不薄于上层)"), this);
  perStorey_->setObjectName("StudyPerStorey");
  mode_ = new QComboBox(this);
  mode_->setObjectName("StudyMode");
  // The order matters: options() reads index 1 as the current code and any other as the classic
  // one.
  mode_->addItems({QStringLiteral("按原规范"), QStringLiteral("按现行规范")});

  auto price = [this](const char* name, double value) {
    auto* s = new QDoubleSpinBox(this);
    s->setObjectName(name);
    s->setRange(0, 1e7);
    s->setDecimals(0);
    s->setValue(value);
    return s;
  };
  priceConcrete_ = price("StudyPriceConcrete", defaults.priceConcrete);
  priceSteel_ = price("StudyPriceSteel", defaults.priceSteel);

  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->addRow(QStringLiteral("墙厚范围(mm)"), range);
  form->addRow(QString(), perStorey_);
  form->addRow(QStringLiteral("验算"), mode_);
  form->addRow(QStringLiteral("混凝土单价(元/m³)"), priceConcrete_);
  form->addRow(QStringLiteral("钢筋单价(元/t)"), priceSteel_);

  startButton_ = new QPushButton(QStringLiteral("开始"), this);
  startButton_->setObjectName("ButtonStart");
  startButton_->setDefault(true);
  cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
  cancelButton_->setObjectName("ButtonCancel");
  progress_ = new QProgressBar(this);
  progress_->setObjectName("StudyProgress");
  // A range of 0 to 0 would make the bar show a busy animation before anything runs.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  auto* run = new QHBoxLayout;
  run->addWidget(startButton_);
  run->addWidget(cancelButton_);
  run->addWidget(progress_, 1);

  message_ = new QLabel(this);
  message_->setObjectName("StudyMessage");
  message_->setWordWrap(true);

  model_ = new StudyRowsModel(this);
  table_ = new QTableView(this);
  table_->setObjectName("StudyTable");
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setDefaultSectionSize(22);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setMinimumSize(320, 100);

  adoptButton_ = new QPushButton(QStringLiteral("采用"), this);
  adoptButton_->setObjectName("ButtonAdopt");
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  // Keeps this button from becoming the dialog's default when it has the focus, so Enter does not
  // close the window.
  close->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(adoptButton_);
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(run);
  layout->addWidget(message_);
  layout->addWidget(table_, 1);
  layout->addLayout(bottom);

  connect(startButton_, &QPushButton::clicked, this, &ThicknessStudyDialog::start);
  connect(cancelButton_, &QPushButton::clicked, this, &ThicknessStudyDialog::cancel);
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  // The selection model exists only once setModel() has been called, and another setModel() would
  // replace it and lose this connection.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ThicknessStudyDialog::updateAdopt);
  // Goes through the button, so a double click does nothing while adopting is disabled.
  connect(table_, &QTableView::doubleClicked, adoptButton_, &QPushButton::click);
  connect(adoptButton_, &QPushButton::clicked, this, [this] {
    // The inputs may have changed since the rule was last asked, so stale_ is refreshed before it
    // is tested below.
    followInputs();
    const QModelIndexList picked = table_->selectionModel()->selectedRows();
    if (!picked.isEmpty() && !running() && !stale_)
      emit adopt(model_->rows()[static_cast<std::size_t>(picked.front().row())]);
  });
  setRunning(false);
  fitToScreen(QRect(0, 0, 1920, 1080));
}

// The frame is taken off the available area first, since resize() excludes it. An area of 1000 x
// 700 with a 10 x 30 frame gives 990 x 600. The minimum size hint is applied last and wins over
// the area if larger.
void ThicknessStudyDialog::fitToScreen(const QRect& available) {
  const QSize frame = windowFrame(*this);
  // Four storeys' columns side by side when the screen has room; the table scrolls when not.
  resize(QSize(1200, 600).boundedTo(available.size() - frame).expandedTo(minimumSizeHint()));
  centreInRoom(*this, size(), frame, available);
}

void ThicknessStudyDialog::showEvent(QShowEvent* event) {
  // Fitted on the first show only, so a size or position chosen by the user is kept when the
  // window is reopened.
  if (!fitted_) {
    fitted_ = true;
    if (QScreen* s = screen()) fitToScreen(s->availableGeometry());
  }
  followInputs();
  QDialog::showEvent(event);
}

// Without tableInputs_ nothing can be stale. The message is rewritten only when the state changes
// and no study runs, which keeps the progress text in place; callers that have just written their
// own message set stale_ to false first, so that a stale table still brings up the warning.
void ThicknessStudyDialog::followInputs() {
  const bool stale = tableInputs_.has_value() && !belongsToScreen(*tableInputs_);
  model_->setStale(stale);
  if (stale != stale_ && !running()) {
    message_->setStyleSheet(stale ? QStringLiteral("color: #7a4a00; background: #fff3b0;") : QString());
    message_->setText(stale ? QStringLiteral("输入已修改，请重新计算：表中的方案按此前的输入算得，不能采用。")
                            : tableSummary_);
  }
  stale_ = stale;
  updateAdopt();
}

// Destroying a joinable std::thread ends the program, and the worker uses members of this object,
// so it has to be joined first.
ThicknessStudyDialog::~ThicknessStudyDialog() { cancel(); }

const std::vector<StudyRow>& ThicknessStudyDialog::rows() const { return model_->rows(); }

StudyOptions ThicknessStudyDialog::options() const {
  StudyOptions o;
  o.range = {start_->value(), end_->value(), step_->value()};
  o.perStorey = perStorey_->isChecked();
  o.mode = mode_->currentIndex() == 1 ? CodeMode::Current : CodeMode::Classic;
  o.priceConcrete = priceConcrete_->value();
  o.priceSteel = priceSteel_->value();
  return o;
}

void ThicknessStudyDialog::start() {
  // Assigning to worker_ while it is still joinable would terminate the program.
  if (running()) return;
  const StudyOptions o = options();
  const WindowInputs in = inputs_();
  long long count = 0;
  // ComboBox1 counts from zero, so index 1 means two storeys; an index of -1, nothing selected, is
  // clamped to one. A failure here leaves the earlier table and its inputs as they were.
  try {
    // Options alone, before a thread is started; the wall's own errors come from the study.
    count = candidateCount(o, std::clamp(in.ComboBox1 + 1, 1, kMaxStoreys));
  } catch (const CalcError& e) {
    showError(fromStd(e.what()), fromStd(e.control()));
    return;
  }
  // The last complete table stays until this run completes.
  message_->setStyleSheet(QString());
  message_->setText(QStringLiteral("正在计算 %1 个方案…").arg(count));
  progress_->setRange(0, static_cast<int>(count));
  progress_->setValue(0);
  // A cancelled run leaves this set, so it is cleared before the new thread can read it.
  cancel_ = false;
  const unsigned run = ++run_;
  runInputs_ = in;
  // The bar table is fetched while the capture is built, still on the interface thread. Inputs,
  // options and table are the worker's own copies, so later edits in the controls do not reach it.
  worker_ = std::thread([this, run, in, o, table = barTable_()] {
    StudyControl control;
    // hardware_concurrency() may return 0 when the count is unknown.
    control.threads = std::max(2u, std::thread::hardware_concurrency());
    control.cancel = &cancel_;
    // For 1000 candidates the step is 5, giving 200 updates; for 50 it is 1, so each is reported.
    // The last is let through whatever the step.
    control.progress = [this, run](std::size_t done, std::size_t total) {
      // A few hundred updates at most, however many candidates.
      if (done != total && done % std::max<std::size_t>(1, total / 200) != 0) return;
      // Widgets belong to the interface thread, so the update is queued there. run_ is read only
      // inside the queued call, which is why it need not be atomic.
      QMetaObject::invokeMethod(
          this,
          [this, run, done] {
            if (run == run_) progress_->setValue(static_cast<int>(done));
          },
          Qt::QueuedConnection);
    };
    std::vector<StudyRow> rows;
    QString error, field;
    // An exception leaving the thread function would terminate the program, so failures travel as
    // text. An empty error tells finished() that the study succeeded.
    try {
      rows = runStudy(in, table, o, control);
    } catch (const CalcError& e) {
      error = fromStd(e.what());
      field = fromStd(e.control());
    } catch (const std::exception& e) {
      error = QStringLiteral("内部错误: ") + fromStd(e.what());
    }
    QMetaObject::invokeMethod(
        this,
        [this, run, rows = std::move(rows), error, field]() mutable { finished(run, std::move(rows), error, field); },
        Qt::QueuedConnection);
  });
  // Comes after worker_ is assigned, because updateAdopt() asks running(). The queued finished()
  // cannot overtake it, as this thread is still busy here.
  setRunning(true);
}

void ThicknessStudyDialog::cancel() {
  if (!running()) return;
  cancel_ = true;
  // Blocks the interface until the study returns. The worker's posts are queued without waiting
  // for delivery, so the two threads cannot block each other.
  worker_.join();
  ++run_; // what the worker posted before it stopped is not shown
  setRunning(false);
  message_->setStyleSheet(QString());
  message_->setText(tableInputs_ ? QStringLiteral("已取消。表中为上一次完整的比选。") : QStringLiteral("已取消。"));
  // Edits made during the run may have changed stale_ without a message; starting from false lets
  // followInputs() replace the text above if the kept table is out of date.
  stale_ = false;
  followInputs();
}

void ThicknessStudyDialog::hideEvent(QHideEvent* event) {
  // Closed, not minimised: nobody is left to see the result.
  if (!event->spontaneous()) cancel();
  QDialog::hideEvent(event);
}

void ThicknessStudyDialog::finished(unsigned run, std::vector<StudyRow> rows, const QString& error,
                                    const QString& control) {
  if (run != run_) return;
  worker_.join(); // it posted this as its last act
  setRunning(false);
  if (!error.isEmpty()) {
    // The rows and the inputs they came from are dropped together, so a failed run leaves nothing
    // to adopt.
    model_->setRows({});
    tableInputs_.reset();
    stale_ = false;
    followInputs();
    showError(error, control);
    return;
  }
  // Counted before the rows are moved into the model.
  const auto passing = std::count_if(rows.begin(), rows.end(), [](const StudyRow& r) { return r.passes; });
  progress_->setValue(progress_->maximum());
  tableSummary_ =
      QStringLiteral("共 %1 个方案，%2 个满足全部验算；按造价排序，满足的在前。").arg(rows.size()).arg(passing);
  message_->setStyleSheet(QString());
  message_->setText(tableSummary_);
  // The inputs of the run, not those now on screen: if they were edited meanwhile, followInputs()
  // below marks the new table stale at once.
  tableInputs_ = runInputs_;
  stale_ = false;
  model_->setRows(std::move(rows));
  table_->resizeColumnsToContents();
  // The model reset cleared the selection; choosing the first row lets it be adopted without a
  // further click.
  if (model_->rowCount() > 0) table_->selectRow(0);
  followInputs();
}

// A control name that matches none of the three leaves the focus where it is. A range error goes
// to the start box, whichever of the three values caused it.
void ThicknessStudyDialog::showError(const QString& message, const QString& control) {
  message_->setStyleSheet(QStringLiteral("color: #c00000"));
  message_->setText(message);
  QWidget* field = control == QLatin1String(kStudyPriceConcreteField) ? static_cast<QWidget*>(priceConcrete_)
                   : control == QLatin1String(kStudyPriceSteelField)  ? static_cast<QWidget*>(priceSteel_)
                   : control == QLatin1String(kStudyRangeField)       ? static_cast<QWidget*>(start_)
                                                                      : nullptr;
  if (field != nullptr) field->setFocus();
}

// The argument must agree with running(), which updateAdopt() reads for itself; call this after
// the thread has been started or joined.
void ThicknessStudyDialog::setRunning(bool running) {
  for (QWidget* w : std::initializer_list<QWidget*>{start_, end_, step_, perStorey_, mode_, priceConcrete_, priceSteel_,
                                                    startButton_})
    w->setEnabled(!running);
  cancelButton_->setEnabled(running);
  updateAdopt();
}

// Has to be called again whenever the run state, stale_ or the selection changes.
void ThicknessStudyDialog::updateAdopt() {
  adoptButton_->setEnabled(!running() && !stale_ && table_->selectionModel()->hasSelection());
}
