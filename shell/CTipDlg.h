// The notification tip: a small borderless window near the lower right corner of the screen
// that shows an HTML document in its browser view. It has no task-bar entry, stays above normal
// windows and never takes the focus. Made hidden with the main frame; the frame shows, places
// and hides it (CMainFrame::ShowTip and its timer).
#pragma once

#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "CTipView.h"
#include "ROleControlSite.h"

class CTipDlg : public Gtk::Window {
public:
    CTipDlg();
    ~CTipDlg() override = default;

    // Creates the view (loading "about:blank") with the given window.external factory, sharing
    // the web process of related; false when the view cannot be made.
    bool Create(ROleControlSite::ExternalFactory factory, const RHtmlView* related);
    bool IsCreated() const { return m_pView != nullptr; }

    // Shows the tip at (x, y) with the outer size width x height, without taking the focus. As a
    // layer surface (Wayland) the compositor places it, at the same distances from the corner.
    void ShowAt(long x, long y, long width, long height);
    // Replaces the document with html.
    void WriteHtml(const std::string& html);

    CTipView* GetView() { return m_pView.get(); }

private:
    std::unique_ptr<CTipView> m_pView;
    bool layered = false;  // a layer surface anchored to the output's bottom-right corner
};
