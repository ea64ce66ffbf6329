#pragma once

#include <concepts>
#include <vector>

#include "host/instant.hpp"

namespace host {

// An entry the host shows from its `date` until the next entry's.
template <class Entry>
concept TimelineEntry = std::copy_constructible<Entry> && requires(const Entry& entry) {
  { entry.date } -> std::convertible_to<Instant>;
};

// When the host asks for a new timeline: once `date` has passed.
class TimelineReloadPolicy {
 public:
  static TimelineReloadPolicy after(Instant date) { return TimelineReloadPolicy(date); }
  Instant date() const { return date_; }

  friend bool operator==(const TimelineReloadPolicy&, const TimelineReloadPolicy&) = default;

 private:
  explicit TimelineReloadPolicy(Instant date) : date_(date) {}
  Instant date_;
};

// Entries in ascending date order, and when to ask again.
template <TimelineEntry Entry>
struct Timeline {
  std::vector<Entry> entries;
  TimelineReloadPolicy policy;
};

// What the host says of a request; a preview is the widget gallery's.
struct TimelineProviderContext {
  bool isPreview = false;
};

}  // namespace host
