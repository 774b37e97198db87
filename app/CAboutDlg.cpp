#include "CAboutDlg.h"

#include <gtkmm/button.h>

#include "RUiBuilder.h"

CAboutDlg::CAboutDlg(Gtk::Window* parent) : m_pParent(parent) {}

int CAboutDlg::DoModal() {
    m_builder = RUiBuilder::Load("CAboutDlg.ui");
    if (!m_builder) return Gtk::RESPONSE_CANCEL;
    m_builder->get_widget("dialog", m_pDialog);
    Gtk::Button* ok = nullptr;
    m_builder->get_widget("IDOK", ok);
    if (!m_pDialog || !ok) return Gtk::RESPONSE_CANCEL;
    ok->signal_clicked().connect([this] { m_pDialog->response(Gtk::RESPONSE_OK); });
    const int result = RUiBuilder::RunModal(*m_pDialog, m_pParent, *ok);
    delete m_pDialog;  // a toplevel from a builder belongs to whoever takes it
    m_pDialog = nullptr;
    return result;
}
