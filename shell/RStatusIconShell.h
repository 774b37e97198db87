// The XEmbed side of a tray icon: a GtkStatusIcon in the desktop's system tray. Raw button
// presses and releases on the icon are reported through signal_button(); GTK's own activate and
// popup-menu handling stays out.
#pragma once

#include "RTrayShellBase.h"

typedef struct _GtkStatusIcon GtkStatusIcon;

class RStatusIconShell : public RTrayShellBase {
public:
    RStatusIconShell();
    ~RStatusIconShell() override;

    void ShowIcon(GdkPixbuf* icon, const std::string& tip) override;
    void HideIcon() override;

private:
    static int OnButton(GtkStatusIcon*, GdkEventButton* event, void* self);

    GtkStatusIcon* m_pStatusIcon = nullptr;
};
