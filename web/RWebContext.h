// The process-wide web context with its persistent website data (cookies, local storage and
// cache under the user's data and cache folders). Created once at start-up, before the first
// browser view, and released at exit; every browser view of the program uses it.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

class RWebContext {
public:
    // Creates the context; true when it exists afterwards. A second call does nothing.
    static bool Create();
    // Releases the context (no-op when none exists). Views must be gone by then.
    static void Release();
    // The context, or nullptr outside Create()..Release().
    static WebKitWebContext* Get();

    // ${XDG_DATA_HOME:-~/.local/share}/<app> and ${XDG_CACHE_HOME:-~/.cache}/<app>.
    static std::string DataDirectory();
    static std::string CacheDirectory();
};
