// The application object: start-up, the main loop, exit, the settings store and the about box.
//
// Start-up (InitInstance), in order: control containment and the dialog look (nothing to do on
// GTK), the profile location (the registry key "Local AppWizard-Generated Applications" and the
// application name "Kesa网络信使"), the process-wide web context, the document template
// (CKSDoc, CMainFrame, CKSView), the new document with its frame and view and the view's first
// update, then the main window is shown. Exit (ExitInstance) releases the web context, also
// after a failed start-up.
#pragma once

#include <gtkmm/application.h>

#include <memory>
#include <string>
#include <vector>

class CKSDoc;
class CMainFrame;
class RCommandLine;
class RProfileStore;

class CKSApp : public Gtk::Application {
public:
    static Glib::RefPtr<CKSApp> create();
    ~CKSApp() override;

    // Connects to the display before anything else; false, with a message, when there is none.
    static bool OpenDisplay();

    // Runs the whole life of the program and returns its exit status. The main window is shown,
    // or, with line.hidden or line.capture, goes straight into the tray; with line.capture a
    // screen capture starts once the loop runs.
    int Run(const char* argv0, const RCommandLine& line);

    // A later start of the program with args: --capture starts a screen capture (unless one is
    // running), --hidden alone does nothing, no option brings the main window to the front,
    // out of the tray too (startupId, when not empty, is that start's start-up notification).
    // Returns the later start's exit status.
    int OnLaunch(const std::vector<std::string>& args, const std::string& startupId);

    bool InitInstance();
    int ExitInstance();
    void OnAppAbout();

    // The settings store, section and key as given; see RProfileStore.
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def) const;
    int GetProfileInt(const std::string& section, const std::string& key, int def) const;
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value);
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);

protected:
    CKSApp();
    void on_startup() override;
    void on_activate() override;

private:
    void SetRegistryKey(const std::string& key);
    bool ProcessShellCommand();
    void OnCommand(int command);

    std::unique_ptr<RProfileStore> m_pProfile;
    std::unique_ptr<CKSDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pFrame;
    bool m_bStartHidden = false;
    bool m_bInitFailed = false;
    bool m_bExited = false;
};
