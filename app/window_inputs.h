#pragma once

#include <array>
#include <string>

// The input controls as the window holds them: drop-down item indices and edit texts, with the
// window's defaults. The window, the project file and the command line all fill this one struct.
struct WindowInputs {
private:
  // A default's text: its length is the literal's, with no strlen at each construction (a batch
  // constructs one for every wall).
  template <std::size_t N> static std::string text(const char (&s)[N]) { return std::string(s, N - 1); }

public:
  int ComboBox9 = 0;  // wall type: 出地面 / 全理式
  int ComboBox1 = 3;  // storeys - 1
  int ComboBox4 = 0;  // bars: 自动 / 手动
  int ComboBox10 = 1; // base: 铰接 / 刚接

  // bars, outer face, storeys 1..4
  std::string Edit27 = text("d12@200"), Edit28 = text("d12@200"), Edit16 = text("d12@200"), Edit17 = text("d12@200");
  // bars, inner face, storeys 1..4
  std::string Edit26 = text("d12@200"), Edit25 = text("d12@200"), Edit24 = text("d12@200"), Edit18 = text("d12@200");
  // storey heights (mm)
  std::string Edit5 = text("4000"), Edit7 = text("4000"), Edit11 = text("4000"), Edit13 = text("4000");
  // floor at the storey top: 铰接 / 刚接 / 自由
  int ComboBox5 = 0, ComboBox6 = 0, ComboBox7 = 0, ComboBox8 = 0;
  // wall thickness (mm)
  std::string Edit6 = text("400"), Edit10 = text("400"), Edit12 = text("400"), Edit14 = text("400");
  // steel amplification, outer / inner face
  std::string Edit19 = text("1.0"), Edit20 = text("1.0"), Edit21 = text("1.0"), Edit22 = text("1.0");
  std::string Edit38 = text("1.0"), Edit39 = text("1.0"), Edit40 = text("1.0"), Edit41 = text("1.0");

  std::string Edit8 = text("500");        // z1 (mm)
  std::string Edit9 = text("8000");       // z2 (mm)
  std::string Edit1 = text("18");         // γ
  std::string Edit2 = text("10");         // γw
  std::string Edit3 = text("11");         // γ1
  std::string Edit4 = text("8");          // PL
  std::string Edit35 = text("0");         // PD
  std::string Edit29 = text("0.30");      // Ka
  std::string ComboBox2 = text("C40");    // concrete grade (displayed text)
  std::string ComboBox3 = text("HRB400"); // bar grade (displayed text)
  std::string Edit23 = text("25");        // as'
  std::string Edit32 = text("0.3");       // crack width limit
  std::string Edit33 = text("0.20");      // pmin %
  std::string Edit15 = text("15");        // cover
  std::string Edit30 = text("1.35");      // γG
  std::string Edit31 = text("1.4");       // γQ

  // Current-code check, edits of its dialog: ψq of the surcharge, γG and γQ of GB 55001-2021.
  std::string EditPsiQ = text("0.5"), EditGammaGCode = text("1.3"), EditGammaQCode = text("1.5");
  // K0 of soil and surcharges; design water table below the ground (mm, empty: z2); γ0.
  std::string EditK0Code = text("0.5"), EditWaterCode, EditGamma0Code = text("1.0");
  // Covers (mm) of the soil face and the inner face (empty: GB 50010 8.2.1's minimum), the
  // horizontal bars of each face, crack limits (mm) of the soil face and the inner face.
  std::string EditCoverOutCode = text("50"), EditCoverInCode, EditHBarsCode = text("d12@150");
  std::string EditWlimOutCode = text("0.20"), EditWlimInCode = text("0.30");
  bool CheckTallCode = false; // 高层建筑: distribution steel of JGJ 3-2010 12.2.5

  // Title block of the calculation sheet, edits of its dialog: 工程名称, 构件编号, 设计, 校对, 审核, 日期.
  // They describe the sheet, not the wall: no calculation reads them.
  std::string EditProjectName, EditMemberId, EditDesigner, EditChecker, EditApprover, EditDate;

  bool operator==(const WindowInputs&) const = default;
};

// Items of the drop-downs, in order.
inline const std::array<const char*, 2> kWallTypeItems{"出地面", "全理式"};
inline const std::array<const char*, 4> kStoreyItems{"1", "2", "3", "4"};
inline const std::array<const char*, 2> kRebarModeItems{"自动", "手动"};
inline const std::array<const char*, 2> kBaseFixItems{"铰接", "刚接"};
inline const std::array<const char*, 3> kTopFixItems{"铰接", "刚接", "自由"};
inline const std::array<const char*, 9> kConcreteItems{"C20", "C25", "C30", "C35", "C40", "C45", "C50", "C55", "C60"};
inline const std::array<const char*, 4> kSteelItems{"HPB300", "HRB335", "HRB400", "HRB500"};

// Every edit (QLineEdit) with its object name and the label the user sees beside it (used in
// messages). ComboBox2 and ComboBox3 are drop-downs held by their displayed text, not listed here.
struct EditField {
  const char* name;
  std::string WindowInputs::*member;
  const char* label;
};
extern const std::array<EditField, 38> kEditFields;

// Drop-downs held as item indices, with their object names and item counts.
struct ComboField {
  const char* name;
  int WindowInputs::*member;
  int itemCount;
};
extern const std::array<ComboField, 8> kComboFields;

// The title block's edits, in the order the sheet shows them.
inline constexpr std::array<std::string WindowInputs::*, 6> kTitleEdits{
    &WindowInputs::EditProjectName, &WindowInputs::EditMemberId, &WindowInputs::EditDesigner,
    &WindowInputs::EditChecker,     &WindowInputs::EditApprover, &WindowInputs::EditDate};
inline constexpr std::array<const char*, 6> kTitleLabels{"工程名称", "构件编号", "设计", "校对", "审核", "日期"};

// Per-storey controls, storeys 1..4 at index 0..3.
inline constexpr std::array<std::string WindowInputs::*, 4> kOuterBarEdits{
    &WindowInputs::Edit27, &WindowInputs::Edit28, &WindowInputs::Edit16, &WindowInputs::Edit17};
inline constexpr std::array<std::string WindowInputs::*, 4> kInnerBarEdits{
    &WindowInputs::Edit26, &WindowInputs::Edit25, &WindowInputs::Edit24, &WindowInputs::Edit18};
// The eight bar edits in the write-back order: outer face storeys 1..4, then inner.
inline constexpr std::array<std::string WindowInputs::*, 8> kBarEdits{
    kOuterBarEdits[0], kOuterBarEdits[1], kOuterBarEdits[2], kOuterBarEdits[3],
    kInnerBarEdits[0], kInnerBarEdits[1], kInnerBarEdits[2], kInnerBarEdits[3]};
inline constexpr std::array<std::string WindowInputs::*, 4> kHeightEdits{&WindowInputs::Edit5, &WindowInputs::Edit7,
                                                                         &WindowInputs::Edit11, &WindowInputs::Edit13};
inline constexpr std::array<int WindowInputs::*, 4> kTopFixCombos{&WindowInputs::ComboBox5, &WindowInputs::ComboBox6,
                                                                  &WindowInputs::ComboBox7, &WindowInputs::ComboBox8};
inline constexpr std::array<std::string WindowInputs::*, 4> kThicknessEdits{
    &WindowInputs::Edit6, &WindowInputs::Edit10, &WindowInputs::Edit12, &WindowInputs::Edit14};
inline constexpr std::array<std::string WindowInputs::*, 4> kOuterFactorEdits{
    &WindowInputs::Edit19, &WindowInputs::Edit20, &WindowInputs::Edit21, &WindowInputs::Edit22};
inline constexpr std::array<std::string WindowInputs::*, 4> kInnerFactorEdits{
    &WindowInputs::Edit38, &WindowInputs::Edit39, &WindowInputs::Edit40, &WindowInputs::Edit41};

// The check's edits with the labels its messages name, in the order of its dialog.
struct CodeCheckEdit {
  const char* name;
  std::string WindowInputs::*member;
  const char* label;
};
extern const std::array<CodeCheckEdit, 11> kCodeCheckEdits;

// The label and the object name of an edit ("" when unknown).
const char* editLabel(std::string WindowInputs::*member);
const char* editName(std::string WindowInputs::*member);
