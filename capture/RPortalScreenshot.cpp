#include "RPortalScreenshot.h"

#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "RCairoSurfacePtr.h"
#include "RGLibPtr.h"

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

// Makes context the thread's default for as long as it lives, so that the signal subscriptions
// and time-outs made meanwhile are dispatched there, and only there.
class RPrivateContext {
public:
    RPrivateContext() : context(g_main_context_new()) {
        g_main_context_push_thread_default(context.get());
    }
    ~RPrivateContext() { g_main_context_pop_thread_default(context.get()); }
    RPrivateContext(const RPrivateContext&) = delete;
    RPrivateContext& operator=(const RPrivateContext&) = delete;
    GMainContext* get() const { return context.get(); }

private:
    RGMainContextPtr context;
};

// What the Response signal said, and whether it came.
struct Answer {
    bool arrived = false;
    guint32 response = 2;
    std::string uri;
};

// One subscription to the Response signal of the request object at path.
class RResponseWatch {
public:
    RResponseWatch(GDBusConnection* bus, const std::string& path, Answer* answer) : bus(bus) {
        id = g_dbus_connection_signal_subscribe(bus, kPortalName, kRequestInterface, "Response",
                                                path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                &RResponseWatch::OnResponse, answer, nullptr);
    }
    ~RResponseWatch() { g_dbus_connection_signal_unsubscribe(bus, id); }
    RResponseWatch(const RResponseWatch&) = delete;
    RResponseWatch& operator=(const RResponseWatch&) = delete;

private:
    static void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer data) {
        auto* answer = static_cast<Answer*>(data);
        if (answer->arrived || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
            return;
        answer->arrived = true;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &answer->response, &results);
        const gchar* uri = nullptr;
        if (g_variant_lookup(results, "uri", "&s", &uri)) answer->uri = uri;
        g_variant_unref(results);
    }

    GDBusConnection* bus;
    guint id = 0;
};

// The object path at which the portal will answer a request with token from this connection.
std::string RequestPath(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

bool IsNoServiceError(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
}

// Feeds cairo's PNG reader from a block of memory.
struct PngSource {
    const char* data;
    gsize left;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
    auto* src = static_cast<PngSource*>(closure);
    if (length > src->left) return CAIRO_STATUS_READ_ERROR;
    std::copy(src->data, src->data + length, out);
    src->data += length;
    src->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

// Reads the picture file at uri once, removes it, and returns it as an opaque RGB24 surface.
RCairoSurfacePtr LoadPicture(const std::string& uri) {
    RGObjectPtr<GFile> file(g_file_new_for_uri(uri.c_str()));
    if (!g_file_is_native(file.get())) return nullptr;
    char* contents = nullptr;
    gsize length = 0;
    const bool read =
        g_file_load_contents(file.get(), nullptr, &contents, &length, nullptr, nullptr);
    // The file holds a picture of the whole screen: it does not stay behind, read or not.
    g_file_delete(file.get(), nullptr, nullptr);
    if (!read) return nullptr;
    RGCharPtr owned(contents);
    PngSource source{contents, length};
    RCairoSurfacePtr png(cairo_image_surface_create_from_png_stream(ReadPng, &source));
    if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const int w = cairo_image_surface_get_width(png.get());
    const int h = cairo_image_surface_get_height(png.get());
    if (cairo_image_surface_get_format(png.get()) == CAIRO_FORMAT_RGB24) return png;
    RCairoSurfacePtr picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_t* cr = cairo_create(picture.get());
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(picture.get());
    return picture;
}

}  // namespace

RPortalScreenshot::Result RPortalScreenshot::Take(cairo_surface_t** picture, int timeoutMs) {
    *picture = nullptr;
    RPrivateContext context;
    RGObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus) return Result::kNoService;

    static std::atomic<unsigned> serial{0};
    const std::string token =
        "ksclient_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    Answer answer;
    // Subscribed before asking, so that an answer that comes at once is not missed.
    auto watch =
        std::make_unique<RResponseWatch>(bus.get(), RequestPath(bus.get(), token), &answer);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    GError* rawError = nullptr;
    RGVariantPtr reply(g_dbus_connection_call_sync(
        bus.get(), kPortalName, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot",
        g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
        timeoutMs, nullptr, &rawError));
    RGErrorPtr error(rawError);
    if (!reply) return IsNoServiceError(error.get()) ? Result::kNoService : Result::kRefused;
    const gchar* handle = nullptr;
    g_variant_get(reply.get(), "(&o)", &handle);
    if (!answer.arrived && RequestPath(bus.get(), token) != handle) {
        // A service older than handle tokens answers on a path of its own choosing.
        watch = std::make_unique<RResponseWatch>(bus.get(), handle, &answer);
    }

    bool expired = false;
    GSource* timer = g_timeout_source_new(static_cast<guint>(timeoutMs));
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired, nullptr);
    g_source_attach(timer, context.get());
    while (!answer.arrived && !expired) g_main_context_iteration(context.get(), TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    watch.reset();
    if (!answer.arrived) {
        // Nobody answered: the request is withdrawn, so that a late answer shows nothing.
        g_dbus_connection_call(bus.get(), kPortalName, handle, kRequestInterface, "Close", nullptr,
                               nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
        return Result::kNoService;
    }
    if (answer.response != 0 || answer.uri.empty()) return Result::kRefused;
    RCairoSurfacePtr loaded = LoadPicture(answer.uri);
    if (!loaded) return Result::kFailed;
    *picture = loaded.release();
    return Result::kOk;
}
