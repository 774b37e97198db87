/*
 * Serves the compiled-in resources by short name. Both lookups register the bundle first; code
 * that hands a path to GIO itself must call Ensure beforehand.
 */
#include "RResources.h"

#include <gio/gio.h>

extern "C" void ks_resources_register_resource(void);

namespace RResources {

void Ensure() {
    // The static's initialiser runs once, even when several threads arrive together.
    static const bool registered = [] {
        ks_resources_register_resource();
        return true;
    }();
    (void)registered;
}

std::string Path(const std::string& name) { return "/org/ksclient/" + name; }

GBytes* Lookup(const std::string& name) {
    Ensure();
    return g_resources_lookup_data(Path(name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
}

std::string LookupText(const std::string& name) {
    GBytes* bytes = Lookup(name);
    if (!bytes) return std::string();
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // The explicit size keeps embedded zero bytes; an empty resource may give null data.
    std::string text(data ? data : "", size);
    g_bytes_unref(bytes);
    return text;
}

}  // namespace RResources
