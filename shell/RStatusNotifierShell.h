// The StatusNotifier side of a tray icon: a StatusNotifierItem exported on the session bus
// (GDBus, object /StatusNotifierItem under a name of its own) and registered with the desktop's
// org.kde.StatusNotifierWatcher, with the tray menu exported as a com.canonical.dbusmenu menu
// (libdbusmenu-glib, object /MenuBar) that the host shows on a right click.
//
// The host's primary activation comes out as signal_activate(), a ContextMenu request as
// signal_context_menu(), and a chosen menu item as signal_command() with the item's command;
// all of them arrive from the main loop. The icon goes out as IconPixmap; every change of icon
// is announced with NewIcon.
#pragma once

#include <sigc++/signal.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RMenuResource.h"
#include "RTrayShellBase.h"

typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

class RStatusNotifierShell : public RTrayShellBase {
public:
    // menu: the items of the item's menu, top to bottom.
    explicit RStatusNotifierShell(const RMenuResource::Popup& menu);
    // Takes the item off the bus.
    ~RStatusNotifierShell() override;

    void ShowIcon(GdkPixbuf* icon, const std::string& tip) override;
    void HideIcon() override;

    sigc::signal<void, int>& signal_command() { return m_command; }
    // The bus name the item is exported under while it is shown, else empty.
    const std::string& BusName() const { return m_busName; }

    // An icon as StatusNotifier hosts take it: width, height, then ARGB32 pixels with the bytes
    // of each pixel in the order A, R, G, B.
    struct Pixmap {
        int width = 0, height = 0;
        std::vector<uint8_t> argb;
    };
    static Pixmap ToPixmap(GdkPixbuf* icon);

private:
    void Export();
    void Unexport();
    void BuildMenu(const RMenuResource::Popup& menu);
    void Register();
    GVariant* GetProperty(const char* name) const;
    void EmitSignal(const char* name, GVariant* args = nullptr);
    static void OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char*,
                             GVariant*, GDBusMethodInvocation*, void*);
    static GVariant* OnGetProperty(GDBusConnection*, const char*, const char*, const char*,
                                   const char*, GError**, void*);
    static void OnNameAcquired(GDBusConnection*, const char*, void*);
    static void OnItemActivated(DbusmenuMenuitem*, unsigned, void*);

    GDBusConnection* m_pBus = nullptr;
    GDBusNodeInfo* m_pInfo = nullptr;
    DbusmenuServer* m_pMenuServer = nullptr;
    std::vector<DbusmenuMenuitem*> m_menuItems;  // one reference each
    guint m_objectId = 0;
    guint m_nameId = 0;
    std::string m_busName;
    std::string m_tip;
    Pixmap m_pixmap;
    sigc::signal<void, int> m_command;
};
