#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "handoff/sheet_tables.h"

// Results as an Excel workbook (.xlsx): "汇总", the batch summary's rows with real numbers
// (units in the header, failing cells red, header frozen); "输入", every file's inputs; and for a
// single wall its tables (moments, steel, cracks, reactions, the current-code check).
class ResultWorkbook {
public:
  // `check`: the current-code columns in 汇总, as in the CSV with --check.
  explicit ResultWorkbook(bool check);

  // One wall's rows and inputs (file "" for the window's defaults, wall "" for a file of one
  // wall); the error row when its calculation stopped. Keeps only what the sheets show.
  void add(const std::string& file, const std::string& wall, const CalcResult& calc);
  // The wall's own tables, each on a sheet of its own.
  void addWallTables(const CalcResult& calc);

  // Written whole or not at all. Throws CalcError naming the file.
  void write(const std::filesystem::path& xlsx) const;

  struct Sheet {
    std::string name;
    std::vector<PlainTable> tables;
  };

private:
  bool check_;
  std::vector<std::vector<SheetCell>> summary_, inputs_;
  std::vector<Sheet> wall_;
};
