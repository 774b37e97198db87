#include "CKSApp.h"

#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <cstdio>

#include "CAboutDlg.h"
#include "CKSDoc.h"
#include "CMainFrame.h"
#include "RCommandIds.h"
#include "RCommandLine.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "RResources.h"
#include "RStrings.h"
#include "RWebContext.h"

// The application id on the bus belongs to the process's RSingleInstance; this object, without
// an id of its own, only keeps the windows and the loop.
CKSApp::CKSApp() : Gtk::Application(Glib::ustring(), Gio::APPLICATION_NON_UNIQUE) {}

CKSApp::~CKSApp() = default;

Glib::RefPtr<CKSApp> CKSApp::create() { return Glib::RefPtr<CKSApp>(new CKSApp()); }

bool CKSApp::OpenDisplay() {
    if (gtk_init_check(nullptr, nullptr)) return true;
    std::fprintf(stderr, "%s\n", RStrings::Get(IDS_NO_DISPLAY).c_str());
    return false;
}

int CKSApp::Run(const char* argv0, const RCommandLine& line) {
    m_bStartHidden = line.hidden || line.capture;
    if (line.capture) {
        // From the loop, once the window is in the tray.
        Glib::signal_idle().connect_once([this] {
            if (m_pFrame) m_pFrame->OnCommand(ID_SCREEN_CAPTURE);
        });
    }
    char* args[] = {const_cast<char*>(argv0), nullptr};
    const int status = run(1, args);
    const int code = ExitInstance();
    if (m_bInitFailed) return 1;
    return status != 0 ? status : code;
}

void CKSApp::on_startup() {
    Gtk::Application::on_startup();
    if (!InitInstance()) {
        m_bInitFailed = true;
        // Whatever was made goes now; the loop then ends at once, and Run() calls ExitInstance.
        m_pFrame.reset();
        m_pDoc.reset();
    }
}

void CKSApp::on_activate() {}

bool CKSApp::InitInstance() {
    RResources::Ensure();
    // 1-2. Control containment and the dialogs' look need nothing here: every browser view
    // brings its own host, and GTK draws the controls.
    // 3. Where the profile lives.
    SetRegistryKey(RProfileKeys::kRegistryKey);
    // 4. The framework's recent-file list is not used by any command of the program.
    // 5. The process-wide web context (the program's counterpart of initialising COM); its
    // result does not stop the start-up.
    RWebContext::Create();
    // 6-7. The single-document template and its first document.
    if (!ProcessShellCommand()) return false;
    // 9. Show the main window, or start with it in the tray.
    if (m_bStartHidden)
        m_pFrame->StartHidden();
    else
        m_pFrame->show();
    return true;
}

void CKSApp::SetRegistryKey(const std::string& key) {
    m_pProfile = std::make_unique<RProfileStore>(
        RProfileStore::DefaultPath(key, RStrings::Get(AFX_IDS_APP_TITLE)));
}

bool CKSApp::ProcessShellCommand() {
    auto provider = Gtk::CssProvider::create();
    gtk_css_provider_load_from_resource(provider->gobj(), RResources::Path("css/ks.css").c_str());
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    m_pDoc = std::make_unique<CKSDoc>();
    m_pFrame = std::make_unique<CMainFrame>(*m_pProfile, *m_pDoc);
    if (!m_pFrame->PreCreateWindow() || !m_pFrame->OnCreate()) return false;
    m_pFrame->SetAppCommandHandler([this](int command) { OnCommand(command); });
    add_window(*m_pFrame);
    if (!m_pDoc->OnNewDocument()) return false;
    m_pFrame->InitialUpdateFrame();
    return true;
}

int CKSApp::OnLaunch(const std::vector<std::string>& args, const std::string& startupId) {
    const RCommandLine line = RCommandLine::Parse(args, false);
    if (line.action != RCommandLine::Action::Run) return 2;  // main() lets no such start through
    if (!m_pFrame) return 1;
    if (!line.capture && !line.hidden) {
        m_pFrame->BringToFront(startupId);
        return 0;
    }
    if (line.capture) m_pFrame->PostCaptureRequest();
    // No window comes up for the launcher's start-up notification: end it here.
    if (!startupId.empty()) gdk_notify_startup_complete_with_id(startupId.c_str());
    return 0;
}

void CKSApp::OnCommand(int command) {
    if (command == ID_APP_ABOUT) OnAppAbout();
}

int CKSApp::ExitInstance() {
    if (m_bExited) return 0;
    m_bExited = true;
    // The views go before the web context they use.
    m_pFrame.reset();
    m_pDoc.reset();
    RWebContext::Release();
    return 0;
}

void CKSApp::OnAppAbout() {
    CAboutDlg dlg(m_pFrame.get());
    dlg.DoModal();
}

std::string CKSApp::GetProfileString(const std::string& section, const std::string& key,
                                     const std::string& def) const {
    return m_pProfile ? m_pProfile->GetProfileString(section, key, def) : def;
}

int CKSApp::GetProfileInt(const std::string& section, const std::string& key, int def) const {
    return m_pProfile ? m_pProfile->GetProfileInt(section, key, def) : def;
}

bool CKSApp::WriteProfileString(const std::string& section, const std::string& key,
                                const std::string& value) {
    return m_pProfile && m_pProfile->WriteProfileString(section, key, value);
}

bool CKSApp::WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return m_pProfile && m_pProfile->WriteProfileInt(section, key, value);
}
