#include "CCaptureSetDlg.h"

#include <gtkmm/button.h>

#include "RUiDialog.h"

CCaptureSetDlg::CCaptureSetDlg(Gtk::Window* parent) : m_pParent(parent) {}

int CCaptureSetDlg::DoModal() {
    RUiDialog dialog("CCaptureSetDlg.ui");
    auto* ok = dialog.Control<Gtk::Button>("IDOK");
    auto* cancel = dialog.Control<Gtk::Button>("IDCANCEL");
    auto* path = dialog.Control<Gtk::Entry>("IDC_CAPTURE_FILE");
    auto* toFile = dialog.Control<Gtk::CheckButton>("IDC_TO_FILE");
    auto* toClipboard = dialog.Control<Gtk::CheckButton>("IDC_TO_CLIPBOARD");
    auto* endNotify = dialog.Control<Gtk::CheckButton>("IDC_END_NOTIFY");
    if (!dialog.Complete()) return IDCANCEL;

    path->set_text(m_strFilePath);
    toFile->set_active(m_bToFile);
    toClipboard->set_active(m_bToClipboard);
    endNotify->set_active(m_bEndNotify);
    ok->signal_clicked().connect([&dialog] { dialog->response(IDOK); });
    cancel->signal_clicked().connect([&dialog] { dialog->response(IDCANCEL); });

    const int result = dialog.RunModal(m_pParent, *ok);
    if (result == IDOK) {
        m_strFilePath = path->get_text();
        m_bToFile = toFile->get_active();
        m_bToClipboard = toClipboard->get_active();
        m_bEndNotify = endNotify->get_active();
    }
    return result == IDOK ? IDOK : IDCANCEL;
}
