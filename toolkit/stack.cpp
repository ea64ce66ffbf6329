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

}  // namespace

Plan planStack(const Element& stack, Axis axis, const Environment& environment, Proposal proposed,
               LayoutPass& pass) {
  std::optional<double> spacing;
  if (const auto* h = stack.as<node::HStack>()) spacing = h->spacing;
  if (const auto* v = stack.as<node::VStack>()) spacing = v->spacing;
  const double gap = spacing.value_or(defaultSpacing);

  const auto list = members(stack);
  Environment memberEnvironment = environment;
  memberEnvironment.stack = axis;
  const auto n = list.size();
  const double gaps = n > 1 ? gap * static_cast<double>(n - 1) : 0;
  const auto cross = across(proposed, axis);

  // What each child is offered along the axis; absent asks for its ideal length.
  std::vector<std::optional<double>> offers(n);
  if (const auto room = along(proposed, axis)) {
    struct Candidate {
      std::size_t index;
      double priority;
      double minimum;
      double flexibility;
    };
    std::vector<Candidate> order;
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double minimum =
          along(pass.sizeOf(*list[i], memberEnvironment, proposal(0.0, cross, axis)), axis);
      const double maximum = along(
          pass.sizeOf(*list[i], memberEnvironment, proposal(host::infinity, cross, axis)), axis);
      const double priority =
          list[i]->as<node::Spacer>() ? -std::numeric_limits<double>::infinity() : 0;
      order.push_back({i, priority, minimum, maximum - minimum});
    }
    std::stable_sort(order.begin(), order.end(), [](const Candidate& a, const Candidate& b) {
      if (a.priority != b.priority) return a.priority > b.priority;
      return a.flexibility < b.flexibility;
    });
    double remaining = *room - gaps;
    for (const auto& c : order) remaining -= c.minimum;
    for (auto group = order.begin(); group != order.end();) {
      const auto end = std::find_if(
          group, order.end(), [&](const Candidate& c) { return c.priority != group->priority; });
      for (auto c = group; c != end; ++c) remaining += c->minimum;
      for (auto c = group; c != end; ++c) {
        const auto left = static_cast<double>(end - c);
        const double offer = std::max(0.0, remaining) / left;
        offers[c->index] = offer;
        const double length = along(
            pass.sizeOf(*list[c->index], memberEnvironment, proposal(offer, cross, axis)), axis);
        remaining = std::max(0.0, remaining - length);
      }
      group = end;
    }
  }

  // The stack as thick as its thickest child, as long as its children and gaps.
  std::vector<Size> sizes(n);
  double thickness = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sizes[i] = pass.sizeOf(*list[i], memberEnvironment, proposal(offers[i], cross, axis));
    thickness = std::max(thickness, across(sizes[i], axis));
  }
  Plan plan;
  plan.children.reserve(n);
  double position = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Point offset;
    if (axis == Axis::horizontal) {
      const auto alignment = stack.as<node::HStack>() ? stack.as<node::HStack>()->alignment
                                                      : host::VerticalAlignment::center;
      offset = {position, aligned(thickness, sizes[i].height, alignment)};
    } else {
      const auto alignment = stack.as<node::VStack>() ? stack.as<node::VStack>()->alignment
                                                      : host::HorizontalAlignment::center;
      offset = {aligned(thickness, sizes[i].width, alignment), position};
    }
    plan.children.push_back(
        {list[i], memberEnvironment, proposal(offers[i], cross, axis), offset, false});
    position += along(sizes[i], axis) + gap;
  }
  const double length = n ? position - gap : 0;
  plan.size = axis == Axis::horizontal ? Size{length, thickness} : Size{thickness, length};
  return plan;
}

}  // namespace toolkit
