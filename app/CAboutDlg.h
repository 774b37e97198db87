// The about box (dialog 100): the program's version, its web address and "确定".
#pragma once

#include <gtkmm/window.h>

class CAboutDlg {
public:
    explicit CAboutDlg(Gtk::Window* parent);
    CAboutDlg(const CAboutDlg&) = delete;
    CAboutDlg& operator=(const CAboutDlg&) = delete;

    // Shows the box modally; returns when "确定", Esc or the close box closes it.
    int DoModal();

private:
    Gtk::Window* m_pParent;
};
