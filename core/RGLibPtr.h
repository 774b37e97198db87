// Owning pointers for GLib's own objects, each released the way GLib says: objects by
// g_object_unref, errors by g_error_free, strings by g_free, and so on. Copying is not possible;
// moving hands the reference on.
#pragma once

#include <glib-object.h>

#include <memory>

namespace RGLib {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct Free {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
struct MainContextUnref {
    void operator()(GMainContext* context) const { g_main_context_unref(context); }
};

}  // namespace RGLib

// A GObject of type T (GFile, GDBusConnection, GApplication, …) with one reference of ours.
template <class T>
using RGObjectPtr = std::unique_ptr<T, RGLib::ObjectUnref>;
using RGErrorPtr = std::unique_ptr<GError, RGLib::ErrorFree>;
using RGCharPtr = std::unique_ptr<gchar, RGLib::Free>;
using RGVariantPtr = std::unique_ptr<GVariant, RGLib::VariantUnref>;
using RGKeyFilePtr = std::unique_ptr<GKeyFile, RGLib::KeyFileFree>;
using RGMainContextPtr = std::unique_ptr<GMainContext, RGLib::MainContextUnref>;
