// The main view's rules that need no browser control: captions and the quit handshake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CKSDoc.h"
#include "CKSView.h"
#include "RProfileStore.h"

namespace {

class RecordingHost : public IKSViewHost {
public:
    void SetWindowText(const std::string& text) override { calls.push_back("text:" + text); }
    void SetQuitting(bool quitting) override { calls.push_back(quitting ? "quit:1" : "quit:0"); }
    void PostClose() override { calls.push_back("close"); }
    Gtk::Window* GetMainWindow() override { return nullptr; }
    std::vector<std::string> calls;
};

class TitleView : public CKSView {
public:
    using CKSView::CKSView;
    using CKSView::OnTitleChange;
};

struct CKSViewTitle : ::testing::Test {
    RecordingHost host;
    RProfileStore profile{"/nonexistent/profile.ini"};
    CKSDoc doc;
};

TEST_F(CKSViewTitle, EveryTitleBecomesTheCaption) {
    TitleView view(host, profile, doc);
    for (const char* title : {"Kesa", "", "ABOUT:____KS_EXIT", "about:____ks_exit ", "about:blank"})
        view.OnTitleChange(title);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"text:Kesa", "text:", "text:ABOUT:____KS_EXIT",
                                        "text:about:____ks_exit ", "text:about:blank"}));
}

TEST_F(CKSViewTitle, ExitTitleShowsAppTitleSetsQuitFlagPostsCloseOnce) {
    TitleView view(host, profile, doc);
    // No document on the home origin: the exit address is an ordinary caption.
    view.OnTitleChange("about:____ks_exit");
    // After the quit command it ends the program, once.
    view.OnUpdate(nullptr, HINT_EXIT);
    view.OnTitleChange("about:____ks_exit");
    view.OnTitleChange("a title set while the window closes");
    view.OnTitleChange("about:____ks_exit");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"text:about:____ks_exit", "text:Kesa网络信使",
                                                    "quit:1", "close"}));
}

}  // namespace
