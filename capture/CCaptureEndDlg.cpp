/*
 * Runs the capture notice as a modal dialog and lets the user save a copy of the picture from
 * inside it. DoModal fills the controls from the public members, blocks until a response arrives
 * and takes the check box back on IDOK. OnSaveAs opens its dialogs over the running notice through
 * m_pDialog, which is set just for the time the modal loop runs.
 */
#include "CCaptureEndDlg.h"

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/textview.h>

#include <algorithm>
#include <vector>

#include "CCaptureFileChooser.h"
#include "CCaptureSaveAs.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "RStrings.h"
#include "RUiDialog.h"

namespace {

// Moves the focus of dialog to the next (Tab) or previous (Shift+Tab) control of order that
// can take it, wrapping around. False for any other key, or when the focus is elsewhere.
bool FollowTabOrder(Gtk::Dialog& dialog, const std::vector<Gtk::Widget*>& order,
                    const GdkEventKey* event) {
    const bool forward = event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_KP_Tab;
    if (!forward && event->keyval != GDK_KEY_ISO_Left_Tab) return false;
    // Tab with Ctrl or Alt is left to GTK's own handling.
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return false;
    // Shift+Tab usually arrives as ISO_Left_Tab, but a Tab key value with the Shift bit set also
    // goes backwards.
    const bool back = !forward || (event->state & GDK_SHIFT_MASK);
    const auto at = std::find(order.begin(), order.end(), dialog.get_focus());
    if (at == order.end()) return false;
    const std::size_t n = order.size();
    std::size_t i = std::size_t(at - order.begin());
    for (std::size_t step = 1; step < n; ++step) {
        // Adding n - 1 steps back without taking the unsigned index below zero: with n = 4, back
        // from 0 gives 3 % 4 = 3, and forward from 3 gives 4 % 4 = 0.
        i = back ? (i + n - 1) % n : (i + 1) % n;
        if (order[i]->is_sensitive() && order[i]->get_visible()) {
            order[i]->grab_focus();
            return true;
        }
    }
    // No other control can take the focus. The key still counts as handled, so GTK does not move
    // the focus in its own order.
    return true;
}

}  // namespace

CCaptureEndDlg::CCaptureEndDlg(Gtk::Window* parent, const RProfileStore& profile)
    : m_pParent(parent), m_profile(profile) {}

int CCaptureEndDlg::DoModal() {
    RUiDialog dialog("CCaptureEndDlg.ui");
    auto* close = dialog.Control<Gtk::Button>("IDOK");
    auto* saveAs = dialog.Control<Gtk::Button>("IDC_SAVE_AS");
    auto* noMorePrompt = dialog.Control<Gtk::CheckButton>("IDC_NO_MORE_PROMPT");
    auto* text = dialog.Control<Gtk::TextView>("IDC_NOTICE_TEXT");
    if (!dialog.Complete()) return IDCANCEL;

    if (m_beforeShow) m_beforeShow(*this);
    text->get_buffer()->set_text(m_strText);
    noMorePrompt->set_active(m_bNoMorePrompt);
    saveAs->set_sensitive(m_bCanSaveAs);
    close->signal_clicked().connect([&dialog] { dialog->response(IDOK); });
    saveAs->signal_clicked().connect([this] { OnSaveAs(); });
    // The template's tab order, which is not the order of the controls on the screen.
    const std::vector<Gtk::Widget*> order{close, noMorePrompt, text, saveAs};
    // The false at the end connects this ahead of the window's default handler, which would
    // otherwise give Tab to the text view or move the focus itself.
    dialog->signal_key_press_event().connect(
        [&dialog, order](GdkEventKey* event) {
            return FollowTabOrder(*dialog.Get(), order, event);
        },
        false);
    if (m_mapped) {
        dialog->signal_map_event().connect([this, &dialog](GdkEventAny*) {
            m_mapped(*dialog.Get());
            return false;
        });
    }

    m_pDialog = dialog.Get();
    const int result = dialog.RunModal(m_pParent, *close);
    // Cleared while dialog is still alive, so that a later OnSaveAs returns at once instead of
    // using a destroyed window.
    m_pDialog = nullptr;
    if (result == IDOK) m_bNoMorePrompt = noMorePrompt->get_active();
    return result == IDOK ? IDOK : IDCANCEL;
}

void CCaptureEndDlg::OnSaveAs() {
    if (!m_pDialog) return;
    const std::string source =
        m_profile.GetProfileString(RProfileKeys::kSection, RProfileKeys::kCaptureFilePath,
                                   RProfileKeys::DefaultCaptureFilePath());
    const std::string target = CCaptureFileChooser::Ask(
        *m_pDialog, RStrings::Get(IDS_CAPTURE_SAVE_AS), source, CCaptureFileChooser::Options());
    if (target.empty()) return;
    ShowMessage(RStrings::Get(CCaptureSaveAs::Copy(source, target) ? IDS_CAPTURE_SAVED
                                                                   : IDS_CAPTURE_SAVE_FAILED));
}

void CCaptureEndDlg::ShowMessage(const std::string& text) {
    // The first false turns markup off, so a "<" or "&" in the text is shown as it is.
    Gtk::MessageDialog box(*m_pDialog, text, false, Gtk::MESSAGE_OTHER, Gtk::BUTTONS_OK, true);
    box.set_title(RStrings::Get(AFX_IDS_APP_TITLE));
    box.run();
    box.hide();
}
