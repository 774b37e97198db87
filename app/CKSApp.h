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

class CKSDoc;
class CMainFrame;
class RProfileStore;

class CKSApp : public Gtk::Application {
public:
    enum class CommandLine { Run, Help, Version, Error };

    static Glib::RefPtr<CKSApp> create();
    ~CKSApp() override;

    // Reads the program's options: none for a normal start, --help, --version; anything else is
    // an error, with the text to print in message.
    static CommandLine ParseCommandLine(int argc, char** argv, std::string* message);

    // Connects to the display before anything else; false, with a message, when there is none.
    static bool OpenDisplay();

    // Runs the whole life of the program and returns its exit status.
    int Run(const char* argv0);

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
    bool m_bInitFailed = false;
    bool m_bExited = false;
};
