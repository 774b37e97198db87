/*
 * Builds the dialog anew for each run, so between runs the address and the check state live in the
 * members. The OK button does not close the dialog directly: it goes through OnOK, which sends the
 * closing response only after Validate accepts the text. DoModal then copies the controls back
 * before it drops its pointers to them.
 */
#include "CServerDlg.h"

#include <gtkmm/button.h>
#include <gtkmm/messagedialog.h>

#include "RProfileKeys.h"
#include "RStrings.h"
#include "RUiDialog.h"

CServerDlg::CServerDlg(Gtk::Window* parent)
    : m_strServer(std::string(RProfileKeys::kDefaultServerHost) + ":80"), m_pParent(parent) {}

bool CServerDlg::Validate(const std::string& text) {
    // Counts characters, not bytes: 100 Chinese characters take 300 bytes in UTF-8 and still pass.
    return g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())) <= kMaxChars;
}

int CServerDlg::DoModal() {
    RUiDialog dialog("CServerDlg.ui");
    auto* ok = dialog.Control<Gtk::Button>("IDOK");
    auto* cancel = dialog.Control<Gtk::Button>("IDCANCEL");
    m_pEdit = dialog.Control<Gtk::Entry>("IDC_SERVER_ADDR");
    m_pCheck = dialog.Control<Gtk::CheckButton>("IDC_RECONNECT");
    if (!dialog.Complete()) return IDCANCEL;
    m_pDialog = dialog.Get();

    // Filled before the insert handler is connected, which would otherwise refuse a stored address
    // longer than the limit.
    m_pEdit->set_text(m_strServer);
    m_pCheck->set_active(m_bReconnect);
    // Typing stops at the limit; text that is already longer stays as it is.
    m_pEdit->signal_insert_text().connect(
        [this](const Glib::ustring& text, int*) {
            // An insertion goes in whole or not at all: at 98 characters, pasting 2 works and
            // pasting 3 adds nothing.
            if (m_pEdit->get_text_length() + text.size() > kMaxChars)
                g_signal_stop_emission_by_name(m_pEdit->gobj(), "insert-text");
        },
        false);
    ok->signal_clicked().connect([this] { OnOK(); });
    cancel->signal_clicked().connect([this] { m_pDialog->response(IDCANCEL); });

    const int result = dialog.RunModal(m_pParent, *m_pEdit);
    if (result == IDOK) {
        // The data passed the check in OnOK; read the controls back.
        m_strServer = m_pEdit->get_text();
        m_bReconnect = m_pCheck->get_active();
    }
    m_pDialog = nullptr;
    m_pEdit = nullptr;
    m_pCheck = nullptr;
    return result == IDOK ? IDOK : IDCANCEL;
}

void CServerDlg::OnOK() {
    if (Validate(m_pEdit->get_text())) {
        m_pDialog->response(IDOK);
        return;
    }
    gchar* text =
        g_strdup_printf(RStrings::Get(IDS_PARSE_STRING_SIZE).c_str(), static_cast<int>(kMaxChars));
    Gtk::MessageDialog box(*m_pDialog, text, false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_OK, true);
    g_free(text);
    box.set_title(RStrings::Get(AFX_IDS_APP_TITLE));
    box.run();
    box.hide();
    m_pEdit->grab_focus();
}
