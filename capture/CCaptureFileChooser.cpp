/*
 * Asks for the name to save a picture under and completes it with the default extension. The
 * dialog is run again when that completion turns a free name into a taken one, because its own
 * overwrite question covered just the name as typed.
 */
#include "CCaptureFileChooser.h"

#include <glib.h>
#include <glibmm/miscutils.h>
#include <gtkmm/dialog.h>
#include <gtkmm/filechoosernative.h>

#include "CCaptureSaveAs.h"
#include "RStrings.h"

std::string CCaptureFileChooser::Ask(Gtk::Window& parent, const std::string& title,
                                     const std::string& current, const Options& options) {
    Glib::RefPtr<Gtk::FileChooserNative> chooser =
        Gtk::FileChooserNative::create(title, parent, Gtk::FILE_CHOOSER_ACTION_SAVE);
    Glib::RefPtr<Gtk::FileFilter> filter = Gtk::FileFilter::create();
    filter->set_name(RStrings::Get(IDS_CAPTURE_SAVE_FILTER));
    filter->add_pattern(RStrings::Get(IDS_CAPTURE_SAVE_FILTER));
    chooser->add_filter(filter);
    chooser->set_do_overwrite_confirmation(options.bConfirmOverwrite);
    chooser->set_modal(true);
    if (!current.empty()) {
        const std::string folder = Glib::path_get_dirname(current);
        // A folder that no longer exists is skipped, and the dialog picks its own start.
        if (g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) chooser->set_current_folder(folder);
        if (options.bSuggestName) chooser->set_current_name(Glib::path_get_basename(current));
    }
    for (;;) {
        if (chooser->run() != Gtk::RESPONSE_ACCEPT) return "";
        const std::string chosen = chooser->get_filename();
        if (chosen.empty()) return "";
        // With "shot" typed and "shot.jpg" on disk, path differs from chosen and the loop goes
        // round. Accepting "shot.jpg" then leaves path equal to chosen, and it is returned.
        const std::string path = CCaptureSaveAs::WithDefaultExtension(chosen);
        // A name completed with the default extension may name an existing file, which the
        // dialog has not asked about: show the completed name again, so that it asks.
        if (!options.bConfirmOverwrite || path == chosen ||
            !g_file_test(path.c_str(), G_FILE_TEST_EXISTS))
            return path;
        chooser->set_current_folder(Glib::path_get_dirname(path));
        chooser->set_current_name(Glib::path_get_basename(path));
    }
}
