// The capture command's results on the desktop: the picture on the CLIPBOARD selection
// (RClipboard) and the notice dialog CCaptureEndDlg.
#pragma once

#include <gtkmm/dialog.h>

#include <functional>

#include "ICaptureOutput.h"

class RProfileStore;

class CCaptureOutput : public ICaptureOutput {
public:
    // The notice belongs to owner (none when null) and reads "capture_filepath" of profile for
    // its save-as button; owner and profile must outlive this object.
    CCaptureOutput(Gtk::Window* owner, const RProfileStore& profile);

    bool PutOnClipboard(cairo_surface_t* picture) override;
    // Runs CCaptureEndDlg with the text and the save-as button that compose gives.
    bool ShowNotice(const std::function<CCaptureNotice()>& compose) override;

    // Called with the notice's window once it is on the screen (for measurements).
    void SetNoticeMappedCallback(std::function<void(Gtk::Dialog&)> callback) {
        m_noticeMapped = std::move(callback);
    }

private:
    Gtk::Window* m_pOwner;
    const RProfileStore& m_profile;
    std::function<void(Gtk::Dialog&)> m_noticeMapped;
};
