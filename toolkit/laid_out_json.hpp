#pragma once

// The laid-out tree as JSON (docs/disposition.md): each element with its kind and parameters as
// in docs/elements.md, its frame in widget points, and for a text the lines shown.

#include <nlohmann/json.hpp>

#include "toolkit/laid_out.hpp"

namespace toolkit {

nlohmann::ordered_json toJson(const LaidOut& laidOut);
nlohmann::ordered_json toJson(const WidgetLayout& widget);

}  // namespace toolkit
