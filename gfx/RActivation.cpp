/*
 * Obtains an activation token from the compositor and spends it at once on the given window.
 * RequestAttention talks to the compositor over GDK's connection but on a private event queue: a
 * first round trip lets OnGlobal find the activation interface, then a blocking wait lets OnToken
 * deliver the token. The callbacks write into locals of RequestAttention through their data
 * pointers, so they may run only while it is waiting.
 */
#include "RActivation.h"

#include <gdk/gdkwayland.h>
#include <gtkmm/window.h>
#include <wayland-client.h>

#include <cstring>
#include <memory>
#include <string>

#include "xdg-activation-v1-client-protocol.h"

namespace {

struct QueueDeleter {
    void operator()(wl_event_queue* p) const { wl_event_queue_destroy(p); }
};
// A proxy wrapper is a local object with its own destroy call; wl_proxy_destroy must not be used
// on it.
struct WrapperDeleter {
    void operator()(void* p) const { wl_proxy_wrapper_destroy(p); }
};
struct RegistryDeleter {
    void operator()(wl_registry* p) const { wl_registry_destroy(p); }
};
struct ActivationDeleter {
    void operator()(xdg_activation_v1* p) const { xdg_activation_v1_destroy(p); }
};
struct TokenDeleter {
    void operator()(xdg_activation_token_v1* p) const { xdg_activation_token_v1_destroy(p); }
};

struct Lookup {
    std::unique_ptr<xdg_activation_v1, ActivationDeleter> activation;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
    auto* lookup = static_cast<Lookup*>(data);
    // Binds the first match and passes over later ones, which would otherwise replace a proxy
    // already held.
    if (lookup->activation || std::strcmp(interface, xdg_activation_v1_interface.name) != 0) return;
    lookup->activation.reset(static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1)));
}

// Nothing to do on removal, but libwayland needs a handler for every event it may dispatch.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The token's name once the compositor has sent it.
struct Token {
    bool done = false;
    std::string name;
};

void OnToken(void* data, xdg_activation_token_v1*, const char* name) {
    auto* token = static_cast<Token*>(data);
    token->done = true;
    token->name = name ? name : "";
}

const xdg_activation_token_v1_listener kTokenListener = {OnToken};

}  // namespace

bool RActivation::RequestAttention(Gtk::Window& window) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_WAYLAND_DISPLAY(display)) return false;
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
    wl_surface* surface = gdkWindow ? gdk_wayland_window_get_wl_surface(gdkWindow) : nullptr;
    if (!surface) return false;
    wl_display* wl = gdk_wayland_display_get_wl_display(display);

    // A queue of our own, so that GDK's events are not dispatched from here.
    std::unique_ptr<wl_event_queue, QueueDeleter> queue(wl_display_create_queue(wl));
    // Objects inherit the queue of the proxy that creates them: the wrapper passes it to the
    // registry, the registry to the activation object, and that to the token. Setting the queue on
    // the display itself would affect GDK. The queue is declared first, so it is destroyed after
    // all the proxies that use it.
    std::unique_ptr<void, WrapperDeleter> wrapper(wl_proxy_create_wrapper(wl));
    wl_proxy_set_queue(static_cast<wl_proxy*>(wrapper.get()), queue.get());
    std::unique_ptr<wl_registry, RegistryDeleter> registry(
        wl_display_get_registry(static_cast<wl_display*>(wrapper.get())));
    Lookup lookup;
    wl_registry_add_listener(registry.get(), &kRegistryListener, &lookup);
    // The registry announces its globals before the round trip completes, so a missing activation
    // here means that the compositor does not offer it.
    if (wl_display_roundtrip_queue(wl, queue.get()) < 0 || !lookup.activation) return false;

    // Neither serial nor surface: the token stands for no input and no focus of ours.
    std::unique_ptr<xdg_activation_token_v1, TokenDeleter> token(
        xdg_activation_v1_get_activation_token(lookup.activation.get()));
    Token received;
    xdg_activation_token_v1_add_listener(token.get(), &kTokenListener, &received);
    xdg_activation_token_v1_commit(token.get());
    // One dispatch may handle other events of this queue, so the loop waits for the token itself.
    // It blocks the caller until the compositor answers or the connection fails.
    while (!received.done)
        if (wl_display_dispatch_queue(wl, queue.get()) < 0) return false;
    xdg_activation_v1_activate(lookup.activation.get(), received.name.c_str(), surface);
    // No reply is awaited, so the buffered request has to be pushed out here.
    wl_display_flush(wl);
    return true;
}
