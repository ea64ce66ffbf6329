#pragma once

// Points, sizes and rectangles in widget points, origin at the widget's top-left, y down.

namespace toolkit {

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  Point origin() const { return {x, y}; }
  Size size() const { return {width, height}; }
  // Edges included, so a tap on a shared edge is inside both rectangles.
  bool contains(Point p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace toolkit
