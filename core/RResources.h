// Access to the resources compiled into the program (res/ks.gresource.xml).
#pragma once

#include <glib.h>

#include <string>

namespace RResources {

// Registers the program's resource bundle with GIO once; safe to call any number of times.
void Ensure();

// The bytes of the resource at "/org/ksclient/" + name, or nullptr when there is none.
// The caller owns the returned reference (g_bytes_unref).
GBytes* Lookup(const std::string& name);

// The resource as text, or "" when it does not exist.
std::string LookupText(const std::string& name);

// "/org/ksclient/" + name, for APIs that take resource paths.
std::string Path(const std::string& name);

}  // namespace RResources
