// A lazy vertical grid: column widths come from its items, never from its cells; cells fill rows
// left to right, each row as tall as its tallest cell.

#include <algorithm>
#include <cmath>

#include "toolkit/layout_pass.hpp"

namespace toolkit {
namespace {

// The platform's spacing where an item or the grid gives none.
constexpr double defaultSpacing = 8;

}  // namespace

Plan planGrid(const host::node::LazyVGrid& grid, const host::Element& element,
              const Environment& environment, Proposal proposal, LayoutPass& pass) {
  const auto cells = members(element);
  Environment cellEnvironment = environment;
  cellEnvironment.stack.reset();
  // Without columns (never read from the extension), one flexible column, so every cell is placed.
  std::vector<host::GridItem> oneColumn;
  if (grid.columns.empty()) oneColumn.push_back(host::GridItem::flexible());
  const auto& columns = grid.columns.empty() ? oneColumn : grid.columns;
  const std::size_t count = columns.size();
  Plan plan;

  std::vector<double> gaps(count, 0);
  double allGaps = 0;
  for (std::size_t c = 0; c + 1 < count; ++c) {
    gaps[c] = columns[c].spacing.value_or(defaultSpacing);
    allGaps += gaps[c];
  }
  std::vector<double> widths(count, 0);
  if (proposal.width && std::isfinite(*proposal.width)) {
    double remaining = *proposal.width - allGaps;
    for (std::size_t c = 0; c < count; ++c) {
      const double share = std::max(0.0, remaining) / static_cast<double>(count - c);
      widths[c] =
          std::clamp(share, columns[c].minimum, std::max(columns[c].minimum, columns[c].maximum));
      remaining -= widths[c];
    }
  } else {
    // Asked for its ideal width: each column as wide as its widest cell, within its limits.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto c = i % count;
      widths[c] = std::max(widths[c], pass.sizeOf(*cells[i], cellEnvironment, {}).width);
    }
    for (std::size_t c = 0; c < count; ++c) {
      widths[c] = std::clamp(widths[c], columns[c].minimum,
                             std::max(columns[c].minimum, columns[c].maximum));
    }
  }
  std::vector<double> lefts(count, 0);
  for (std::size_t c = 1; c < count; ++c) lefts[c] = lefts[c - 1] + widths[c - 1] + gaps[c - 1];
  const double width = lefts[count - 1] + widths[count - 1];

  const double rowGap = grid.spacing.value_or(defaultSpacing);
  double top = 0;
  plan.children.reserve(cells.size());
  for (std::size_t first = 0; first < cells.size(); first += count) {
    const auto last = std::min(cells.size(), first + count);
    double height = 0;
    for (std::size_t i = first; i < last; ++i) {
      height = std::max(
          height,
          pass.sizeOf(*cells[i], cellEnvironment, {widths[i - first], std::nullopt}).height);
    }
    for (std::size_t i = first; i < last; ++i) {
      const auto c = i - first;
      const Proposal offered{widths[c], std::nullopt};
      const auto size = pass.sizeOf(*cells[i], cellEnvironment, offered);
      plan.children.push_back(
          {cells[i],
           cellEnvironment,
           offered,
           {lefts[c] + aligned(widths[c], size.width, grid.alignment),
            top + aligned(height, size.height, host::VerticalAlignment::center)},
           false});
    }
    top += height + rowGap;
  }
  plan.size = {proposal.width && std::isfinite(*proposal.width) ? *proposal.width : width,
               cells.empty() ? 0 : top - rowGap};
  return plan;
}

}  // namespace toolkit
