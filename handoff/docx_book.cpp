/*
 * Builds the calculation book as a set of XML strings and zips them in memory into the bytes of a
 * .docx. Small helpers nest from text run to paragraph, cell and table; wallBody() strings them
 * into one wall's sections, and calcBookDocx() joins the walls, gathers their pictures and adds
 * the fixed parts before writeCalcBook() puts the result on disk. Free text is escaped once,
 * inside run(), so the strings handed on as runs or body are already XML and must not be escaped
 * again. The parts refer to each other by relationship ids, part names and style ids that are
 * typed out separately in several functions, so a change to one of them has to be made at each
 * place.
 */
#include "handoff/docx_book.h"

#include <cmath>

#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "handoff/sheet_tables.h"
#include "handoff/zip_archive.h"
#include "report/code_check_report.h"

#ifndef TERVALIN_VERSION
// Used when the build defines no version, so that the string concatenation in wallBody() still
// compiles.
#define TERVALIN_VERSION ""
#endif

namespace {

// A4 with 15 mm side margins: the body is 180 mm wide, as on the PDF sheet. Word measures
// in twips (1/1440 in) and pictures in EMU (36000 to the mm).
constexpr int kTwipsPerMm10 = 567; // twips in 10 mm
// 18 × 567, the 180 mm body in twips. It also equals the page width less both margins in
// documentXml(): 11906 - 2 × 850 = 10206. Tables and the header's right tab are measured from it,
// so it has to change together with the margins.
constexpr int kBodyTwips = 10206;
constexpr long kEmuPerMm = 36000;
// The same width as kBodyTwips, for the pictures, which are sized in millimetres; the two
// constants must be kept in step.
constexpr double kBodyMm = 180;

// Colours are written as RRGGBB hex digits without a leading '#', the form WordprocessingML takes.
const char* const kRed = "DC0000";
const char* const kBlue = "143264";

// Prefixes declared on the root of the document, header and footer parts. An element with an
// undeclared prefix would make the part malformed XML; the styles, font and settings parts use
// only w: and declare that themselves.
const char* const kNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                        "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

// Has to be the very first characters of a part, which is why each builder starts its string with
// it.
const char* const kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Text as XML character data; control characters other than tab have no place in XML 1.0.
std::string esc(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  // Works byte by byte, which is sound for UTF-8: the bytes of a multi-byte character are all 0x80
  // or above and never match one of the cases.
  for (char c : s) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      // Not needed in character data, but picture() also puts escaped text inside double-quoted
      // attributes, where a bare quote would end the value.
      out += "&quot;";
      break;
    default:
      // The cast matters where char is signed: bytes of Chinese text would compare as negative and
      // be dropped. Line feeds fall below 0x20 and are dropped here too, so text with line breaks
      // has to be split first, as cellParas() does.
      if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// Direct formatting of one run. Fields left at their defaults write no property, so the paragraph
// style shows through. Sizes are in half points: 18 means 9 pt.
struct RunStyle {
  bool bold = false;
  const char* color = nullptr;
  int halfPoints = 0; // 0: the paragraph style's size
};

std::string run(const std::string& text, const RunStyle& st = {}) {
  // The schema fixes the order of run properties: bold, then colour, then size. Insert a new
  // property at its place in that sequence, not simply at the end.
  std::string props;
  if (st.bold) props += "<w:b/><w:bCs/>";
  if (st.color) props += std::string("<w:color w:val=\"") + st.color + "\"/>";
  if (st.halfPoints)
    props += "<w:sz w:val=\"" + std::to_string(st.halfPoints) + "\"/><w:szCs w:val=\"" + std::to_string(st.halfPoints) +
             "\"/>";
  // xml:space="preserve" keeps leading and trailing spaces, which the footer's "第 " and the gap
  // between the two diagrams rely on.
  std::string r = "<w:r>";
  if (!props.empty()) r += "<w:rPr>" + props + "</w:rPr>";
  return r + "<w:t xml:space=\"preserve\">" + esc(text) + "</w:t></w:r>";
}

// Null or false leaves the matter to the named style, and a null style means the default paragraph
// style.
struct ParaStyle {
  const char* style = nullptr; // style id
  const char* align = nullptr; // "center", "right"
  bool keepNext = false;
};

// `runs` is finished XML from run(), field() or picture() and goes in unescaped; plain text must
// go through run() first. Empty `runs` gives an empty but valid paragraph, which table() uses as
// its spacer.
std::string para(const std::string& runs, const ParaStyle& st = {}) {
  std::string props;
  if (st.style) props += std::string("<w:pStyle w:val=\"") + st.style + "\"/>";
  if (st.keepNext) props += "<w:keepNext/>";
  if (st.align) props += std::string("<w:jc w:val=\"") + st.align + "\"/>";
  return "<w:p>" + (props.empty() ? "" : "<w:pPr>" + props + "</w:pPr>") + runs + "</w:p>";
}

std::string heading(const std::string& text) { return para(run(text), {"Heading1", nullptr, true}); }

// A field Word and LibreOffice fill in when they lay the pages out (PAGE, NUMPAGES).
std::string field(const char* instruction, const char* shown) {
  // A complex field is a fixed sequence of runs: begin, instruction, separate, last known result,
  // end. `shown` is the result displayed until the fields are updated. Neither argument is
  // escaped, so pass only text without markup characters.
  return std::string("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> ") +
         instruction + " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>" + shown +
         "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// Cell text: a line break in the text starts a new paragraph of the cell.
std::string cellParas(const std::string& text, const RunStyle& st, const char* align) {
  // Each pass writes the stretch up to the next line feed: "A\nB" gives paragraphs "A" and "B".
  // Empty text still gives one empty paragraph, which is required because a table cell must
  // contain at least one.
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', from);
    out += para(run(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from), st),
                {"TableText", align, false});
    if (nl == std::string::npos) return out;
    from = nl + 1;
  }
}

// Writes the caption as a paragraph of its own kept with the next one, then the grid, an optional
// header row, the body rows and a spacer paragraph. `widthFraction` is the share of the body width
// the table takes.
std::string table(const PlainTable& t, double widthFraction = 1.0) {
  std::string out;
  if (!t.caption.empty()) out += para(run(t.caption, {true, nullptr, 0}), {"Caption", nullptr, true});
  // For example 0.6 gives 10206 × 0.6 = 6123.6, rounded to 6124 twips.
  const int total = static_cast<int>(std::lround(kBodyTwips * widthFraction));
  std::vector<int> widths;
  // Column entries are fractions of the table's width, not of the page: 0.25 of 6124 is 1531
  // twips. Each is rounded on its own, so the sum may differ from `total` by a few twips.
  for (double f : t.columns)
    widths.push_back(static_cast<int>(std::lround(total * f)));
  // The fixed layout makes Word keep these widths instead of fitting the columns to their
  // contents.
  out += "<w:tbl><w:tblPr><w:tblStyle w:val=\"SheetTable\"/><w:tblW w:w=\"" + std::to_string(total) +
         "\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
  for (int w : widths)
    out += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
  out += "</w:tblGrid>";
  // Shared by header and body rows. A cell beyond the last width given gets width 0 rather than
  // reading past the vector.
  auto cell = [&](std::size_t col, const std::string& text, bool header, bool fails) {
    std::string c =
        "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(col < widths.size() ? widths[col] : 0) + "\" w:type=\"dxa\"/>";
    if (header) c += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"E6EBF2\"/>";
    c += "</w:tcPr>";
    // Header cells are bold, failing cells red. The first column keeps the style's left alignment
    // and the others are centred.
    c += cellParas(text, {header, fails ? kRed : nullptr, 0}, col == 0 ? nullptr : "center");
    return c + "</w:tc>";
  };
  if (!t.header.empty()) {
    // tblHeader repeats this row at the top of each page the table runs on to; cantSplit, here and
    // on the body rows, keeps a row from breaking across pages.
    out += "<w:tr><w:trPr><w:tblHeader/><w:cantSplit/></w:trPr>";
    for (std::size_t i = 0; i < t.header.size(); ++i)
      out += cell(i, t.header[i], true, false);
    out += "</w:tr>";
  }
  for (const auto& row : t.rows) {
    out += "<w:tr><w:trPr><w:cantSplit/></w:trPr>";
    for (std::size_t i = 0; i < row.size(); ++i)
      out += cell(i, row[i].text, false, row[i].fails);
    out += "</w:tr>";
  }
  out += "</w:tbl>";
  // Word needs a paragraph between two tables, or it joins them.
  return out + para("", {"TableGap", nullptr, false});
}

// `rid` must be the id of an image relationship in the document's .rels part, or the picture
// cannot be resolved. `id` has to be unique among the drawings of the whole document, not just
// within one wall.
std::string picture(const std::string& rid, int id, const std::string& name, double widthMm, double heightMm) {
  // Sizes are whole EMU: 87.5 mm gives 3150000. The same pair is written twice below, as the
  // extent on the page and as the size of the shape, and the two must agree.
  const std::string cx = std::to_string(std::lround(widthMm * kEmuPerMm));
  const std::string cy = std::to_string(std::lround(heightMm * kEmuPerMm));
  const std::string n = std::to_string(id);
  // An inline drawing flows like a character, so two of them in one paragraph stand side by side
  // if the line is wide enough.
  return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + cx +
         "\" cy=\"" + cy + "\"/><wp:docPr id=\"" + n + "\" name=\"" + esc(name) +
         "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
         "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
         "<pic:nvPicPr><pic:cNvPr id=\"" +
         n + "\" name=\"" + esc(name) + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + rid +
         "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
         "<a:ext cx=\"" +
         cx + "\" cy=\"" + cy +
         "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
         "</a:graphic></wp:inline></w:drawing></w:r>";
}

// One wall's part of the body; its pictures are `rid`Load / `rid`Moment, drawing ids from `id`.
std::string wallBody(const CalcResult& calc, const std::string& projectName, const BookPictures& pictures,
                     const std::string& rid, int id) {
  // Sections are appended in reading order. The section numbers are part of the heading texts, so
  // moving or inserting a section means renumbering them by hand.
  std::string b;
  const std::string program = std::string("Tervalin ") + TERVALIN_VERSION;
  b += para(run(program, {true, nullptr, 18}), {});
  b += para(run("地下室侧壁计算书"), {"Title", "center", false});
  b += para(run("项目文件：" + (projectName.empty() ? std::string("未保存的输入") : projectName)), {nullptr, "center"});
  b += table(titleBlockTable(calc.inputs));

  b += heading("设计依据");
  // rfind() with position 0 is a starts-with test: only lines that open with "说明：" get the amber
  // colour, not those that contain it further on.
  for (const std::string& l : basisLines(calc.warnings))
    b += para(run(l, {false, l.rfind("说明：", 0) == 0 ? "A05000" : nullptr, 19}), {"Basis"});

  b += heading("一、输入参数");
  const auto inputs = inputTables(calc.inputs);
  // The first three input tables are set at 60 % of the body width and later ones at full width,
  // so this depends on the order in which inputTables() returns them.
  for (std::size_t i = 0; i < inputs.size(); ++i)
    b += table(inputs[i], i < 3 ? 0.6 : 1.0);

  b += heading("二、荷载图与弯矩图（设计值）");
  const BookPicture& load = pictures.load;
  const BookPicture& moment = pictures.moment;
  // Both pictures are needed, as their sizes are worked out together, and the moment height is a
  // divisor below. If the test fails the heading stays with nothing under it.
  if (!load.png.empty() && !moment.png.empty() && load.height > 0 && moment.height > 0) {
    // Side by side at one scale, filling the body less a gap, as on the PDF sheet.
    const double gapMm = 4;
    // The moment picture's width once it is brought to the load picture's height. With a load of
    // 400 × 800 px and a moment of 300 × 600 px, momentW = 300 × 800 / 600 = 400.
    const double loadW = load.width, momentW = moment.width * static_cast<double>(load.height) / moment.height;
    // Continuing that example: 175 mm / (400 + 400) = 0.21875 mm per pixel, so each picture is
    // 87.5 mm wide and 175 mm high. The 5 mm held back leave room for the spaces between them; a
    // line that is too wide would push the second picture below the first.
    const double scale = (kBodyMm - gapMm - 1) / (loadW + momentW); // mm per pixel of the load picture
    // Both use load.height, which does not distort the moment picture because momentW was already
    // scaled to that height. This takes two drawing ids, `id` and `id + 1`.
    b += para(picture(rid + "Load", id, "荷载图", loadW * scale, load.height * scale) + run("  ") +
                  picture(rid + "Moment", id + 1, "弯矩图", momentW * scale, load.height * scale),
              {nullptr, "center"});
  }

  b += heading("三、支座反力（设计值）");
  b += table(reactionTable(calc), 0.7);
  b += para(run(kReactionNote, {false, "464646", 17}));

  b += heading("配筋与验算汇总");
  b += table(barSummaryTable(calc));

  b += heading("四、计算书");
  for (const std::string& l : calc.report) {
    // Here the mark counts anywhere in the line. A report entry becomes exactly one paragraph,
    // since run() drops any line feed inside it.
    const bool failure = l.find("★★★") != std::string::npos;
    b += para(run(l, {false, failure ? kRed : nullptr, 0}), {"ReportLine"});
  }

  // The check is optional. It is the last section, so leaving it out makes no hole in the
  // numbering.
  if (calc.check) {
    b += heading("五、现行规范校核");
    b += table(codeCheckInputTable(*calc.check, calc.model), 0.7);
    for (const PlainTable& t : codeCheckStoreyTables(*calc.check, calc.model))
      b += table(t);
    for (const std::string& l : codeCheckTail(*calc.check, calc.model))
      b += para(run(l), {"ReportLine"});
  }

  return b;
}

// Closes the body with its section properties, which must be its last child. There is one section,
// so page size, margins, header and footer hold for all walls.
std::string documentXml(const std::string& body) {
  std::string b = body;
  // Integer arithmetic: 567 × 3 / 2 = 850, with the half twip cut off. Multiplying before dividing
  // matters, as 3 / 2 alone would give 1.
  const std::string margin = std::to_string(kTwipsPerMm10 * 3 / 2); // 15 mm
  // rIdHeader and rIdFooter must match the ids calcBookDocx() writes into the relationships.
  b += "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/><w:footerReference w:type=\"default\" "
       "r:id=\"rIdFooter\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"" +
       margin + "\" w:right=\"" + margin + "\" w:bottom=\"1247\" w:left=\"" + margin +
       "\" w:header=\"567\" w:footer=\"567\" w:gutter=\"0\"/></w:sectPr>";
  return std::string(kXmlDecl) + "<w:document " + kNs + "><w:body>" + b + "</w:body></w:document>";
}

std::string headerXml(const std::string& projectName, const WindowInputs& in) {
  // The name entered in the inputs wins over the file's name. If both are empty the left side
  // stays blank, unlike the body, which prints a placeholder.
  std::string left = in.EditProjectName.empty() ? projectName : in.EditProjectName;
  // The tab runs to the right-aligned stop that the Header style sets at the body width, which
  // pushes the title to the right margin.
  return std::string(kXmlDecl) + "<w:hdr " + kNs + ">" +
         para(run(left) + "<w:r><w:tab/></w:r>" + run("地下室侧壁计算书"), {"Header"}) + "</w:hdr>";
}

std::string footerXml() {
  return std::string(kXmlDecl) + "<w:ftr " + kNs + ">" +
         para(run("第 ") + field("PAGE", "1") + run(" 页 共 ") + field("NUMPAGES", "1") + run(" 页"),
              {"Footer", "center"}) +
         "</w:ftr>";
}

// Defines the style ids that para() and table() name as plain strings elsewhere. A new id used
// there needs a definition here, or its formatting is lost.
std::string stylesXml() {
  // 宋体 for Chinese, Times New Roman for Latin letters and digits: the calculation book's usual pair.
  const std::string fonts = "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"宋体\" "
                            "w:cs=\"Times New Roman\"/>";
  // For the program's own styles, marked as custom and based on Normal. `ppr` and `rpr` are raw
  // XML property lists and either may be empty.
  auto pstyle = [](const char* id, const char* name, const std::string& ppr, const std::string& rpr) {
    return std::string("<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"") + id + "\"><w:name w:val=\"" +
           name + "\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/><w:pPr>" + ppr + "</w:pPr><w:rPr>" + rpr +
           "</w:rPr></w:style>";
  };
  std::string s = std::string(kXmlDecl) +
                  "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                  "<w:docDefaults><w:rPrDefault><w:rPr>" +
                  fonts +
                  "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/></w:rPr>"
                  "</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"264\" "
                  "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
                  "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
                  "<w:qFormat/></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/><w:basedOn "
                  "w:val=\"Normal\"/><w:qFormat/><w:pPr><w:spacing w:before=\"120\" w:after=\"80\"/><w:jc "
                  "w:val=\"center\"/></w:pPr><w:rPr><w:b/><w:bCs/><w:sz w:val=\"36\"/><w:szCs "
                  "w:val=\"36\"/></w:rPr></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn "
                  "w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing "
                  "w:before=\"200\" w:after=\"80\"/><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:bCs/>"
                  "<w:color w:val=\"" +
                  kBlue +
                  "\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Caption\"><w:name w:val=\"caption\"/><w:basedOn "
                  "w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before=\"60\" "
                  "w:after=\"40\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"20\"/></w:rPr></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name w:val=\"header\"/><w:basedOn "
                  "w:val=\"Normal\"/><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"1\" "
                  "w:color=\"969696\"/></w:pBdr><w:tabs><w:tab w:val=\"right\" w:pos=\"" +
                  std::to_string(kBodyTwips) +
                  "\"/></w:tabs></w:pPr><w:rPr><w:sz w:val=\"17\"/><w:color w:val=\"3C3C3C\"/></w:rPr></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Footer\"><w:name w:val=\"footer\"/><w:basedOn "
                  "w:val=\"Normal\"/><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:sz w:val=\"17\"/><w:color "
                  "w:val=\"3C3C3C\"/></w:rPr></w:style>";
  s += pstyle("TableText", "Tervalin Table Text", "<w:spacing w:before=\"20\" w:after=\"20\" w:line=\"240\"/>",
              "<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/>");
  // The spacer after a table cannot be left out, so it is kept small: 4 pt text and 3 pt after it.
  s += pstyle("TableGap", "Tervalin Table Gap", "<w:spacing w:after=\"60\" w:line=\"240\"/>",
              "<w:sz w:val=\"8\"/><w:szCs w:val=\"8\"/>");
  s += pstyle("Basis", "Tervalin Basis", "<w:ind w:left=\"227\"/><w:spacing w:after=\"20\"/>", "");
  s += pstyle("ReportLine", "Tervalin Report Line", "<w:spacing w:line=\"240\"/>",
              "<w:sz w:val=\"19\"/><w:szCs w:val=\"19\"/>");
  // Border sizes count eighths of a point, so 4 is a 0.5 pt line. The cell margins of 57 twips are
  // about 1 mm.
  s += "<w:style w:type=\"table\" w:styleId=\"SheetTable\"><w:name w:val=\"Tervalin Sheet Table\"/><w:tblPr>"
       "<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/><w:left w:val=\"single\" "
       "w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/><w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
       "w:color=\"000000\"/><w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/><w:insideH "
       "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/><w:insideV w:val=\"single\" w:sz=\"4\" "
       "w:space=\"0\" w:color=\"000000\"/></w:tblBorders><w:tblCellMar><w:left w:w=\"57\" w:type=\"dxa\"/><w:right "
       "w:w=\"57\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>";
  return s + "</w:styles>";
}

// The alternative name lets a system that lists the font as SimSun find it under 宋体.
std::string fontTableXml() {
  return std::string(kXmlDecl) +
         "<w:fonts xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:font w:name=\"宋体\"><w:altName w:val=\"SimSun\"/><w:charset w:val=\"86\"/><w:family "
         "w:val=\"auto\"/><w:pitch w:val=\"variable\"/></w:font>"
         "<w:font w:name=\"Times New Roman\"><w:charset w:val=\"00\"/><w:family w:val=\"roman\"/><w:pitch "
         "w:val=\"variable\"/></w:font></w:fonts>";
}

// Without the compatibilityMode entry, Word opens the document in compatibility mode and may lay
// it out by older rules.
std::string settingsXml() {
  return std::string(kXmlDecl) +
         "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:defaultTabStop w:val=\"420\"/><w:characterSpacingControl w:val=\"compressPunctuation\"/>"
         "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" "
         "w:val=\"15\"/></w:compat></w:settings>";
}

// Nothing is escaped here, so ids and targets must stay fixed names and numbers. Targets are
// relative to the folder of the part that owns them, here word/.
std::string relationship(const std::string& id, const char* type, const std::string& target) {
  return std::string("<Relationship Id=\"") + id +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type + "\" Target=\"" +
         target + "\"/>";
}

} // namespace

std::string calcBookDocx(const CalcResult& calc, const std::string& projectName, const BookPictures& pictures) {
  // The wall only borrows `calc` for the length of this call. Its name can be empty because a
  // single wall gets no heading of its own.
  return calcBookDocx(std::vector<DocxWall>{{"", &calc, pictures}}, projectName);
}

std::string calcBookDocx(const std::vector<DocxWall>& walls, const std::string& projectName) {
  // Must come before front(), which is undefined on an empty vector.
  if (walls.empty()) throw CalcError("项目中没有墙，无法生成计算书");
  // The first wall speaks for the whole book: its inputs supply the page header and the document
  // properties.
  const CalcResult& calc = *walls.front().result;
  const bool many = walls.size() > 1;
  const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::string documentRels =
      std::string(kXmlDecl) + rels + relationship("rIdStyles", "styles", "styles.xml") +
      relationship("rIdSettings", "settings", "settings.xml") + relationship("rIdFonts", "fontTable", "fontTable.xml") +
      relationship("rIdHeader", "header", "header1.xml") + relationship("rIdFooter", "footer", "footer1.xml");
  std::string body;
  std::vector<ZipEntry> media;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const DocxWall& w = walls[i];
    // A one-wall book keeps its part names; a project's walls are numbered.
    const std::string tag = i == 0 ? "" : std::to_string(i + 1);
    // The first wall gives rIdLoad and load.png, the second rId2Load and load2.png. wallBody()
    // adds the same "Load" and "Moment" endings, so both places must change together.
    const std::string rid = "rId" + tag;
    const bool withPictures = !w.pictures.load.png.empty() && !w.pictures.moment.png.empty();
    if (withPictures) {
      documentRels += relationship(rid + "Load", "image", "media/load" + tag + ".png") +
                      relationship(rid + "Moment", "image", "media/moment" + tag + ".png");
      media.push_back({"word/media/load" + tag + ".png", w.pictures.load.png, false});
      media.push_back({"word/media/moment" + tag + ".png", w.pictures.moment.png, false});
    }
    if (many) {
      // Placed before each wall but the first, as a break ahead of that one would leave an empty
      // opening page.
      if (i > 0) body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
      body += heading("墙 " + w.name);
    }
    // Each wall uses two drawing ids: 1 and 2 for the first, 3 and 4 for the second. If either
    // picture is lacking, empty pictures are passed, so the body never refers to a relationship
    // that was not written.
    body +=
        wallBody(*w.result, projectName, withPictures ? w.pictures : BookPictures{}, rid, static_cast<int>(2 * i + 1));
  }
  // Closed only now, since each wall may have added its images in the loop.
  documentRels += "</Relationships>";

  const std::string wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  // Each part needs a content type: .rels and .png go by extension, the XML parts by an Override
  // with their full name. A new XML part needs an entry here as well as its relationship.
  const std::string contentTypes =
      std::string(kXmlDecl) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"png\" ContentType=\"image/png\"/>"
      "<Override PartName=\"/word/document.xml\" ContentType=\"" +
      wml + "document.main+xml\"/><Override PartName=\"/word/styles.xml\" ContentType=\"" + wml +
      "styles+xml\"/><Override PartName=\"/word/settings.xml\" ContentType=\"" + wml +
      "settings+xml\"/><Override PartName=\"/word/fontTable.xml\" ContentType=\"" + wml +
      "fontTable+xml\"/><Override PartName=\"/word/header1.xml\" ContentType=\"" + wml +
      "header+xml\"/><Override PartName=\"/word/footer1.xml\" ContentType=\"" + wml +
      "footer+xml\"/><Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/></Types>";
  // The entry point of the package: a reader finds the main document and the properties through
  // these two links, whose targets are relative to the package root.
  const std::string packageRels =
      std::string(kXmlDecl) + rels +
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/><Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
      "Target=\"docProps/core.xml\"/></Relationships>";
  // Designer and project name are typed by the user and do not pass through run(), so they are
  // escaped here.
  const std::string core =
      std::string(kXmlDecl) +
      "<cp:coreProperties "
      "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>地下室侧壁计算书</dc:title><dc:creator>" +
      esc(calc.inputs.EditDesigner) + "</dc:creator><dc:subject>" + esc(calc.inputs.EditProjectName) +
      "</dc:subject></cp:coreProperties>";

  // The names must match the Override entries and the relationship targets above.
  // [Content_Types].xml goes first, as is customary for these packages.
  std::vector<ZipEntry> parts{{"[Content_Types].xml", contentTypes},
                              {"_rels/.rels", packageRels},
                              {"docProps/core.xml", core},
                              {"word/document.xml", documentXml(body)},
                              {"word/_rels/document.xml.rels", documentRels},
                              {"word/styles.xml", stylesXml()},
                              {"word/settings.xml", settingsXml()},
                              {"word/fontTable.xml", fontTableXml()},
                              {"word/header1.xml", headerXml(projectName, calc.inputs)},
                              {"word/footer1.xml", footerXml()}};
  parts.insert(parts.end(), media.begin(), media.end());
  return zipArchive(parts);
}

void writeCalcBook(const std::filesystem::path& docx, const CalcResult& calc, const std::string& projectName,
                   const BookPictures& pictures) {
  // The bytes are complete before the file is touched, so an error while building leaves an
  // existing book as it was.
  writeFileAtomic(docx, calcBookDocx(calc, projectName, pictures));
}

void writeCalcBook(const std::filesystem::path& docx, const std::vector<DocxWall>& walls,
                   const std::string& projectName) {
  // An empty list of walls throws inside calcBookDocx(), before anything is written.
  writeFileAtomic(docx, calcBookDocx(walls, projectName));
}
