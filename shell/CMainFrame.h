// The application's main window: the frame around the main view, with the main menu and the
// status bar. Closing it does not end the program; only the quit handshake through the view does
// (the view sets the quit flag and posts the close request).
#pragma once

#include <gtkmm/applicationwindow.h>
#include <gtkmm/box.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>
#include <gtkmm/menubar.h>
#include <gtkmm/statusbar.h>

#include <functional>
#include <memory>

#include "IKSViewHost.h"
#include "RDelegateTarget.h"
#include "RStringId.h"

class CKSDoc;
class CKSView;
class RProfileStore;

class CMainFrame : public Gtk::ApplicationWindow, public IKSViewHost {
public:
    CMainFrame(RProfileStore& profile, CKSDoc& doc);
    ~CMainFrame() override;

    // Window style: maximised, with caption, borders, system menu and the minimise and maximise
    // boxes (the counterpart of WS_OVERLAPPEDWINDOW | WS_MAXIMIZE).
    bool PreCreateWindow();
    // Builds the menu, the status bar with its four panes and the view; false when the frame
    // cannot be made.
    bool OnCreate();
    // The view's first update, once the frame exists.
    void InitialUpdateFrame();

    // Sets the caption to the application title, whatever the page's title.
    void OnUpdateFrameTitle();

    // Commands of the menus; commands the frame does not handle go to the view or to the
    // application's command handler.
    void OnCommand(int command);
    void SetAppCommandHandler(std::function<void(int)> handler) { m_appCommand = std::move(handler); }

    // IKSViewHost
    void SetWindowText(const std::string& text) override;
    void SetQuitting(bool quitting) override;
    void PostClose() override;
    Gtk::Window* GetMainWindow() override { return this; }

    bool IsQuitting() const { return m_bQuitting; }
    const RDelegateTarget& DelegateTarget() const { return m_mark; }
    // The main view; null before OnCreate.
    CKSView* GetActiveView() { return m_pView.get(); }

protected:
    bool on_delete_event(GdkEventAny* event) override;

private:
    void OnClose();
    void OnAppQuit();
    void ShowPrompt(RStringId prompt);
    void ShowIdle();
    void UpdateIndicators();

    RDelegateTarget m_mark;
    RProfileStore& m_profile;
    CKSDoc& m_doc;
    Gtk::Box m_layout{Gtk::ORIENTATION_VERTICAL};
    Gtk::MenuBar m_menuBar;
    Gtk::Box m_wndStatusBar{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Statusbar m_messagePane;
    Gtk::Label m_capsPane, m_numPane, m_scrlPane;
    Gtk::Frame m_capsFrame, m_numFrame, m_scrlFrame;
    std::unique_ptr<CKSView> m_pView;
    std::function<void(int)> m_appCommand;
    bool m_bQuitting = false;
    guint m_promptContext = 0;
};
