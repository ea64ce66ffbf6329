#pragma once

// A tap's URL handed to the CRM application: only URLs of its scheme, opened by the desktop's
// default handler for that scheme (GIO), the URL passed as one argument, never through a shell.

#include <optional>
#include <string>

typedef struct _GAppLaunchContext GAppLaunchContext;

namespace bureau {

inline constexpr const char* schemaCRM = "crm-korvane";

// Absent when the handler was started; else the French sentence to show.
std::optional<std::string> ouvrir(const std::string& url, GAppLaunchContext* contexte);

}  // namespace bureau
