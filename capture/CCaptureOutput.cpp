/*
 * Hands the picture to the clipboard and runs the modal notice, whose text and save-as choice come
 * from the caller's compose function through a dialog callback.
 */
#include "CCaptureOutput.h"

#include "CCaptureEndDlg.h"
#include "RClipboard.h"

CCaptureOutput::CCaptureOutput(Gtk::Window* owner, const RProfileStore& profile)
    : m_pOwner(owner), m_profile(profile) {}

bool CCaptureOutput::PutOnClipboard(cairo_surface_t* picture) {
    return RClipboard::SetImage(picture);
}

bool CCaptureOutput::ShowNotice(const std::function<CCaptureNotice()>& compose) {
    CCaptureEndDlg dlg(m_pOwner, m_profile);
    dlg.SetBeforeShowCallback([&compose](CCaptureEndDlg& notice) {
        const CCaptureNotice what = compose();
        notice.m_strText = what.strText;
        notice.m_bCanSaveAs = what.bCanSaveAs;
    });
    // The callbacks refer to this call's own variables, which stay alive while DoModal runs; the
    // flag limits the mapped report to one per notice.
    bool first = true;
    dlg.SetMappedCallback([this, &first](Gtk::Dialog& notice) {
        if (!first) return;
        first = false;
        if (m_noticeMapped) m_noticeMapped(notice);
    });
    dlg.DoModal();  // the result does not matter, only the box
    return dlg.m_bNoMorePrompt;
}
