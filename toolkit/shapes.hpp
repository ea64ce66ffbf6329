#pragma once

// The toolkit's shapes as outlines in a rectangle, for drawing commands: back-ends never see a
// shape kind, only segments.
//  - Continuous corners follow the curvature-continuous approximation: a corner of radius r
//    starts 1.528665 r from the rectangle's corner and reaches the edges with no visible join;
//    r is clamped so that two corners never overlap (at most min(w, h) / 3.05733).
//  - Circular corners are quarter circles as cubic curves, r at most min(w, h) / 2.
//  - A capsule has circular ends of radius min(w, h) / 2; a circle is centred, of radius
//    min(w, h) / 2.
// Outlines run clockwise on screen from the end of the top-left corner.

#include "host/element.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/geometry.hpp"

namespace toolkit {

// How far from its corner a continuous corner of radius 1 begins.
inline constexpr double continuousCornerExtent = 1.528665;

Path rectanglePath(Rect rect);
Path roundedRectanglePath(Rect rect, double radius, host::RoundedCornerStyle style);
Path capsulePath(Rect rect);
Path circlePath(Rect rect);
// The outline of a shape element laid out in `rect`.
Path shapePath(const host::node::Shape& shape, Rect rect);

}  // namespace toolkit
