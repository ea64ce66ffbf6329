#pragma once

// Element trees laid out as the declarative toolkit does: a parent proposes a size, the child
// chooses its own, the parent places it (docs/disposition.md gives every rule). Pure functions:
// the tree is read, never changed, and the result is a separate value.

#include "host/element.hpp"
#include "host/environment.hpp"
#include "toolkit/laid_out.hpp"
#include "toolkit/proposal.hpp"
#include "toolkit/text_measurer.hpp"
#include "toolkit/widget_metrics.hpp"

namespace toolkit {

// Thrown when a tree's texts would cost more to measure than any view's do (`measuringBudget`):
// a hostile tree, refused rather than laid out for minutes.
struct TooCostly {};

struct LayoutOptions {
  // Each element's answer is remembered per proposal for the pass; off only to show that the
  // memory never changes an answer.
  bool cache = true;
};

// `element` proposed `proposal` and placed with its top-left corner at `origin`.
LaidOut layout(const host::Element& element, Proposal proposal, Point origin,
               const TextMeasurer& measurer, LayoutOptions options = {});

// Both throw `TooCostly` past the measuring budget.
//
// A widget's view: its content proposed the widget's size less the margins and centred in it,
// its container background laid out edge to edge.
WidgetLayout layoutWidget(const host::Element& view, host::WidgetFamily family,
                          const TextMeasurer& measurer, const WidgetMetrics& metrics = {},
                          LayoutOptions options = {});

}  // namespace toolkit
