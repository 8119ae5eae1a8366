#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/calculate.h"

// The calculation sheet as a Word document (.docx, WordprocessingML), for the project's
// calculation book: title block, design basis, inputs, the two diagrams as pictures, reactions,
// the bar summary, the report with "★★★" lines red, the current-code tables; A4, page numbers
// as fields in the footer, 宋体 (SimSun) for Chinese with Times New Roman for Latin text.

// A picture drawn by the caller (the diagrams need Qt; this library does not).
struct BookPicture {
  std::string png;           // PNG bytes; none: the picture is left out
  int width = 0, height = 0; // pixels
};

struct BookPictures {
  BookPicture load, moment;
};

// The document's bytes. `projectName` is the project file's name, "" when none.
std::string calcBookDocx(const CalcResult& calc, const std::string& projectName, const BookPictures& pictures);

// Written whole or not at all. Throws CalcError naming the file.
void writeCalcBook(const std::filesystem::path& docx, const CalcResult& calc, const std::string& projectName,
                   const BookPictures& pictures);

// One wall of a project's book: its name, its calculation and its pictures.
struct DocxWall {
  std::string name;
  const CalcResult* result;
  BookPictures pictures;
};

// A project of several walls as one document: each wall's part under "墙 NAME", from a new page,
// numbered through the whole document; one wall gives the document above.
std::string calcBookDocx(const std::vector<DocxWall>& walls, const std::string& projectName);
void writeCalcBook(const std::filesystem::path& docx, const std::vector<DocxWall>& walls,
                   const std::string& projectName);
