#pragma once

#include <chrono>
#include <string>

namespace host {

// A point in time, the platform's date: UTC with microsecond precision, which covers the
// years 0000 to 9999 that date texts can name without overflow.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

inline Instant now() {
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

// The instant as an internet date-time in UTC with microseconds: 2025-03-14T08:30:00.500000Z.
std::string formatInternetDateTime(Instant instant);

}  // namespace host
