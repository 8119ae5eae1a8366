#pragma once

// The window's project of several walls (墙 menu): what each wall holds while another is shown.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/project_walls.h"
#include "app/window_inputs.h"

class QComboBox;
class QLabel;
struct CalcResult;

// One wall: its inputs and what was last calculated for it. The wall on show keeps its inputs in
// the controls and its results in the window; this copy is brought up to date when it is left.
struct WallView {
  std::string name;
  WindowInputs inputs;
  std::shared_ptr<const CalcResult> lastCalc, shown, loadFrom, momentFrom, memoFrom;
  QString memo;
};

struct WallSet {
  std::vector<WallView> list;
  std::size_t current = 0;
  Project saved; // as last opened, saved or set by 新建
  QComboBox* combo = nullptr;
  QLabel* verdict = nullptr; // after 全部计算: how many walls fail
};
