#include "CAboutDlg.h"

#include <gtkmm/button.h>

#include "RUiDialog.h"

CAboutDlg::CAboutDlg(Gtk::Window* parent) : m_pParent(parent) {}

int CAboutDlg::DoModal() {
    RUiDialog dialog("CAboutDlg.ui");
    auto* ok = dialog.Control<Gtk::Button>("IDOK");
    if (!dialog.Complete()) return Gtk::RESPONSE_CANCEL;
    ok->signal_clicked().connect([&dialog] { dialog->response(Gtk::RESPONSE_OK); });
    return dialog.RunModal(m_pParent, *ok);
}
