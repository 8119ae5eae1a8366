#pragma once

#include <string>
#include <vector>

#include "report/canvas.h"

// Records every primitive with the canvas state it was drawn in, so a test can assert on the
// drawing without a raster.
class RecordingCanvas : public StatefulCanvas {
public:
  enum class Kind { Rectangle, Ellipse, Line, Text };
  struct Op {
    Kind kind;
    int x1, y1, x2, y2; // Line: from (x1, y1) to (x2, y2); Text: at (x1, y1)
    std::string text;
    Rgb pen;
    int penWidth;
    Rgb brush;
    bool brushSolid;
  };

  RecordingCanvas(int w, int h) : w_(w), h_(h) {}

  int width() const override { return w_; }
  int height() const override { return h_; }
  void rectangle(int x1, int y1, int x2, int y2) override { add(Kind::Rectangle, x1, y1, x2, y2); }
  void ellipse(int x1, int y1, int x2, int y2) override { add(Kind::Ellipse, x1, y1, x2, y2); }
  void moveTo(int x, int y) override {
    cx_ = x;
    cy_ = y;
  }
  void lineTo(int x, int y) override {
    add(Kind::Line, cx_, cy_, x, y);
    cx_ = x;
    cy_ = y;
  }
  void textOut(int x, int y, const std::string& utf8) override { add(Kind::Text, x, y, x, y, utf8); }

  std::vector<Op> ops;

  std::vector<Op> of(Kind k) const {
    std::vector<Op> r;
    for (const Op& o : ops)
      if (o.kind == k) r.push_back(o);
    return r;
  }
  const Op* findText(const std::string& t) const {
    for (const Op& o : ops)
      if (o.kind == Kind::Text && o.text == t) return &o;
    return nullptr;
  }

private:
  void add(Kind k, int x1, int y1, int x2, int y2, std::string text = {}) {
    ops.push_back({k, x1, y1, x2, y2, std::move(text), pen_, penWidth_, brush_, solid_});
  }

  int w_, h_;
};
