// The server settings dialog (dialog 130): the server address and "重新连接服务器".
//
// The members are loaded into the controls when the dialog opens and read back only when it is
// closed with OK; OK with an address longer than kMaxChars characters shows a message and keeps
// the dialog open. The edit box takes no more typing beyond that limit, but a longer stored
// address is shown in full.
#pragma once

#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>

#include <string>

class CServerDlg {
public:
    enum { IDOK = 1, IDCANCEL = 2, kMaxChars = 100 };

    explicit CServerDlg(Gtk::Window* parent);
    CServerDlg(const CServerDlg&) = delete;
    CServerDlg& operator=(const CServerDlg&) = delete;

    // IDOK when closed with OK after the data passed the check, IDCANCEL otherwise.
    int DoModal();

    // True when text can be confirmed (at most kMaxChars characters).
    static bool Validate(const std::string& text);

    std::string m_strServer;
    bool m_bReconnect = true;

private:
    void OnOK();

    Gtk::Window* m_pParent;
    // The controls while DoModal runs, else null.
    Gtk::Dialog* m_pDialog = nullptr;
    Gtk::Entry* m_pEdit = nullptr;
    Gtk::CheckButton* m_pCheck = nullptr;
};
