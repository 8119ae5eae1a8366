// Placement of every control of the main window: positions are left, top within the parent and
// sizes width × height in pixels at 96 dpi, as the window has always been laid out.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <span>
#include <string>

#include "gui/tform302.h"
#include "paint/pictures.h"
#include "report/diagrams.h"

namespace {

// Builds the main window's input controls, pictures, memo and calculate button at fixed pixel
// positions, without Qt layouts. buildInputs works from tables of object names and coordinates; a
// control's name selects its type, its drop-down items and its default value. The controls are
// also stored in the window's members, which is how other code reaches them. Coordinates are
// relative to the parent, so moving a group box or panel moves its contents with it.
constexpr int kRowHeight = 22;

// Names are compared whole, so ComboBox1 and ComboBox10 don't clash. An unlisted name falls
// through to the top restraint items, so a new drop-down of another sort needs its own line here.
std::span<const char* const> itemsOf(const std::string& name) {
  if (name == "ComboBox9") return kWallTypeItems;
  if (name == "ComboBox1") return kStoreyItems;
  if (name == "ComboBox2") return kConcreteItems;
  if (name == "ComboBox3") return kSteelItems;
  if (name == "ComboBox4") return kRebarModeItems;
  if (name == "ComboBox10") return kBaseFixItems;
  return kTopFixItems; // ComboBox5..8
}

// Finds the field by object name in kEditFields and reads it through its member pointer from a
// default WindowInputs. A name not in the table gives an empty edit.
QString defaultEditText(const std::string& name) {
  static const WindowInputs defaults;
  for (const EditField& f : kEditFields)
    if (name == f.name) return QString::fromStdString(defaults.*(f.member));
  return {};
}

// With no layout to size the label, adjustSize fits it to its text; the parent owns it.
QLabel* addLabel(QWidget* parent, const char* text, int x, int y, const QString& name) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  l->move(x, y);
  l->adjustSize();
  return l;
}

QGroupBox* addGroup(QWidget* parent, const char* name, const char* caption, QRect r) {
  auto* g = new QGroupBox(QString::fromUtf8(caption), parent);
  g->setObjectName(name);
  g->setGeometry(r);
  return g;
}

// One input row: the label with the edit or drop-down to its right.
struct InputRow {
  const char* label;
  // lx, ly place the label and x, y, w the control, both within the group box. The height isn't
  // stored because controls share kRowHeight.
  int lx, ly;
  const char* control;
  int x, y, w;
};

} // namespace

// Widgets are created in reading order, and that order matters: edits_ and combos_ are filled in
// it, and Qt's default Tab order follows it.
void TForm302::buildInputs(QWidget* client) {
  // The name's prefix decides the widget: "ComboBox" makes a drop-down, anything else a line edit.
  // Each control is registered with the window here, so one created elsewhere would be missing
  // from edits_ or combos_.
  auto addControl = [this](QWidget* parent, const std::string& name, int x, int y, int w) -> QWidget* {
    static const WindowInputs defaults;
    if (name.rfind("ComboBox", 0) == 0) {
      auto* c = new QComboBox(parent);
      c->setObjectName(QString::fromStdString(name));
      c->setEditable(false);
      for (const char* item : itemsOf(name))
        c->addItem(QString::fromUtf8(item));
      // ComboBox2 and ComboBox3 hold their default as text, so they are selected by text and kept
      // in members of their own. The other drop-downs hold an index and go into combos_.
      if (name == "ComboBox2") {
        c->setCurrentText(QString::fromStdString(defaults.ComboBox2));
        concreteCombo_ = c;
      } else if (name == "ComboBox3") {
        c->setCurrentText(QString::fromStdString(defaults.ComboBox3));
        steelCombo_ = c;
      } else {
        // The items must already be in place, as an index beyond the list would not select the
        // default. A name missing from kComboFields stays on its first item.
        for (const ComboField& f : kComboFields)
          if (name == f.name) c->setCurrentIndex(defaults.*(f.member));
        combos_.push_back(c);
      }
      c->setGeometry(x, y, w, kRowHeight);
      return c;
    }
    auto* e = new QLineEdit(defaultEditText(name), parent);
    e->setObjectName(QString::fromStdString(name));
    e->setGeometry(x, y, w, kRowHeight);
    edits_.push_back(e);
    return e;
  };
  // Labels are named after their control, for example Label_ComboBox9 beside ComboBox9.
  auto addRows = [&](QWidget* group, std::initializer_list<InputRow> rows) {
    for (const InputRow& r : rows) {
      addLabel(group, r.label, r.lx, r.ly, QStringLiteral("Label_%1").arg(r.control));
      addControl(group, r.control, r.x, r.y, r.w);
    }
  };

  // Rows are 24 px apart, with each label 8 px below the top of its control. The ninth control
  // starts at 208 and ends at 230, inside the box height of 241.
  QGroupBox* g1 = addGroup(client, "GroupBox1", "地下室侧壁计算参数", {8, 8, 217, 241});
  addRows(g1, {{"地下室侧壁计算类型", 16, 24, "ComboBox9", 136, 16, 73},
               {"地下室楼层数", 56, 48, "ComboBox1", 136, 40, 73},
               {"室内外高差z1(mm)", 32, 72, "Edit8", 136, 64, 73},
               {"地下水埋深z2(mm)", 32, 96, "Edit9", 136, 88, 73},
               {"填土的重度γ(kN/m3)", 25, 120, "Edit1", 136, 112, 73},
               {"水的重度γw(kN/m3)", 27, 144, "Edit2", 136, 136, 73},
               {"土的浮重度γ1(kN/m3)", 19, 168, "Edit3", 136, 160, 73},
               {"地面活载PL(kN/m2)", 29, 192, "Edit4", 136, 184, 73},
               {"地面附加恒载PD(kN/m2)", 5, 216, "Edit35", 136, 208, 73}});

  QGroupBox* g3 = addGroup(client, "GroupBox3", "混凝土与钢筋材料", {232, 8, 193, 241});
  addRows(g3, {{"混凝土强度等级", 24, 24, "ComboBox2", 112, 16, 73},
               {"钢筋强度等级", 32, 48, "ComboBox3", 112, 40, 73},
               {"钢筋至边距as'(mm)", 8, 72, "Edit23", 112, 64, 73},
               {"保护层厚度c(mm)", 16, 96, "Edit15", 112, 88, 73},
               {"裂缝宽度限值(mm)", 10, 120, "Edit32", 112, 112, 73},
               {"最小配筋率pmin%", 14, 144, "Edit33", 112, 136, 73},
               {"最底层约束", 48, 168, "ComboBox10", 112, 160, 73},
               {"土压力系数Ka", 32, 192, "Edit29", 112, 184, 73}});

  // Two rows at a wider 28 px pitch; the second control ends at 48 + 22 = 70 of 82.
  QGroupBox* g5 = addGroup(client, "GroupBox5", "荷载组合系数(基本组合)", {8, 255, 321, 82});
  addRows(g5, {{"恒载系数γG", 20, 28, "Edit30", 89, 20, 73}, {"活载系数γQ", 20, 56, "Edit31", 89, 48, 73}});

  // Storey grid: one row per storey, rows 2..4 follow the storey count.
  QGroupBox* g2 = addGroup(client, "GroupBox2", "地下室层高数据", {8, 343, 321, 153});
  addLabel(g2, "层高", 80, 32, "Label_GroupBox2_Height");
  addLabel(g2, "墙厚", 128, 32, "Label_GroupBox2_Thickness");
  // This caption sits one line higher than the other headings because it spans the two columns at
  // 176 and 216.
  addLabel(g2, "配筋放大系数", 176, 16, "Label_GroupBox2_Factors");
  addLabel(g2, "外侧", 176, 32, "Label_GroupBox2_Outer");
  addLabel(g2, "内侧", 216, 32, "Label_GroupBox2_Inner");
  addLabel(g2, "层顶约束", 256, 32, "Label_GroupBox2_TopFix");

  QGroupBox* g4 = addGroup(client, "GroupBox4", "配筋调整", {8, 504, 321, 177});
  addLabel(g4, "自动/手动配筋", 96, 24, "Label_ComboBox4");
  addControl(g4, "ComboBox4", 176, 16, 129);
  addLabel(g4, "外侧配筋", 168, 48, "Label_GroupBox4_Outer");
  addLabel(g4, "内侧配筋", 240, 48, "Label_GroupBox4_Inner");

  // Holds the object names of one storey's controls. They are listed rather than computed because
  // the numbers follow no pattern: the outer bars run Edit27, Edit28, Edit16, Edit17.
  struct StoreyRow {
    const char* label;
    const char* height;
    const char* thickness;
    const char* outerFactor;
    const char* innerFactor;
    const char* topFix;
    const char* outerBars;
    const char* innerBars;
  };
  // Needs one entry per storey: raising kMaxStoreys without adding a row would leave null names,
  // which addControl cannot turn into strings.
  const StoreyRow storeys[kMaxStoreys] = {
      {"地下室一层", "Edit5", "Edit6", "Edit19", "Edit38", "ComboBox5", "Edit27", "Edit26"},
      {"地下室二层", "Edit7", "Edit10", "Edit20", "Edit39", "ComboBox6", "Edit28", "Edit25"},
      {"地下室三层", "Edit11", "Edit12", "Edit21", "Edit40", "ComboBox7", "Edit16", "Edit24"},
      {"地下室四层", "Edit13", "Edit14", "Edit22", "Edit41", "ComboBox8", "Edit17", "Edit18"}};
  // Storeys count from 1 here, so storeyRows_ is filled from slot 1 while the table is read at k -
  // 1.
  for (int k = 1; k <= kMaxStoreys; ++k) {
    const StoreyRow& r = storeys[k - 1];
    // For k = 3 the controls are at 48 + 48 = 96 and the label at 104; the fourth row ends at 120
    // + 22 = 142 of 153.
    const int top = 48 + 24 * (k - 1); // controls; the labels sit 8 px lower
    // Collects the storey's widgets from both group boxes, so code that follows the storey count
    // can treat them as one row. A widget left out would not follow it.
    std::vector<QWidget*>& row = storeyRows_[k];
    row.push_back(addLabel(g2, r.label, 16, top + 8, QStringLiteral("Label_GroupBox2_Row%1").arg(k)));
    row.push_back(addControl(g2, r.height, 80, top, 41));
    row.push_back(addControl(g2, r.thickness, 128, top, 41));
    row.push_back(addControl(g2, r.outerFactor, 176, top, 35));
    row.push_back(addControl(g2, r.innerFactor, 216, top, 35));
    row.push_back(addControl(g2, r.topFix, 256, top, 57));
    // The same 24 px pitch, starting 16 px lower than the storey grid; the fourth row ends at 136
    // + 22 = 158 of 177.
    const int barTop = 64 + 24 * (k - 1);
    row.push_back(addLabel(g4, r.label, 104, barTop + 8, QStringLiteral("Label_GroupBox4_Row%1").arg(k)));
    row.push_back(addControl(g4, r.outerBars, 168, barTop, 60));
    row.push_back(addControl(g4, r.innerBars, 240, barTop, 60));
  }
}

void TForm302::buildPictures(QWidget* client) {
  auto addPanel = [client](const char* name, QRect r) {
    auto* p = new QFrame(client);
    p->setObjectName(name);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setLineWidth(1);
    p->setGeometry(r);
    return p;
  };
  auto addImage = [](QWidget* panel, const char* name, QSize size) {
    auto* l = new QLabel(panel);
    l->setObjectName(name);
    // Offset by the panel's one-pixel frame, so an image is 2 px smaller than its panel each way:
    // 206 × 244 inside 208 × 246.
    l->setGeometry(QRect(QPoint(1, 1), size));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
  };

  QFrame* panel4 = addPanel("Panel4", {432, 8, 185, 48});
  QLabel* image4 = addImage(panel4, "Image4", {183, 46});
  image4->setPixmap(tervalinLogo());
  image4->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so the window watches the logo's events through its event
  // filter.
  image4->installEventFilter(this);

  QFrame* panel1 = addPanel("Panel1", {432, 64, 208, 246});
  Image1 = addImage(panel1, "Image1", {206, 244});
  Image1->setPixmap(schematicAboveGround());
  // Image1 and Image5 share one place and are meant to show one at a time. Image5 is created later
  // and would cover Image1, hence the hide below.
  Image5 = addImage(panel1, "Image5", {206, 244});
  Image5->setPixmap(schematicBuried());
  Image5->hide();

  // The image sizes come from the diagram constants but the panel sizes are literals, so a change
  // to the constants needs matching panels.
  Image2 = addImage(addPanel("Panel2", {648, 8, 200, 305}), "Image2", {kLoadDiagramWidth, kDiagramHeight});
  Image3 = addImage(addPanel("Panel3", {856, 8, 249, 305}), "Image3", {kMomentDiagramWidth, kDiagramHeight});

  Memo1 = new QPlainTextEdit(client);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(344, 335, 761, 371);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Starts from the memo's own palette and changes just the background. inputsChanged does the
  // same for the text colour, so the cream survives greying.
  QPalette cream = Memo1->palette();
  cream.setColor(QPalette::Base, QColor(0xFF, 0xFB, 0xF0));
  Memo1->setPalette(cream);

  // In the gap between the diagrams and the memo: shown while the results are not the inputs'.
  staleBanner_ = new QLabel(QStringLiteral("输入已修改，请重新计算"), client);
  staleBanner_->setObjectName("StaleBanner");
  // The pictures end at 8 + 305 = 313 and the memo starts at 335, so the banner fills 314 to 333
  // without covering either.
  staleBanner_->setGeometry(344, 314, 761, 19);
  staleBanner_->setAlignment(Qt::AlignCenter);
  staleBanner_->setStyleSheet(QStringLiteral("background: #fff3b0; color: #7a4a00; border: 1px solid #d9b200;"));
  staleBanner_->hide();

  Button1 = new QPushButton(QStringLiteral("计算"), client);
  Button1->setObjectName("Button1");
  // Right-aligned with the memo and the last picture panel: 1030 + 75 = 1105.
  Button1->setGeometry(1030, 712, 75, 25);
}
