// The save-file dialog of the capture tool, for "将截图另存为..." and for "浏览..." in the capture
// settings: "*.jpg" filter, "jpg" added to a name typed without an extension.
#pragma once

#include <gtkmm/window.h>

#include <string>

class CCaptureFileChooser {
public:
    // How the dialog treats a name that is already taken and what it starts with.
    struct Options {
        // Ask before an existing file is chosen (also when the name became an existing file's
        // by the added extension).
        bool bConfirmOverwrite = true;
        // Offer the file name of the current path as the name to save under.
        bool bSuggestName = false;
    };

    // Runs the dialog modally over parent with title, starting in the folder of current (the
    // working directory's choice of the dialog when that folder does not exist). Returns the
    // chosen full path with the default extension added where needed, or "" when cancelled.
    static std::string Ask(Gtk::Window& parent, const std::string& title,
                           const std::string& current, const Options& options);
};
