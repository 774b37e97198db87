// Two browser views in one window, as the program has them: "main" gets DOCHOSTUIFLAG_THEME
// right after its first navigation starts, "tip" keeps the site's flags at 0. Whenever a view's
// title changes it prints one line about its current document:
//   <view> title=<text> flags=0x<hex> made=<externals made> held=<0|1> uri=<address>
// Once the main view shows its page titled "Other", it navigates to the exit address.
// Usage: htmlview_probe MAIN_URL TIP_HTML (the tip's document is written, as the tip does)
#include <gtkmm/application.h>
#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <memory>
#include <string>

#include "CKSExternal.h"
#include "RHtmlView.h"
#include "RProfileStore.h"
#include "RWebAddress.h"
#include "RWebContext.h"

namespace {

int g_made = 0;

// The bridge's host for objects that are never called.
struct IdleHost : IKSExternalHost {
    void FlashNotify(bool) override {}
    bool IsMainWindowActive() override { return false; }
    void ShowTip(const std::string&, long, long) override {}
};
IdleHost g_host;
RProfileStore g_profile("/nonexistent/profile.ini");

class ProbeView : public RHtmlView {
public:
    explicit ProbeView(const char* name) : m_name(name) {
        SetExternalFactory([] {
            ++g_made;
            return std::make_unique<CKSExternal>(g_host, g_profile);
        });
    }

protected:
    void OnTitleChange(const std::string& text) override {
        const unsigned flags = m_occManager.m_pSite ? m_occManager.m_pSite->m_dwHostFlags : 0;
        std::printf("%s title=%s flags=0x%x made=%d held=%d uri=%s\n", m_name, text.c_str(), flags,
                    g_made, GetExternalObject() ? 1 : 0, GetLocationURL().c_str());
        std::fflush(stdout);
        // The main view leaves its second page for the exit address, once.
        if (std::string(m_name) == "main" && text == "Other" && !m_bLeft) {
            m_bLeft = true;
            Navigate2(RWebAddress::kExitAddress);
        }
    }

private:
    const char* m_name;
    bool m_bLeft = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: htmlview_probe MAIN_URL TIP_HTML\n");
        return 2;
    }
    const std::string mainUrl = argv[1], tipHtml = argv[2];
    int gtkArgc = 1;
    auto app = Gtk::Application::create(gtkArgc, argv, "org.ksclient.htmlviewprobe",
                                        Gio::APPLICATION_NON_UNIQUE);
    if (!RWebContext::Create()) return 1;
    int status = 1;
    {
        Gtk::Window window;
        window.set_title("htmlview_probe");
        window.set_default_size(800, 400);
        Gtk::Box box(Gtk::ORIENTATION_HORIZONTAL, 0);
        window.add(box);
        ProbeView mainView("main"), tipView("tip");
        if (!mainView.Create(nullptr) || !tipView.Create("ignored name")) return 1;
        box.pack_start(mainView.GetWidget(), Gtk::PACK_EXPAND_WIDGET);
        box.pack_start(tipView.GetWidget(), Gtk::PACK_EXPAND_WIDGET);
        std::printf("names %s %s\n", mainView.GetWidget().get_name().c_str(),
                    tipView.GetWidget().get_name().c_str());
        window.show_all();
        mainView.Navigate2(mainUrl);
        mainView.SetHostFlags(DOCHOSTUIFLAG_THEME);
        tipView.LoadHtml(tipHtml, "about:blank");
        status = app->run(window);
    }
    RWebContext::Release();
    return status;
}
