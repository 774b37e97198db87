#include "CCaptureOutput.h"

#include "CCaptureEndDlg.h"
#include "RClipboard.h"

CCaptureOutput::CCaptureOutput(Gtk::Window* owner, const RProfileStore& profile)
    : m_pOwner(owner), m_profile(profile) {}

bool CCaptureOutput::PutOnClipboard(cairo_surface_t* picture) {
    return RClipboard::SetImage(picture);
}

bool CCaptureOutput::ShowNotice(const std::string& text, const std::function<void()>& shown) {
    CCaptureEndDlg dlg(m_pOwner, m_profile);
    dlg.m_strText = text;
    bool first = true;
    dlg.SetMappedCallback([this, &shown, &first](Gtk::Dialog& notice) {
        if (!first) return;
        first = false;
        if (shown) shown();
        if (m_noticeMapped) m_noticeMapped(notice);
    });
    dlg.DoModal();  // the result does not matter, only the box
    return dlg.m_bNoMorePrompt;
}
