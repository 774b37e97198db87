#include "CCaptureEndDlg.h"

#include <glibmm/miscutils.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/textview.h>

#include "CCaptureSaveAs.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "RStrings.h"
#include "RUiDialog.h"

CCaptureEndDlg::CCaptureEndDlg(Gtk::Window* parent, const RProfileStore& profile)
    : m_pParent(parent), m_profile(profile) {}

int CCaptureEndDlg::DoModal() {
    RUiDialog dialog("CCaptureEndDlg.ui");
    auto* close = dialog.Control<Gtk::Button>("IDOK");
    auto* saveAs = dialog.Control<Gtk::Button>("IDC_SAVE_AS");
    auto* noMorePrompt = dialog.Control<Gtk::CheckButton>("IDC_NO_MORE_PROMPT");
    auto* text = dialog.Control<Gtk::TextView>("IDC_NOTICE_TEXT");
    if (!dialog.Complete()) return IDCANCEL;

    text->get_buffer()->set_text(m_strText);
    noMorePrompt->set_active(m_bNoMorePrompt);
    close->signal_clicked().connect([&dialog] { dialog->response(IDOK); });
    saveAs->signal_clicked().connect([this] { OnSaveAs(); });
    if (m_mapped) {
        dialog->signal_map_event().connect([this, &dialog](GdkEventAny*) {
            m_mapped(*dialog.Get());
            return false;
        });
    }

    m_pDialog = dialog.Get();
    const int result = dialog.RunModal(m_pParent, *close);
    m_pDialog = nullptr;
    if (result == IDOK) m_bNoMorePrompt = noMorePrompt->get_active();
    return result == IDOK ? IDOK : IDCANCEL;
}

std::string CCaptureEndDlg::AskSavePath() {
    Glib::RefPtr<Gtk::FileChooserNative> chooser = Gtk::FileChooserNative::create(
        RStrings::Get(IDS_CAPTURE_SAVE_AS), *m_pDialog, Gtk::FILE_CHOOSER_ACTION_SAVE);
    Glib::RefPtr<Gtk::FileFilter> filter = Gtk::FileFilter::create();
    filter->set_name(RStrings::Get(IDS_CAPTURE_SAVE_FILTER));
    filter->add_pattern(RStrings::Get(IDS_CAPTURE_SAVE_FILTER));
    chooser->add_filter(filter);
    chooser->set_do_overwrite_confirmation(true);
    chooser->set_modal(true);
    for (;;) {
        if (chooser->run() != Gtk::RESPONSE_ACCEPT) return "";
        const std::string chosen = chooser->get_filename();
        if (chosen.empty()) return "";
        const std::string path = CCaptureSaveAs::WithDefaultExtension(chosen);
        // A name completed with the default extension may name an existing file, which the
        // dialog has not asked about: show the completed name again, so that it asks.
        if (path == chosen || !g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return path;
        chooser->set_current_folder(Glib::path_get_dirname(path));
        chooser->set_current_name(Glib::path_get_basename(path));
    }
}

void CCaptureEndDlg::OnSaveAs() {
    if (!m_pDialog) return;
    const std::string target = AskSavePath();
    if (target.empty()) return;
    const std::string source =
        m_profile.GetProfileString(RProfileKeys::kSection, RProfileKeys::kCaptureFilePath,
                                   RProfileKeys::DefaultCaptureFilePath());
    ShowMessage(RStrings::Get(CCaptureSaveAs::Copy(source, target) ? IDS_CAPTURE_SAVED
                                                                   : IDS_CAPTURE_SAVE_FAILED));
}

void CCaptureEndDlg::ShowMessage(const std::string& text) {
    Gtk::MessageDialog box(*m_pDialog, text, false, Gtk::MESSAGE_OTHER, Gtk::BUTTONS_OK, true);
    box.set_title(RStrings::Get(AFX_IDS_APP_TITLE));
    box.run();
    box.hide();
}
