// Stacks, both axes by one algorithm: children sized by layout priority (spacers last), then by
// flexibility, the least flexible first; each offered an equal share of what remains.

#include <algorithm>
#include <limits>
#include <numeric>

#include "toolkit/layout_pass.hpp"

namespace toolkit {
namespace {

using host::Element;
namespace node = host::node;

// The platform's spacing where a stack gives none.
constexpr double defaultSpacing = 8;

double along(Size s, Axis axis) {
  return axis == Axis::horizontal ? s.width : s.height;
}
double across(Size s, Axis axis) {
  return axis == Axis::horizontal ? s.height : s.width;
}
std::optional<double> along(Proposal p, Axis axis) {
  return axis == Axis::horizontal ? p.width : p.height;
}
std::optional<double> across(Proposal p, Axis axis) {
  return axis == Axis::horizontal ? p.height : p.width;
}
Proposal proposal(std::optional<double> a, std::optional<double> c, Axis axis) {
  return axis == Axis::horizontal ? Proposal{a, c} : Proposal{c, a};
}

// The children of one stack, and how they are asked their sizes.
struct Members {
  std::vector<const Element*> list;
  Environment environment;
  std::optional<double> cross;  // what each is offered across the axis
  Axis axis;

  Size sizeOf(std::size_t i, std::optional<double> offer, LayoutPass& pass) const {
    return pass.sizeOf(*list[i], environment, proposal(offer, cross, axis));
  }
};

// What each child is offered along the axis, `room` less the gaps shared out: by layout priority
// (spacers last), then the least flexible first, each an equal share of what remains.
std::vector<std::optional<double>> offers(const Members& m, double room, LayoutPass& pass) {
  struct Candidate {
    std::size_t index;
    double priority;
    double minimum;
    double flexibility;
  };
  const auto n = m.list.size();
  std::vector<Candidate> order;
  order.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double minimum = along(m.sizeOf(i, 0.0, pass), m.axis);
    const double maximum = along(m.sizeOf(i, host::infinity, pass), m.axis);
    const double priority =
        m.list[i]->as<node::Spacer>() ? -std::numeric_limits<double>::infinity() : 0;
    order.push_back({i, priority, minimum, maximum - minimum});
  }
  std::stable_sort(order.begin(), order.end(), [](const Candidate& a, const Candidate& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    return a.flexibility < b.flexibility;
  });
  std::vector<std::optional<double>> offers(n);
  double remaining = room;
  for (const auto& c : order) remaining -= c.minimum;
  for (auto group = order.begin(); group != order.end();) {
    const auto end = std::find_if(
        group, order.end(), [&](const Candidate& c) { return c.priority != group->priority; });
    for (auto c = group; c != end; ++c) remaining += c->minimum;
    for (auto c = group; c != end; ++c) {
      const auto left = static_cast<double>(end - c);
      const double offer = std::max(0.0, remaining) / left;
      offers[c->index] = offer;
      const double length = along(m.sizeOf(c->index, offer, pass), m.axis);
      remaining = std::max(0.0, remaining - length);
    }
    group = end;
  }
  return offers;
}

// The children placed one after the other, `gap` apart, aligned across the axis in the stack as
// thick as its thickest child, as long as its children and gaps.
Plan place(const Element& stack, const Members& m, const std::vector<std::optional<double>>& offers,
           double gap, LayoutPass& pass) {
  const auto n = m.list.size();
  std::vector<Size> sizes(n);
  double thickness = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sizes[i] = m.sizeOf(i, offers[i], pass);
    thickness = std::max(thickness, across(sizes[i], m.axis));
  }
  Plan plan;
  plan.children.reserve(n);
  double position = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Point offset;
    if (m.axis == Axis::horizontal) {
      const auto alignment = stack.as<node::HStack>() ? stack.as<node::HStack>()->alignment
                                                      : host::VerticalAlignment::center;
      offset = {position, aligned(thickness, sizes[i].height, alignment)};
    } else {
      const auto alignment = stack.as<node::VStack>() ? stack.as<node::VStack>()->alignment
                                                      : host::HorizontalAlignment::center;
      offset = {aligned(thickness, sizes[i].width, alignment), position};
    }
    plan.children.push_back(
        {m.list[i], m.environment, proposal(offers[i], m.cross, m.axis), offset, false});
    position += along(sizes[i], m.axis) + gap;
  }
  const double length = n ? position - gap : 0;
  plan.size = m.axis == Axis::horizontal ? Size{length, thickness} : Size{thickness, length};
  return plan;
}

}  // namespace

Plan planStack(const Element& stack, Axis axis, const Environment& environment, Proposal proposed,
               LayoutPass& pass) {
  std::optional<double> spacing;
  if (const auto* h = stack.as<node::HStack>()) spacing = h->spacing;
  if (const auto* v = stack.as<node::VStack>()) spacing = v->spacing;
  const double gap = spacing.value_or(defaultSpacing);

  Members m{members(stack), environment, across(proposed, axis), axis};
  m.environment.stack = axis;
  const auto n = m.list.size();
  const double gaps = n > 1 ? gap * static_cast<double>(n - 1) : 0;
  // Absent, an offer asks for the child's ideal length.
  std::vector<std::optional<double>> offered(n);
  if (const auto room = along(proposed, axis)) offered = offers(m, *room - gaps, pass);
  return place(stack, m, offered, gap, pass);
}

}  // namespace toolkit
