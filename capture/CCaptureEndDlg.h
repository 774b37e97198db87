// The capture notice (dialog 11010, "屏幕截图"): where the picture went, "以后不再提示",
// "将截图另存为..." and "关闭".
//
// The caller sets m_strText and m_bCanSaveAs before DoModal (or from the before-show callback)
// and reads m_bNoMorePrompt after it. The box's state
// reaches m_bNoMorePrompt only when the dialog is closed with "关闭"; closed by Esc or the close
// box, the member keeps the value it had before DoModal. The text is shown read-only, "\r\n" as
// a line break.
#pragma once

#include <gtkmm/dialog.h>

#include <functional>
#include <string>

class RProfileStore;

class CCaptureEndDlg {
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    // parent may be null: the dialog then belongs to no window. "将截图另存为..." copies the file
    // that "capture_filepath" of profile names when it is clicked; profile must outlive the
    // dialog.
    CCaptureEndDlg(Gtk::Window* parent, const RProfileStore& profile);
    CCaptureEndDlg(const CCaptureEndDlg&) = delete;
    CCaptureEndDlg& operator=(const CCaptureEndDlg&) = delete;

    // IDOK when closed with "关闭", IDCANCEL otherwise.
    int DoModal();

    // Click handler of "将截图另存为...": asks for a file name with the standard save dialog
    // ("*.jpg" filter, "jpg" added to a name without extension, confirmation before replacing a
    // file, starting in the capture file's folder) and copies the capture file there, reporting
    // the outcome in a message box. The notice stays open.
    void OnSaveAs();

    // Called once from DoModal after the dialog has been built and before its controls are
    // filled from the members and it is shown, so that the members can be set late.
    void SetBeforeShowCallback(std::function<void(CCaptureEndDlg&)> callback) {
        m_beforeShow = std::move(callback);
    }

    // Called with the dialog's window each time it is mapped, before it handles any input.
    void SetMappedCallback(std::function<void(Gtk::Dialog&)> callback) {
        m_mapped = std::move(callback);
    }

    std::string m_strText;
    bool m_bNoMorePrompt = false;
    // "将截图另存为..." is available only when true.
    bool m_bCanSaveAs = true;

private:
    void ShowMessage(const std::string& text);

    Gtk::Window* m_pParent;
    const RProfileStore& m_profile;
    Gtk::Dialog* m_pDialog = nullptr;
    std::function<void(Gtk::Dialog&)> m_mapped;
    std::function<void(CCaptureEndDlg&)> m_beforeShow;
};
