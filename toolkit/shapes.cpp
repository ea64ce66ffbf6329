#include "toolkit/shapes.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace toolkit {
namespace {

using Kind = Segment::Kind;

// A corner's points as (back along the edge coming in, on along the edge going out), in radii.
struct CornerPoint {
  double back;
  double on;
};

// The curvature-continuous corner: three cubics after the edge's straight part.
constexpr std::array<CornerPoint, 10> continuousCorner{{
    {continuousCornerExtent, 0},
    {1.088493, 0},
    {0.868407, 0},
    {0.631494, 0.074911},
    {0.372824, 0.169060},
    {0.169060, 0.372824},
    {0.074911, 0.631494},
    {0, 0.868407},
    {0, 1.088493},
    {0, continuousCornerExtent},
}};

// A quarter circle as one cubic, its controls at the usual 0.5523 of the radius.
constexpr double kappa = 0.5522847498307936;
constexpr std::array<CornerPoint, 4> circularCorner{{
    {1, 0},
    {1 - kappa, 0},
    {0, 1 - kappa},
    {0, 1},
}};

struct Corner {
  Point at;
  Point in;   // the direction of the edge arriving at the corner
  Point out;  // the direction of the edge leaving it
};

template <std::size_t N>
Path outline(Rect r, double radius, const std::array<CornerPoint, N>& shape) {
  const double left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
  // Clockwise on screen: top-right, bottom-right, bottom-left, top-left.
  const std::array<Corner, 4> corners{{
      {{right, top}, {1, 0}, {0, 1}},
      {{right, bottom}, {0, 1}, {-1, 0}},
      {{left, bottom}, {-1, 0}, {0, -1}},
      {{left, top}, {0, -1}, {1, 0}},
  }};
  const auto place = [radius](const Corner& c, CornerPoint p) {
    return Point{c.at.x - p.back * radius * c.in.x + p.on * radius * c.out.x,
                 c.at.y - p.back * radius * c.in.y + p.on * radius * c.out.y};
  };
  Path path;
  Point current = place(corners[3], shape.back());
  path.push_back({Kind::move, {current}});
  for (const auto& corner : corners) {
    const Point start = place(corner, shape.front());
    // Corners that meet (a circle, a capsule's ends) need no edge between them.
    if (start != current) path.push_back({Kind::line, {start}});
    for (std::size_t i = 1; i + 2 < N; i += 3) {
      path.push_back(
          {Kind::cubic,
           {place(corner, shape[i]), place(corner, shape[i + 1]), place(corner, shape[i + 2])}});
    }
    current = place(corner, shape.back());
  }
  path.push_back({Kind::close, {}});
  return path;
}

}  // namespace

Path rectanglePath(Rect r) {
  return {{Kind::move, {Point{r.x, r.y}}},
          {Kind::line, {Point{r.x + r.width, r.y}}},
          {Kind::line, {Point{r.x + r.width, r.y + r.height}}},
          {Kind::line, {Point{r.x, r.y + r.height}}},
          {Kind::close, {}}};
}

Path roundedRectanglePath(Rect rect, double radius, host::RoundedCornerStyle style) {
  const double shorter = std::max(0.0, std::min(rect.width, rect.height));
  if (!(radius > 0) || shorter == 0) return rectanglePath(rect);
  if (style == host::RoundedCornerStyle::continuous) {
    return outline(rect, std::min(radius, shorter / (2 * continuousCornerExtent)),
                   continuousCorner);
  }
  return outline(rect, std::min(radius, shorter / 2), circularCorner);
}

Path capsulePath(Rect rect) {
  return roundedRectanglePath(rect, std::min(rect.width, rect.height) / 2,
                              host::RoundedCornerStyle::circular);
}

Path circlePath(Rect rect) {
  const double side = std::max(0.0, std::min(rect.width, rect.height));
  const Rect square{rect.x + (rect.width - side) / 2, rect.y + (rect.height - side) / 2, side,
                    side};
  return roundedRectanglePath(square, side / 2, host::RoundedCornerStyle::circular);
}

Path shapePath(const host::node::Shape& shape, Rect rect) {
  switch (shape.kind) {
    case host::node::Shape::Kind::roundedRectangle:
      return roundedRectanglePath(rect, shape.cornerRadius, shape.style);
    case host::node::Shape::Kind::capsule:
      return capsulePath(rect);
    case host::node::Shape::Kind::circle:
      return circlePath(rect);
  }
  return rectanglePath(rect);
}

}  // namespace toolkit
