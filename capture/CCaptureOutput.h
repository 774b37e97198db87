// The capture command's results on the desktop: the picture on the CLIPBOARD selection
// (RClipboard) and the notice dialog CCaptureEndDlg.
#pragma once

#include <gtkmm/dialog.h>

#include <functional>

#include "ICaptureOutput.h"

class RProfileStore;

class CCaptureOutput : public ICaptureOutput {
public:
    // The notice reads "capture_filepath" of profile for its save-as button; profile must
    // outlive this object.
    explicit CCaptureOutput(const RProfileStore& profile);

    bool PutOnClipboard(cairo_surface_t* picture) override;
    // Runs CCaptureEndDlg without a parent, with text as m_strText.
    bool ShowNotice(const std::string& text) override;

    // Called with the notice's window once it is on the screen (for measurements).
    void SetNoticeMappedCallback(std::function<void(Gtk::Dialog&)> callback) { m_noticeMapped = std::move(callback); }

private:
    const RProfileStore& m_profile;
    std::function<void(Gtk::Dialog&)> m_noticeMapped;
};
