// Carries one download of a browser view to its end: asks where to save it with the standard
// save dialog (caption IDS_DOWNLOAD_SAVE_CAPTION, overwrite confirmation), saves it there, and
// tells the user in a message box when it fails (IDS_DOWNLOAD_FAILED with the reason). A
// download the user cancels in the dialog ends silently.
#pragma once

#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

#include <string>

class RDownloadSaver {
public:
    // Takes charge of download; the saver frees itself when the download has finished or
    // failed. parent (may be nullptr) is the dialogs' parent; it must outlive the download.
    static void Start(WebKitDownload* download, Gtk::Window* parent);

    // The file name offered in the save dialog for the engine's suggestion: its last path
    // element; "" when nothing usable is left.
    static std::string OfferedName(const char* suggested);

    RDownloadSaver(const RDownloadSaver&) = delete;
    RDownloadSaver& operator=(const RDownloadSaver&) = delete;

private:
    RDownloadSaver(WebKitDownload* download, Gtk::Window* parent);
    ~RDownloadSaver();

    static gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer self);
    static void OnFailed(WebKitDownload* download, GError* error, gpointer self);
    static void OnFinished(WebKitDownload* download, gpointer self);

    WebKitDownload* m_pDownload;  // one reference held
    Gtk::Window* m_pParent;
};
