#pragma once

// What the host requires of a widget's timeline provider. The host may call any operation from
// any thread, concurrently.

#include <concepts>
#include <functional>

#include "host/app_intent.hpp"
#include "host/timeline.hpp"

namespace host {

// Called exactly once with the result.
template <class Result>
using Completion = std::function<void(Result)>;

// A provider of a widget without configuration.
template <class Provider>
concept TimelineProvider = requires(const Provider& provider,
                                    const TimelineProviderContext& context,
                                    Completion<typename Provider::Entry> snapshot,
                                    Completion<Timeline<typename Provider::Entry>> timeline) {
  requires TimelineEntry<typename Provider::Entry>;
  { provider.placeholder(context) } -> std::same_as<typename Provider::Entry>;
  provider.getSnapshot(context, snapshot);
  provider.getTimeline(context, timeline);
};

// A provider of a widget the user configures with `Provider::Intent`.
template <class Provider>
concept AppIntentTimelineProvider = requires(const Provider& provider,
                                             const TimelineProviderContext& context,
                                             const typename Provider::Intent& configuration) {
  requires TimelineEntry<typename Provider::Entry>;
  requires WidgetConfigurationIntent<typename Provider::Intent>;
  { provider.placeholder(context) } -> std::same_as<typename Provider::Entry>;
  { provider.snapshot(configuration, context) } -> std::same_as<typename Provider::Entry>;
  { provider.timeline(configuration, context) } -> std::same_as<Timeline<typename Provider::Entry>>;
};

}  // namespace host
