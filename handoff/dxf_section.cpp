#include "handoff/dxf_section.h"

#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

#include "base/calc_error.h"
#include "base/float_chars.h"
#include "base/textfile.h"
#include "base/textfmt.h"
#include "handoff/sheet_tables.h"

namespace {

// UTF-8 to the drawing's code page (GBK); a character GBK lacks becomes \U+XXXX, which CAD
// programs read in any code page.
class Gbk {
public:
  Gbk() : cd_(iconv_open("GBK", "UTF-8")) {}
  ~Gbk() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Gbk(const Gbk&) = delete;
  Gbk& operator=(const Gbk&) = delete;

  std::string operator()(const std::string& utf8) const {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++i;
        continue;
      }
      const std::size_t len = std::min<std::size_t>(c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4, utf8.size() - i);
      std::string one = utf8.substr(i, len);
      char buf[8];
      char* in = one.data();
      std::size_t inLeft = one.size(), outLeft = sizeof buf;
      char* o = buf;
      if (cd_ != reinterpret_cast<iconv_t>(-1) &&
          iconv(cd_, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0) {
        out.append(buf, static_cast<std::size_t>(o - buf));
      } else {
        out += escape(one);
      }
      if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      i += len;
    }
    return out;
  }

private:
  static std::string escape(const std::string& one) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(one[k])); };
    unsigned cp = 0;
    if (one.size() == 2) cp = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (one.size() == 3) cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    if (one.size() == 4) cp = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\U+%04X", cp);
    return buf;
  }
  iconv_t cd_;
};

// dxflib's entity writers take its file writer; this one keeps the text in memory (the
// file is written whole afterwards) and writes numbers with a full stop whatever the locale.
class MemoryWriter : public DL_WriterA {
public:
  MemoryWriter() : DL_WriterA("", DL_Codes::AC1015) {}

  void dxfReal(int gc, double value) const override {
    char buf[64];
    const auto [end, ec] = floatToChars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    std::string s(buf, ec == std::errc() ? end : buf);
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.')
      s.pop_back();
    if (s == "-0.0") s = "0.0";
    put(gc, s);
  }
  void dxfInt(int gc, int value) const override { put(gc, std::to_string(value)); }
  void dxfHex(int gc, int value) const override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
    put(gc, buf);
  }
  void dxfString(int gc, const char* value) const override { put(gc, gbk_(value ? value : "")); }
  void dxfString(int gc, const std::string& value) const override { put(gc, gbk_(value)); }

  std::string text() const { return out_.str(); }

private:
  void put(int gc, const std::string& value) const {
    char code[8];
    std::snprintf(code, sizeof code, "%3d", gc);
    out_ << code << "\r\n" << value << "\r\n";
  }
  Gbk gbk_;
  mutable std::ostringstream out_;
};

const char* const kWall = "墙体";
const char* const kBars = "钢筋";
const char* const kDims = "标注";
const char* const kText = "文字";
const char* const kStyle = "SIMSUN";

constexpr double kTextHeight = 150; // mm on the drawing: 3 mm at 1:50
constexpr double kFloorSlab = 250;  // nominal thickness of the floors, mm
constexpr double kBaseSlab = 500;   // nominal thickness of the base, mm

class Drawing {
public:
  Drawing(DL_Dxf& dxf, MemoryWriter& w) : dxf_(dxf), w_(w) {}

  // Everything drawn from now on moves right by `dx`: a project's walls stand side by side.
  void shift(double dx) { dx_ = dx; }

  void line(const char* layer, double x1, double y1, double x2, double y2) {
    dxf_.writeLine(w_, DL_LineData(x1 + dx_, y1, 0, x2 + dx_, y2, 0), attrs(layer));
  }
  void polyline(const char* layer, const std::vector<std::pair<double, double>>& pts, bool closed) {
    dxf_.writePolyline(w_, DL_PolylineData(static_cast<int>(pts.size()), 0, 0, closed ? 1 : 0), attrs(layer));
    for (const auto& [x, y] : pts)
      dxf_.writeVertex(w_, DL_VertexData(x + dx_, y, 0, 0));
    dxf_.writePolylineEnd(w_);
  }
  // hAlign 0 left, 1 centre, 2 right; the text sits on y (its baseline).
  void text(const char* layer, double x, double y, const std::string& s, int hAlign = 0, double height = kTextHeight,
            double angle = 0) {
    dxf_.writeText(w_, DL_TextData(x + dx_, y, 0, x + dx_, y, 0, height, 1.0, 0, hAlign, 0, s, kStyle, angle),
                   attrs(layer));
  }
  // A leader from the point on a bar to its callout text.
  void callout(double x, double y, double toX, const std::string& s) {
    line(kDims, x, y, toX, y);
    // The text stands on the leader at its far end.
    text(kText, toX, y + 40, s, toX < x ? 0 : 2);
    const double r = 30; // a dot at the bar
    dxf_.writeCircle(w_, DL_CircleData(x + dx_, y, 0, r), attrs(kDims));
  }
  // A level mark: a small triangle pointing at y, the elevation above it.
  void level(double x, double y, const std::string& s) {
    polyline(kDims, {{x, y}, {x - 120, y + 150}, {x + 120, y + 150}}, true);
    line(kDims, x - 120, y + 150, x + 900, y + 150);
    text(kText, x + 150, y + 190, s);
  }

private:
  DL_Attributes attrs(const char* layer) const { return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0); }
  DL_Dxf& dxf_;
  MemoryWriter& w_;
  double dx_ = 0;
};

// Elevation in metres above the ground surface, as level marks show it.
std::string elevation(double metres) {
  const double v = std::round(metres * 1000) / 1000;
  if (v == 0) return "±0.000";
  char buf[32];
  const auto [end, ec] = floatToChars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  const std::string s(buf, ec == std::errc() ? end : buf);
  return v > 0 ? "+" + s : s;
}

// Model and paper space only, at the handles dxflib gives their blocks; dxflib's own table adds a
// second paper space and points at layouts this drawing does not need.
void blockRecords(MemoryWriter& w) {
  w.dxfString(0, "TABLE");
  w.dxfString(2, "BLOCK_RECORD");
  w.dxfHex(5, 1);
  w.dxfString(100, "AcDbSymbolTable");
  w.dxfInt(70, 2);
  for (const auto& [handle, name] : {std::pair{0x1F, "*Model_Space"}, std::pair{0x1B, "*Paper_Space"}}) {
    w.dxfString(0, "BLOCK_RECORD");
    w.dxfHex(5, handle);
    w.dxfHex(330, 1);
    w.dxfString(100, "AcDbSymbolTableRecord");
    w.dxfString(100, "AcDbBlockTableRecord");
    w.dxfString(2, name);
  }
  w.dxfString(0, "ENDTAB");
}

// Text styles with the font file in group 3 and the family in the ACAD extended data, as CAD
// programs write a TrueType style (dxflib puts the file where the family belongs).
void textStyles(MemoryWriter& w) {
  w.tableStyle(2);
  for (const auto& [name, file, family] : {std::tuple{"Standard", "txt", ""}, {kStyle, "simsun.ttc", "SimSun"}}) {
    w.dxfString(0, "STYLE");
    w.handle();
    w.dxfHex(330, 3);
    w.dxfString(100, "AcDbSymbolTableRecord");
    w.dxfString(100, "AcDbTextStyleTableRecord");
    w.dxfString(2, name);
    w.dxfInt(70, 0);
    w.dxfReal(40, 0);
    w.dxfReal(41, 1);
    w.dxfReal(50, 0);
    w.dxfInt(71, 0);
    w.dxfReal(42, kTextHeight);
    w.dxfString(3, file);
    w.dxfString(4, "");
    if (*family) {
      w.dxfString(1001, "ACAD");
      w.dxfString(1000, family);
      w.dxfInt(1071, 0);
    }
  }
  w.tableEnd();
}

void tables(DL_Dxf& dxf, MemoryWriter& w) {
  w.sectionTables();
  dxf.writeVPort(w);
  w.tableLinetypes(3);
  dxf.writeLinetype(w, DL_LinetypeData("BYBLOCK", "", 0, 0, 0));
  dxf.writeLinetype(w, DL_LinetypeData("BYLAYER", "", 0, 0, 0));
  dxf.writeLinetype(w, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0));
  w.tableEnd();
  const std::pair<const char*, int> layers[] = {{"0", 7}, {kWall, 7}, {kBars, 1}, {kDims, 3}, {kText, 7}};
  w.tableLayers(static_cast<int>(std::size(layers)));
  for (const auto& [name, colour] : layers)
    dxf.writeLayer(w, DL_LayerData(name, 0), DL_Attributes("", colour, 100, "CONTINUOUS", 1.0));
  w.tableEnd();
  textStyles(w);
  dxf.writeView(w);
  dxf.writeUcs(w);
  w.tableAppid(1);
  dxf.writeAppid(w, "ACAD");
  w.tableEnd();
  dxf.writeDimStyle(w, kTextHeight, kTextHeight, kTextHeight / 2, kTextHeight / 2, kTextHeight);
  blockRecords(w);
  w.sectionEnd();
  w.sectionBlocks();
  dxf.writeBlock(w, DL_BlockData("*Model_Space", 0, 0, 0, 0));
  dxf.writeEndBlock(w, "*Model_Space");
  dxf.writeBlock(w, DL_BlockData("*Paper_Space", 0, 0, 0, 0));
  dxf.writeEndBlock(w, "*Paper_Space");
  w.sectionEnd();
}

void entities(Drawing& d, const CalcResult& calc, const std::string& wallName) {
  const DesignModel& m = calc.model;
  const int n = std::clamp(m.NSTORY, 1, kMaxStoreys);
  auto storey = [&](int k) -> const TSTORY& { return m.STORY[static_cast<std::size_t>(k)]; };
  double tMax = 0;
  for (int k = 1; k <= n; ++k)
    tMax = std::max(tMax, storey(k).T);
  const double bottom = -storey(n).ZBOT * 1000;
  // Depth of the ground and of the water below the wall top, mm.
  const double ground = (m.WALL_TYPE == 0 ? m.Z1 : -m.Z1) * 1000;
  const double water = ground + m.Z2 * 1000;
  const double soilX = -3600;

  // The wall: the outer (soil) face straight at x = 0, each storey its own thickness inwards.
  std::vector<std::pair<double, double>> outline{{0, 0}};
  for (int k = 1; k <= n; ++k) {
    outline.emplace_back(0, -storey(k).ZBOT * 1000);
  }
  for (int k = n; k >= 1; --k) {
    outline.emplace_back(storey(k).T, -storey(k).ZBOT * 1000);
    outline.emplace_back(storey(k).T, -storey(k).ZTOP * 1000);
  }
  d.polyline(kWall, outline, true);

  // Floors at the storey tops that have one, each broken off a little way into the room.
  const double slabEnd = tMax + 2400;
  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = storey(k);
    if (s.TOPFIX == 2) continue; // free top: no floor
    const double y = -s.ZTOP * 1000;
    const double x0 = s.T;
    d.line(kWall, x0, y, slabEnd, y);
    d.line(kWall, x0, y - kFloorSlab, slabEnd, y - kFloorSlab);
    d.polyline(kWall,
               {{slabEnd, y + 60},
                {slabEnd, y - kFloorSlab * 0.35},
                {slabEnd + 80, y - kFloorSlab * 0.5},
                {slabEnd - 80, y - kFloorSlab * 0.6},
                {slabEnd, y - kFloorSlab * 0.65},
                {slabEnd, y - kFloorSlab - 60}},
               false);
    d.text(kText, x0 + 300, y + 60, k == 1 ? "顶板" : "楼板");
  }
  // The base under the last storey, reaching a little past the outer face.
  {
    const double toe = -600;
    d.polyline(kWall, {{toe, bottom}, {toe, bottom - kBaseSlab}, {slabEnd, bottom - kBaseSlab}}, false);
    d.line(kWall, toe, bottom, 0, bottom);
    d.line(kWall, storey(n).T, bottom, slabEnd, bottom);
    d.text(kText, storey(n).T + 300, bottom - kBaseSlab + 100, "基础底板");
  }

  // Ground and water on the soil side.
  d.line(kDims, soilX, -ground, 0, -ground);
  for (double x = soilX; x < -100; x += 250)
    d.line(kDims, x, -ground, x + 150, -ground - 150);
  d.text(kText, soilX, -ground + 60, "室外地面 " + elevation(0));
  if (water <= -bottom + 1e-6) {
    const double y = -water;
    d.line(kDims, soilX, y, 0, y);
    d.polyline(kDims, {{soilX + 400, y}, {soilX + 280, y + 180}, {soilX + 520, y + 180}}, true);
    d.line(kDims, soilX + 300, y - 60, soilX + 500, y - 60);
    d.text(kText, soilX + 700, y + 60, "地下水位 " + elevation((ground - water) / 1000));
  }

  // Levels and storey heights on the room side.
  const double levelX = slabEnd + 700;
  const double dimX = slabEnd + 400;
  d.level(levelX, 0, elevation(ground / 1000));
  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = storey(k);
    const double top = -s.ZTOP * 1000, bot = -s.ZBOT * 1000;
    d.level(levelX, bot, elevation((ground + bot) / 1000));
    d.line(kDims, dimX, top, dimX, bot);
    for (double y : {top, bot})
      d.line(kDims, dimX - 60, y - 60, dimX + 60, y + 60);
    d.text(kText, dimX - 50, (top + bot) / 2, fixedNumber(s.H * 1000, 0), 1, kTextHeight, 90);

    // Thickness across the wall near the storey's middle.
    const double ym = (top + bot) / 2;
    d.line(kDims, -300, ym, s.T + 300, ym);
    for (double x : {0.0, s.T})
      d.line(kDims, x - 60, ym - 60, x + 60, ym + 60);
    d.text(kText, -350, ym + 60, "t=" + fixedNumber(s.T, 0), 2);
    d.text(kText, s.T + 400, top - 0.2 * s.H * 1000, kStoreyNames[k - 1], 0, kTextHeight * 1.3);

    // Vertical bars of both faces at as' from the face, the storey's full height.
    const double outerX = m.ASC, innerX = s.T - m.ASC;
    d.line(kBars, outerX, top, outerX, bot);
    d.line(kBars, innerX, top, innerX, bot);
    d.callout(outerX, top - 0.33 * s.H * 1000, soilX, "外侧竖筋 " + barText(s.SBOUT));
    d.callout(innerX, top - 0.62 * s.H * 1000, slabEnd - 100, "内侧竖筋 " + barText(s.SBIN));
  }

  d.text(kText, soilX, std::max(0.0, -ground) + 900,
         wallName.empty() ? std::string("地下室侧壁配筋图") : "地下室侧壁配筋图  墙 " + wallName, 0, kTextHeight * 2);
  d.text(kText, soilX, std::max(0.0, -ground) + 550,
         textf("混凝土 %s  钢筋 %s  钢筋中心至墙面 as' = %0.0f mm  单位: mm", m.CGRADE, m.SGRADE, m.ASC));
}

// The root dictionary and its group dictionary, each naming its owner (dxflib's own objects
// leave the owners out, which readers then have to mend).
void objects(MemoryWriter& w) {
  w.dxfString(0, "SECTION");
  w.dxfString(2, "OBJECTS");
  w.dxfString(0, "DICTIONARY");
  w.dxfHex(5, 0xC);
  w.dxfHex(330, 0);
  w.dxfString(100, "AcDbDictionary");
  w.dxfInt(281, 1);
  w.dxfString(3, "ACAD_GROUP");
  w.dxfHex(350, 0xD);
  w.dxfString(0, "DICTIONARY");
  w.dxfHex(5, 0xD);
  w.dxfHex(330, 0xC);
  w.dxfString(100, "AcDbDictionary");
  w.dxfInt(281, 1);
  w.dxfString(0, "ENDSEC");
}

} // namespace

std::string wallSectionDxf(const CalcResult& calc) { return wallSectionDxf(std::vector<DxfWall>{{"", &calc}}); }

std::string wallSectionDxf(const std::vector<DxfWall>& walls) {
  DL_Dxf dxf;
  MemoryWriter w;
  dxf.writeHeader(w);
  w.dxfString(9, "$DWGCODEPAGE");
  w.dxfString(3, "ANSI_936");
  w.dxfString(9, "$INSUNITS");
  w.dxfInt(70, 4); // millimetres
  w.dxfString(9, "$MEASUREMENT");
  w.dxfInt(70, 1); // metric
  w.dxfString(9, "$TEXTSTYLE");
  w.dxfString(7, kStyle);
  w.sectionEnd();
  tables(dxf, w);
  w.sectionEntities();
  Drawing d(dxf, w);
  for (std::size_t i = 0; i < walls.size(); ++i) {
    // Far enough apart that one wall's soil side and callouts never reach the next one's.
    d.shift(static_cast<double>(i) * 16000);
    entities(d, *walls[i].result, walls.size() > 1 ? walls[i].name : std::string());
  }
  w.sectionEnd();
  objects(w);
  w.dxfEOF();
  return w.text();
}

void writeWallSection(const std::filesystem::path& dxf, const CalcResult& calc) {
  writeFileAtomic(dxf, wallSectionDxf(calc));
}

void writeWallSection(const std::filesystem::path& dxf, const std::vector<DxfWall>& walls) {
  writeFileAtomic(dxf, wallSectionDxf(walls));
}
