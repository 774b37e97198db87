/*
 * Runs the capture settings as one modal dialog, built anew for each DoModal call. The members
 * fill the controls, the buttons end the run or change the path box, and only an IDOK result
 * copies the controls back. A path picked by browsing therefore stays in the box until OK is
 * pressed.
 */
#include "CCaptureSetDlg.h"

#include <gtkmm/button.h>

#include "CCaptureFileChooser.h"
#include "RStrings.h"
#include "RUiDialog.h"

CCaptureSetDlg::CCaptureSetDlg(Gtk::Window* parent) : m_pParent(parent) {}

int CCaptureSetDlg::DoModal() {
    RUiDialog dialog("CCaptureSetDlg.ui");
    auto* ok = dialog.Control<Gtk::Button>("IDOK");
    auto* cancel = dialog.Control<Gtk::Button>("IDCANCEL");
    auto* path = dialog.Control<Gtk::Entry>("IDC_CAPTURE_FILE");
    auto* browse = dialog.Control<Gtk::Button>("IDC_CAPTURE_BROWSE");
    auto* toFile = dialog.Control<Gtk::CheckButton>("IDC_TO_FILE");
    auto* toClipboard = dialog.Control<Gtk::CheckButton>("IDC_TO_CLIPBOARD");
    auto* endNotify = dialog.Control<Gtk::CheckButton>("IDC_END_NOTIFY");
    // The control pointers are first used below this check, which turns a missing dialog resource
    // into IDCANCEL before any member is touched.
    if (!dialog.Complete()) return IDCANCEL;

    path->set_text(m_strFilePath);
    toFile->set_active(m_bToFile);
    toClipboard->set_active(m_bToClipboard);
    endNotify->set_active(m_bEndNotify);
    ok->signal_clicked().connect([&dialog] { dialog->response(IDOK); });
    cancel->signal_clicked().connect([&dialog] { dialog->response(IDCANCEL); });
    browse->signal_clicked().connect([&dialog, path] { OnBrowse(*dialog.Get(), *path); });

    const int result = dialog.RunModal(m_pParent, *ok);
    if (result == IDOK) {
        m_strFilePath = path->get_text();
        m_bToFile = toFile->get_active();
        m_bToClipboard = toClipboard->get_active();
        m_bEndNotify = endNotify->get_active();
    }
    // GTK's own response codes are negative, so whatever is not IDOK is folded into IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}

void CCaptureSetDlg::OnBrowse(Gtk::Dialog& dialog, Gtk::Entry& path) {
    CCaptureFileChooser::Options options;
    // The file is only written by the next capture: nothing to confirm yet.
    options.bConfirmOverwrite = false;
    options.bSuggestName = true;
    const std::string chosen = CCaptureFileChooser::Ask(
        dialog, RStrings::Get(IDS_CAPTURE_BROWSE_TITLE), path.get_text(), options);
    // An empty answer leaves the box as it was.
    if (!chosen.empty()) path.set_text(chosen);
}
