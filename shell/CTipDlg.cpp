/*
 * Wraps a browser view in a popup that takes no focus, and puts it on screen in one of two ways.
 * The constructor settles which: a layer surface is only sized and shown, while a plain popup is
 * also moved to the given coordinates. Create must succeed before WriteHtml has an effect.
 */
#include "CTipDlg.h"

#include <algorithm>

#include "CTipRules.h"
#include "RLayerSurface.h"

CTipDlg::CTipDlg() : Gtk::Window(Gtk::WINDOW_POPUP) {
    set_accept_focus(false);
    set_focus_on_map(false);
    set_skip_taskbar_hint(true);
    set_skip_pager_hint(true);
    set_keep_above(true);
    set_decorated(false);
    set_resizable(true);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_NOTIFICATION);
    set_name("CTipDlg");
    // On Wayland no window places itself: there the compositor keeps the tip in the corner.
    layered = RLayerSurface::MakeCorner(*this, CTipRules::kRightMargin, CTipRules::kBottomMargin);
}

bool CTipDlg::Create(ROleControlSite::ExternalFactory factory, const RHtmlView* related) {
    auto view = std::make_unique<CTipView>();
    view->SetExternalFactory(std::move(factory));
    if (!view->Create(nullptr, related)) return false;
    view->EnableBridge();
    add(view->GetWidget());
    view->Navigate2("about:blank");
    // Stored last, so IsCreated stays false when the view could not be made.
    m_pView = std::move(view);
    return true;
}

void CTipDlg::ShowAt(long x, long y, long width, long height) {
    const int w = static_cast<int>(std::max(1L, width));
    const int h = static_cast<int>(std::max(1L, height));
    // The size request is a minimum that resize cannot go below, so it is set first to let the tip
    // shrink from an earlier size.
    set_size_request(w, h);
    resize(w, h);
    if (layered) {
        show();
        return;
    }
    move(static_cast<int>(x), static_cast<int>(y));
    show();
    if (auto window = get_window()) {
        window->move_resize(static_cast<int>(x), static_cast<int>(y), w, h);
        window->raise();
    }
}

void CTipDlg::WriteHtml(const std::string& html) {
    if (m_pView) m_pView->WriteHtml(html);
}
