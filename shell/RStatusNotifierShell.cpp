/*
 * Publishes a tray icon and its menu over D-Bus and turns the host's calls into sigc signals. The
 * constructor connects to the bus and builds the menu once; the icon object itself exists only
 * between ShowIcon and HideIcon, with a nonzero m_objectId meaning that it is exported. Showing
 * registers the object, then requests a bus name, and only when that name is acquired is the
 * watcher told about the item. Hosts read the current state through GetProperty, so m_pixmap and
 * m_tip must be up to date before a signal announces a change.
 */
#include "RStatusNotifierShell.h"

#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <unistd.h>

#include "RResources.h"
#include "RStrings.h"

namespace {

const char kItemPath[] = "/StatusNotifierItem";
const char kMenuPath[] = "/MenuBar";
const char kItemInterface[] = "org.kde.StatusNotifierItem";
const char kCommandKey[] = "ks-command";

// Builds the array with an explicit type so that it is well formed even with no elements, which is
// the result for a null pixmap or one of width 0. The returned variant is floating, so whoever
// takes it owns it.
GVariant* PixmapsVariant(const RStatusNotifierShell::Pixmap* pixmap) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    if (pixmap && pixmap->width > 0) {
        g_variant_builder_add(&builder, "(ii@ay)", pixmap->width, pixmap->height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap->argb.data(),
                                                        pixmap->argb.size(), 1));
    }
    return g_variant_builder_end(&builder);
}

}  // namespace

// Errors are not reported. Without a bus, BuildMenu and Export return early, and without the
// interface description Export does, so ShowIcon then only stores its values.
RStatusNotifierShell::RStatusNotifierShell(const RMenuResource::Popup& menu) {
    m_pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    m_pInfo = g_dbus_node_info_new_for_xml(
        RResources::LookupText("dbus/org.kde.StatusNotifierItem.xml").c_str(), nullptr);
    BuildMenu(menu);
}

// Unexport comes first because it still needs m_pBus. The menu items are disconnected before their
// references are dropped, so that an item kept alive elsewhere cannot call back into this object.
RStatusNotifierShell::~RStatusNotifierShell() {
    Unexport();
    for (DbusmenuMenuitem* item : m_menuItems) {
        g_signal_handlers_disconnect_by_data(item, this);
        g_object_unref(item);
    }
    if (m_pMenuServer) g_object_unref(m_pMenuServer);
    if (m_pInfo) g_dbus_node_info_unref(m_pInfo);
    if (m_pBus) g_object_unref(m_pBus);
}

// Only the label and the command of an entry are used; its prompt, check flag and accelerator key
// have no effect here.
void RStatusNotifierShell::BuildMenu(const RMenuResource::Popup& menu) {
    if (!m_pBus) return;
    DbusmenuMenuitem* root = dbusmenu_menuitem_new();
    for (const RMenuResource::Item& entry : menu.items) {
        DbusmenuMenuitem* item = dbusmenu_menuitem_new();
        if (entry.command == 0) {
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE,
                                           DBUSMENU_CLIENT_TYPES_SEPARATOR);
        } else {
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL,
                                           RStrings::Mnemonic(entry.text).c_str());
            // The command travels as an integer packed into the object's data pointer, and
            // OnItemActivated unpacks it.
            g_object_set_data(G_OBJECT(item), kCommandKey, GINT_TO_POINTER(entry.command));
            g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                             G_CALLBACK(&RStatusNotifierShell::OnItemActivated), this);
        }
        dbusmenu_menuitem_child_append(root, item);
        // Keeps the reference from dbusmenu_menuitem_new, since the root takes one of its own; the
        // destructor releases it.
        m_menuItems.push_back(item);
    }
    m_pMenuServer = dbusmenu_server_new(kMenuPath);
    dbusmenu_server_set_root(m_pMenuServer, root);
    // The server holds the root from here on, so the local reference can go.
    g_object_unref(root);
}

// Accepts 8-bit RGB with or without alpha; anything else, null included, gives an empty pixmap of
// width 0. An opaque pixel 10, 20, 30 becomes the bytes 255, 10, 20, 30.
RStatusNotifierShell::Pixmap RStatusNotifierShell::ToPixmap(GdkPixbuf* icon) {
    Pixmap out;
    if (!icon || gdk_pixbuf_get_colorspace(icon) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(icon) != 8) {
        return out;
    }
    out.width = gdk_pixbuf_get_width(icon);
    out.height = gdk_pixbuf_get_height(icon);
    const int channels = gdk_pixbuf_get_n_channels(icon);
    const bool alpha = gdk_pixbuf_get_has_alpha(icon);
    const int stride = gdk_pixbuf_get_rowstride(icon);
    const guint8* pixels = gdk_pixbuf_read_pixels(icon);
    out.argb.reserve(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // Rows are addressed by stride because they may be padded: 5 pixels of 3 channels fill 15
        // bytes, but a row may take 16.
        const guint8* p = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < out.width; ++x, p += channels) {
            out.argb.push_back(alpha ? p[3] : 0xFF);
            out.argb.push_back(p[0]);
            out.argb.push_back(p[1]);
            out.argb.push_back(p[2]);
        }
    }
    return out;
}

void RStatusNotifierShell::ShowIcon(GdkPixbuf* icon, const std::string& tip) {
    // Compared before m_tip is overwritten below.
    const bool tipChanged = tip != m_tip;
    m_pixmap = ToPixmap(icon);
    m_tip = tip;
    // On the first showing no change signal is sent: the host reads the values stored above once
    // the item is registered.
    if (!m_objectId) {
        Export();
        return;
    }
    EmitSignal("NewIcon");
    if (tipChanged) {
        EmitSignal("NewTitle");
        EmitSignal("NewToolTip");
    }
}

void RStatusNotifierShell::HideIcon() { Unexport(); }

void RStatusNotifierShell::Export() {
    // The m_objectId test makes a repeated export do nothing.
    if (!m_pBus || !m_pInfo || m_objectId) return;
    static const GDBusInterfaceVTable vtable = {
        &RStatusNotifierShell::OnMethodCall, &RStatusNotifierShell::OnGetProperty, nullptr, {}};
    m_objectId = g_dbus_connection_register_object(
        m_pBus, kItemPath, g_dbus_node_info_lookup_interface(m_pInfo, kItemInterface), &vtable,
        this, nullptr, nullptr);
    // The object is registered before the name is requested, so whoever sees the name finds the
    // object behind it. If registration fails, no name is taken and a later ShowIcon tries again.
    if (!m_objectId) return;
    // A name of the item's own, as the watchers expect; the watcher drops the item when the
    // name leaves the bus.
    static unsigned exports = 0;
    // The counter is shared by all instances and grows with each export, so hiding and showing
    // again in process 4242 goes from a name ending in -4242-1 to one ending in -4242-2.
    m_busName =
        "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++exports);
    m_nameId =
        g_bus_own_name_on_connection(m_pBus, m_busName.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                     &RStatusNotifierShell::OnNameAcquired, nullptr, this, nullptr);
}

// Zeroing the ids makes a second call do nothing and lets the next ShowIcon export afresh.
void RStatusNotifierShell::Unexport() {
    if (m_nameId) g_bus_unown_name(m_nameId);
    if (m_objectId) g_dbus_connection_unregister_object(m_pBus, m_objectId);
    m_nameId = 0;
    m_objectId = 0;
    m_busName.clear();
}

// Called from OnNameAcquired, when m_busName is really owned. The no-auto-start flag keeps this
// call from launching a watcher that is not running.
void RStatusNotifierShell::Register() {
    // The watcher's answer is not examined: a host that refuses the item shows nothing.
    g_dbus_connection_call(m_pBus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                           "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem",
                           g_variant_new("(s)", m_busName.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
}

void RStatusNotifierShell::EmitSignal(const char* name, GVariant* args) {
    if (m_objectId)
        g_dbus_connection_emit_signal(m_pBus, nullptr, kItemPath, kItemInterface, name, args,
                                      nullptr);
}

// The title and the tooltip both come from m_tip, which is why ShowIcon announces the two
// together.
GVariant* RStatusNotifierShell::GetProperty(const char* name) const {
    const std::string n = name;
    if (n == "Category") return g_variant_new_string("Communications");
    if (n == "Id") return g_variant_new_string("ksclient");
    if (n == "Title") return g_variant_new_string(m_tip.c_str());
    if (n == "Status") return g_variant_new_string("Active");
    if (n == "WindowId") return g_variant_new_int32(0);
    if (n == "IconPixmap") return PixmapsVariant(&m_pixmap);
    if (n == "OverlayIconPixmap" || n == "AttentionIconPixmap") return PixmapsVariant(nullptr);
    if (n == "ToolTip")
        return g_variant_new("(s@a(iiay)ss)", "", PixmapsVariant(nullptr), m_tip.c_str(), "");
    if (n == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (n == "Menu") return g_variant_new_object_path(kMenuPath);
    // IconThemePath, IconName, OverlayIconName, AttentionIconName, AttentionMovieName
    return g_variant_new_string("");
}

void RStatusNotifierShell::OnMethodCall(GDBusConnection*, const char*, const char*, const char*,
                                        const char* method, GVariant*,
                                        GDBusMethodInvocation* invocation, void* data) {
    auto* self = static_cast<RStatusNotifierShell*>(data);
    // Replies before any signal is emitted, so the host does not wait while a handler runs, for
    // example one that opens a menu. The reply also consumes the invocation, which must not be
    // used afterwards.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    const std::string name = method;
    if (name == "Activate")
        self->signal_activate().emit();
    else if (name == "ContextMenu")
        self->signal_context_menu().emit();
    // SecondaryActivate (the middle button) and Scroll do nothing, as on the XEmbed icon.
}

GVariant* RStatusNotifierShell::OnGetProperty(GDBusConnection*, const char*, const char*,
                                              const char*, const char* property, GError**,
                                              void* data) {
    return static_cast<RStatusNotifierShell*>(data)->GetProperty(property);
}

void RStatusNotifierShell::OnNameAcquired(GDBusConnection*, const char*, void* data) {
    static_cast<RStatusNotifierShell*>(data)->Register();
}

void RStatusNotifierShell::OnItemActivated(DbusmenuMenuitem* item, unsigned, void* data) {
    const int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kCommandKey));
    static_cast<RStatusNotifierShell*>(data)->m_command.emit(command);
}
