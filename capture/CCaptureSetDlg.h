// The capture settings dialog (dialog 11009, "屏幕截图设置"): the capture file's path (read
// only) with "浏览..." beside it, "生成截图文件" (always ticked, disabled), "复制图片到剪贴板" and
// "截屏完成后给出提示". "浏览..." chooses another path in a save dialog ("*.jpg", starting in
// the current file's folder), which the box then shows.
//
// The members are put into the controls when the dialog opens and read back only when it is
// closed with OK; closed any other way, they keep the values they had before DoModal.
#pragma once

#include <gtkmm/builder.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>

#include <string>

class CCaptureSetDlg {
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    // parent may be null: the dialog then belongs to no window.
    explicit CCaptureSetDlg(Gtk::Window* parent);
    CCaptureSetDlg(const CCaptureSetDlg&) = delete;
    CCaptureSetDlg& operator=(const CCaptureSetDlg&) = delete;

    // IDOK when closed with OK, IDCANCEL otherwise (Cancel, Esc, the close box, a missing
    // dialog resource).
    int DoModal();

    std::string m_strFilePath;
    bool m_bToClipboard = false;
    bool m_bToFile = true;
    bool m_bEndNotify = false;

private:
    // Click handler of "浏览...": puts the path chosen over dialog into the path box.
    static void OnBrowse(Gtk::Dialog& dialog, Gtk::Entry& path);

    Gtk::Window* m_pParent;
};
