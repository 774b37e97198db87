#include "CCaptureSetDlg.h"

#include <gtkmm/button.h>

#include <memory>

#include "CCaptureFileChooser.h"
#include "RStrings.h"
#include "RUiBuilder.h"

CCaptureSetDlg::CCaptureSetDlg(Gtk::Window* parent) : m_pParent(parent) {}

int CCaptureSetDlg::DoModal() {
    Glib::RefPtr<Gtk::Builder> builder = RUiBuilder::Load("CCaptureSetDlg.ui");
    if (!builder) return IDCANCEL;
    Gtk::Dialog* raw = nullptr;
    Gtk::Button* ok = nullptr;
    Gtk::Button* cancel = nullptr;
    Gtk::Entry* path = nullptr;
    Gtk::Button* browse = nullptr;
    Gtk::CheckButton* toFile = nullptr;
    Gtk::CheckButton* toClipboard = nullptr;
    Gtk::CheckButton* endNotify = nullptr;
    builder->get_widget("dialog", raw);
    std::unique_ptr<Gtk::Dialog> dialog(raw);  // a top-level of the builder: ours to delete
    builder->get_widget("IDOK", ok);
    builder->get_widget("IDCANCEL", cancel);
    builder->get_widget("IDC_CAPTURE_FILE", path);
    builder->get_widget("IDC_CAPTURE_BROWSE", browse);
    builder->get_widget("IDC_TO_FILE", toFile);
    builder->get_widget("IDC_TO_CLIPBOARD", toClipboard);
    builder->get_widget("IDC_END_NOTIFY", endNotify);
    if (!dialog || !ok || !cancel || !path || !browse || !toFile || !toClipboard || !endNotify)
        return IDCANCEL;

    path->set_text(m_strFilePath);
    toFile->set_active(m_bToFile);
    toClipboard->set_active(m_bToClipboard);
    endNotify->set_active(m_bEndNotify);
    ok->signal_clicked().connect([&dialog] { dialog->response(IDOK); });
    cancel->signal_clicked().connect([&dialog] { dialog->response(IDCANCEL); });
    browse->signal_clicked().connect([&dialog, path] { OnBrowse(*dialog, *path); });

    const int result = RUiBuilder::RunModal(*dialog, m_pParent, *ok);
    if (result == IDOK) {
        m_strFilePath = path->get_text();
        m_bToFile = toFile->get_active();
        m_bToClipboard = toClipboard->get_active();
        m_bEndNotify = endNotify->get_active();
    }
    return result == IDOK ? IDOK : IDCANCEL;
}

void CCaptureSetDlg::OnBrowse(Gtk::Dialog& dialog, Gtk::Entry& path) {
    CCaptureFileChooser::Options options;
    // The file is only written by the next capture: nothing to confirm yet.
    options.bConfirmOverwrite = false;
    options.bSuggestName = true;
    const std::string chosen = CCaptureFileChooser::Ask(
        dialog, RStrings::Get(IDS_CAPTURE_BROWSE_TITLE), path.get_text(), options);
    if (!chosen.empty()) path.set_text(chosen);
}
