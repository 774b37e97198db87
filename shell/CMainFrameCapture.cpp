// The main frame's capture commands: Tools > 屏幕截图 (also from the tray menu) and
// Tools > 屏幕截图设置.
#include <gtkmm/messagedialog.h>

#include "CCaptureCommand.h"
#include "CCaptureDlg.h"
#include "CCaptureOutput.h"
#include "CCaptureSetDlg.h"
#include "CMainFrame.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "RStrings.h"

void CMainFrame::OnScreenCapture() {
    // One capture at a time, notice included: a request from a later start of the program can
    // arrive while the overlay or the notice runs its loop.
    if (m_bCapturing) return;
    struct Busy {
        bool& flag;
        ~Busy() { flag = false; }
    } busy{m_bCapturing = true};
    // The screen is frozen now, as it is, this window included.
    CCaptureDlg dlg;
    if (dlg.NoScreenshotService()) {
        // Said, not left as a command that does nothing: the desktop gave no picture.
        Gtk::MessageDialog box(RStrings::Get(IDS_CAPTURE_NO_SERVICE), false, Gtk::MESSAGE_WARNING,
                               Gtk::BUTTONS_OK, true);
        if (!m_bIconic) box.set_transient_for(*this);
        box.set_title(RStrings::Get(AFX_IDS_APP_TITLE));
        box.run();
        return;
    }
    if (dlg.DoModal() != CCaptureDlg::IDOK) return;
    RRect rect;
    dlg.GetResultRect(&rect);
    // The notice belongs to the main window, as a dialog without a parent of its own does, but
    // to no window while the main window is in the tray.
    CCaptureOutput output(m_bIconic ? nullptr : this, m_profile);
    CCaptureCommand command(m_profile, output);
    command.Deliver(dlg.GetSnapshotDC(), rect);
}

void CMainFrame::OnCaptureSettings() {
    using namespace RProfileKeys;
    CCaptureSetDlg dlg(this);  // the main window owns a dialog without a parent of its own
    dlg.m_strFilePath =
        m_profile.GetProfileString(kSection, kCaptureFilePath, DefaultCaptureFilePath());
    dlg.m_bToClipboard =
        m_profile.GetProfileInt(kSection, kCaptureToClipboard, kDefaultCaptureToClipboard) != 0;
    dlg.m_bEndNotify =
        m_profile.GetProfileInt(kSection, kCaptureEndNotify, kDefaultCaptureEndNotify) != 0;
    // "capture_to_file" is neither shown nor stored here: its box always shows ticked.
    if (dlg.DoModal() != CCaptureSetDlg::IDOK) return;
    m_profile.WriteProfileString(kSection, kCaptureFilePath, dlg.m_strFilePath);
    m_profile.WriteProfileInt(kSection, kCaptureToClipboard, dlg.m_bToClipboard ? 1 : 0);
    m_profile.WriteProfileInt(kSection, kCaptureEndNotify, dlg.m_bEndNotify ? 1 : 0);
}
