/*
 * Sees one download through from the choice of a file to its end, driven by the engine's signals.
 * Start creates a saver that belongs to nobody: the connected handlers carry its pointer, and the
 * "finished" handler deletes it. The destination is asked for in a modal dialog, and declining it
 * cancels the download. A failure is reported later from the main loop, with copies of what the
 * message needs, because the saver is gone by then.
 */
#include "RDownloadSaver.h"

#include <glibmm/main.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/messagedialog.h>

#include "RStrings.h"

namespace {

// "%s" in the table's text replaced by the reason; the reason is never read as a format.
std::string FailureText(const std::string& reason) {
    return RStrings::Insert(RStrings::Get(IDS_DOWNLOAD_FAILED), reason);
}

void ShowFailure(Gtk::Window* parent, const std::string& reason) {
    // Markup is off, so a reason with "<" or "&" in it is shown literally. The button is added by
    // hand to take its label from the string table.
    Gtk::MessageDialog box(FailureText(reason), false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_NONE, true);
    if (parent) box.set_transient_for(*parent);
    box.set_title(RStrings::Get(AFX_IDS_APP_TITLE));
    box.add_button(RStrings::Mnemonic(IDS_OK), Gtk::RESPONSE_OK);
    box.run();
}

}  // namespace

void RDownloadSaver::Start(WebKitDownload* download, Gtk::Window* parent) {
    if (download) new RDownloadSaver(download, parent);
}

std::string RDownloadSaver::OfferedName(const char* suggested) {
    if (!suggested || !*suggested) return "";
    gchar* base = g_path_get_basename(suggested);
    std::string name = base;
    g_free(base);
    // g_path_get_basename turns "a/b.txt" into "b.txt", but it can also return these names, which
    // stand for directories and not for a file.
    if (name == "." || name == ".." || name == G_DIR_SEPARATOR_S) return "";
    return name;
}

RDownloadSaver::RDownloadSaver(WebKitDownload* download, Gtk::Window* parent)
    : m_pDownload(WEBKIT_DOWNLOAD(g_object_ref(download))), m_pParent(parent) {
    g_signal_connect(m_pDownload, "decide-destination", G_CALLBACK(OnDecideDestination), this);
    g_signal_connect(m_pDownload, "failed", G_CALLBACK(OnFailed), this);
    g_signal_connect(m_pDownload, "finished", G_CALLBACK(OnFinished), this);
}

RDownloadSaver::~RDownloadSaver() {
    // The handlers hold a bare pointer to this object, so they must go before it does; the
    // download itself may live on.
    g_signal_handlers_disconnect_by_data(m_pDownload, this);
    g_object_unref(m_pDownload);
}

gboolean RDownloadSaver::OnDecideDestination(WebKitDownload* download, gchar* suggested,
                                             gpointer self) {
    auto* saver = static_cast<RDownloadSaver*>(self);
    Gtk::FileChooserDialog dialog(RStrings::Get(IDS_DOWNLOAD_SAVE_CAPTION),
                                  Gtk::FILE_CHOOSER_ACTION_SAVE);
    if (saver->m_pParent) dialog.set_transient_for(*saver->m_pParent);
    dialog.add_button(RStrings::Mnemonic(IDS_CANCEL), Gtk::RESPONSE_CANCEL);
    dialog.add_button(RStrings::Mnemonic(IDS_OK), Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    dialog.set_do_overwrite_confirmation(true);
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    // A desktop without a configured download folder gives null here, and the home directory is
    // used.
    dialog.set_current_folder(folder ? folder : g_get_home_dir());
    dialog.set_current_name(OfferedName(suggested));
    if (dialog.run() == Gtk::RESPONSE_ACCEPT && !dialog.get_uri().empty()) {
        // The dialog has already asked before replacing a file.
        webkit_download_set_allow_overwrite(download, TRUE);
        webkit_download_set_destination(download, dialog.get_uri().c_str());
    } else {
        webkit_download_cancel(download);
    }
    // TRUE tells the engine that the destination is settled, so its own default choice does not
    // run.
    return TRUE;
}

void RDownloadSaver::OnFailed(WebKitDownload*, GError* error, gpointer self) {
    if (error &&
        g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
        return;
    Gtk::Window* parent = static_cast<RDownloadSaver*>(self)->m_pParent;
    // Copied now, since the error belongs to the signal's emitter and is not ours to keep.
    const std::string reason = error && error->message ? error->message : "";
    // Shown from the main loop, not inside the engine's signal.
    Glib::signal_idle().connect_once([parent, reason] { ShowFailure(parent, reason); });
}

void RDownloadSaver::OnFinished(WebKitDownload*, gpointer self) {
    // The engine emits "finished" after "failed" as well, so this is the one place that deletes
    // the saver; OnFailed must not.
    delete static_cast<RDownloadSaver*>(self);
}
