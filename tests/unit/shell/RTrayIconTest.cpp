#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CTrayBinding.h"
#include "RTrayIcon.h"

namespace {

GdkPixbuf* Icon(int n) { return reinterpret_cast<GdkPixbuf*>(static_cast<uintptr_t>(0x1000 * n)); }

using Timer = ITrayShell::Timer;

// Records what the icon asks of the desktop; timers fire only when the test says so.
struct FakeShell : ITrayShell {
    void ShowIcon(GdkPixbuf* icon, const std::string& t) override {
        calls.push_back("show " + std::to_string(reinterpret_cast<uintptr_t>(icon) / 0x1000));
        tip = t;
    }
    void HideIcon() override { calls.push_back("hide"); }
    void SetTimer(Timer id, unsigned ms) override {
        timers[id] = ms;
        ++started[id];
    }
    void KillTimer(Timer id) override { timers.erase(id); }
    unsigned GetDoubleClickTime() override { return 401; }
    // Lets timer expire once, if it runs.
    void Expire(Timer id) {
        if (timers.count(id)) signal_timer().emit(id);
    }

    std::vector<std::string> calls;
    std::string tip;
    std::map<Timer, unsigned> timers;
    std::map<Timer, int> started;
};

struct Recorder {
    const RDelegateTarget& DelegateTarget() const { return mark; }
    void Note() {
        log += tag;
        if (shared) *shared += tag;
    }
    RDelegateTarget mark;
    std::string log;
    std::string* shared = nullptr;
    char tag = '?';
};

TEST(RTrayIcon, ShowsAtOnceHidesAndShowsAgainWithTheBaseIcon) {
    FakeShell shell;
    RTrayIcon tray("Kesa Messenger", Icon(1), shell);
    EXPECT_EQ((std::vector<std::string>{"show 1"}), shell.calls);
    EXPECT_TRUE(tray.IsShown());
    EXPECT_EQ("Kesa Messenger", shell.tip);
    tray.Show(true);  // already shown: nothing
    tray.Show(false);
    tray.Show(false);
    tray.Show(true);
    EXPECT_EQ((std::vector<std::string>{"show 1", "hide", "show 1"}), shell.calls);
}

TEST(RTrayIcon, BlinkWalksTheListEvery300msStartingWithEntryOne) {
    FakeShell shell;
    RTrayIcon tray("t", Icon(1), shell);
    Recorder changes;
    tray.IconChanged.Subscribe(&changes, &Recorder::Note);
    GdkPixbuf* icons[] = {Icon(1), Icon(2)};
    tray.SetIcons(icons, 2);
    tray.StartBlink();
    EXPECT_EQ(Icon(2), tray.CurrentIcon());  // the blank one at once
    EXPECT_EQ(300u, shell.timers.at(Timer::Blink));
    shell.Expire(Timer::Blink);
    EXPECT_EQ(Icon(1), tray.CurrentIcon());
    tray.StartBlink();  // running: not restarted, same phase
    EXPECT_EQ(1, shell.started[Timer::Blink]);
    EXPECT_EQ(Icon(1), tray.CurrentIcon());
    shell.Expire(Timer::Blink);
    EXPECT_EQ(Icon(2), tray.CurrentIcon());
    EXPECT_EQ(3u, changes.log.size());
    // Hiding a blinking icon stops the animation first and leaves it hidden.
    tray.Show(false);
    EXPECT_FALSE(tray.IsBlinking());
    EXPECT_FALSE(tray.IsShown());
    EXPECT_EQ(0u, shell.timers.count(Timer::Blink));
    EXPECT_EQ("hide", shell.calls.back());
}

TEST(RTrayIcon, StopBlinkWhileStillShowsTheBaseIconAndAddsItIfHidden) {
    FakeShell shell;
    RTrayIcon tray("t", Icon(1), shell);
    Recorder changes;
    tray.IconChanged.Subscribe(&changes, &Recorder::Note);
    tray.Show(false);
    tray.StopBlink();
    EXPECT_TRUE(tray.IsShown());
    EXPECT_EQ("show 1", shell.calls.back());
    EXPECT_EQ(1u, changes.log.size());
    // A single icon in the list: every step shows that icon.
    GdkPixbuf* one[] = {Icon(3)};
    tray.SetIcons(one, 1);
    tray.StartBlink();
    shell.Expire(Timer::Blink);
    EXPECT_EQ(Icon(3), tray.CurrentIcon());
}

TEST(RTrayIcon, ClickDecision) {
    // Button reports in order, as "p1" (press of button 1), "2p1" (the double click's press),
    // "r1" (release), "t" (the click timer expires, if it runs), and the events that subscribers
    // see: D/U left down/up, K left double click, C click, d/r/k the right button, A activation,
    // M a menu request.
    const struct {
        const char* what;
        std::vector<std::string> input;
        const char* events;
    } cases[] = {
        {"single click", {"p1", "r1", "t"}, "DUC"},
        {"fast double click", {"p1", "r1", "2p1", "r1", "t"}, "DUKU"},
        {"GTK's order, a press before the double click",
         {"p1", "r1", "p1", "2p1", "r1", "t"},
         "DUDKU"},
        {"slow double click", {"p1", "r1", "t", "2p1", "r1"}, "DUCKU"},
        {"a third press restarts the decision",
         {"p1", "r1", "2p1", "r1", "p1", "r1", "t"},
         "DUKUDUC"},
        {"right button", {"p3", "r3", "2p3"}, "drk"},
        {"the middle button and others fire nothing", {"p2", "r2", "2p2", "p8", "r8", "t"}, ""},
        {"a StatusNotifier host's activation and menu request", {"activate", "menu"}, "AM"},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        RTrayIcon tray("t", Icon(1), shell);
        std::string seen;
        Recorder recorders[9];
        REvent* events[] = {&tray.LButtonDown,   &tray.LButtonUp,   &tray.LButtonDblClk,
                            &tray.Click,         &tray.RButtonDown, &tray.RButtonUp,
                            &tray.RButtonDblClk, &tray.Activate,    &tray.ContextMenu};
        for (int i = 0; i < 9; ++i) {
            recorders[i].tag = "DUKCdrkAM"[i];
            recorders[i].shared = &seen;
            events[i]->Subscribe(&recorders[i], &Recorder::Note);
        }
        for (const std::string& in : c.input) {
            if (in == "t") {
                shell.Expire(Timer::Click);
            } else if (in == "activate") {
                shell.signal_activate().emit();
            } else if (in == "menu") {
                shell.signal_context_menu().emit();
            } else {
                const bool dbl = in[0] == '2';
                const GdkEventType type = dbl            ? GDK_2BUTTON_PRESS
                                          : in[0] == 'p' ? GDK_BUTTON_PRESS
                                                         : GDK_BUTTON_RELEASE;
                shell.signal_button().emit(type, static_cast<unsigned>(in.back() - '0'));
            }
        }
        EXPECT_EQ(c.events, seen) << c.what;
        EXPECT_EQ(0u, shell.timers.count(Timer::Click)) << c.what << ": one-shot";
    }
}

TEST(RTrayIcon, ClickTimerIsHalfTheDoubleClickTime) {
    FakeShell shell;
    RTrayIcon tray("t", Icon(1), shell);
    shell.signal_button().emit(GDK_BUTTON_PRESS, 1);
    EXPECT_EQ(200u, shell.timers.at(Timer::Click));  // 401 / 2, rounded down
}

TEST(RTrayIcon, TipIsCutAt62BytesOnACharacterBoundary) {
    const struct {
        std::string in;
        size_t wantBytes;
    } cases[] = {
        {"Kesa Messenger", 14},
        {std::string(62, 'a'), 62},
        {std::string(63, 'a'), 62},
        {std::string(61, 'a') + "信", 61},  // the 3-byte character would end at 64
        {std::string(60, 'a') + "信" + "x", 60},
        {std::string(59, 'a') + "信" + "xyz", 62},  // ends exactly at 62
        {std::string(20, '\xC2'), 20},              // broken input is not made longer
    };
    for (const auto& c : cases) {
        const std::string out = RTrayIcon::CutTip(c.in);
        EXPECT_EQ(c.wantBytes, out.size()) << c.in;
        EXPECT_EQ(c.in.substr(0, out.size()), out);
    }
}

TEST(RTrayIcon, DestructionRemovesTheIconWithoutCallingAnyone) {
    FakeShell shell;
    Recorder rec;
    {
        RTrayIcon tray("t", Icon(1), shell);
        tray.IconChanged.Subscribe(&rec, &Recorder::Note);
        tray.Click.Subscribe(&rec, &Recorder::Note);
        tray.Show(false);
    }
    EXPECT_EQ("hide", shell.calls.back());  // whatever the state
    EXPECT_TRUE(rec.log.empty());
}

// The frame's wiring: which tray events reach which of its posting handlers.
struct FakeFrame {
    const RDelegateTarget& DelegateTarget() const { return mark; }
    void PostTrayMenu() { log += "M"; }
    void PostTrayOpen() { log += "O"; }
    RDelegateTarget mark;
    std::string log;
};

TEST(CTrayBinding, MenuAndOpenFromBothKindsOfTray) {
    FakeShell shell;
    RTrayIcon tray("t", Icon(1), shell);
    FakeFrame frame;
    CTrayBinding<FakeFrame>::Hook(tray, &frame);
    // XEmbed: click and right release open the menu, a double click the window.
    tray.Click.Fire();
    tray.RButtonUp.Fire();
    tray.LButtonDblClk.Fire();
    tray.LButtonDown.Fire();
    tray.RButtonDown.Fire();
    // StatusNotifier: activation opens the window, a ContextMenu request the menu.
    tray.Activate.Fire();
    tray.ContextMenu.Fire();
    EXPECT_EQ("MMOOM", frame.log);
    CTrayBinding<FakeFrame>::Unhook(tray, &frame);
    for (REvent* e :
         {&tray.Click, &tray.RButtonUp, &tray.LButtonDblClk, &tray.Activate, &tray.ContextMenu}) {
        e->Fire();
        EXPECT_EQ(0u, e->Count());
    }
    EXPECT_EQ("MMOOM", frame.log);
}

TEST(CTrayBinding, AFrameDestroyedWhileSubscribedIsNeverCalled) {
    FakeShell shell;
    RTrayIcon tray("t", Icon(1), shell);
    auto frame = std::make_unique<FakeFrame>();
    CTrayBinding<FakeFrame>::Hook(tray, frame.get());
    frame.reset();
    shell.signal_activate().emit();
    shell.signal_button().emit(GDK_BUTTON_RELEASE, 3);
    EXPECT_EQ(0u, tray.Activate.Count());
    EXPECT_EQ(0u, tray.RButtonUp.Count());
}

TEST(RTrayIcon, ADestroyedIconHearsNothingFromItsShell) {
    FakeShell shell;
    { RTrayIcon tray("t", Icon(1), shell); }
    // The shell outlives the icon: its reports must not reach the dead icon.
    shell.signal_button().emit(GDK_BUTTON_PRESS, 1);
    shell.signal_activate().emit();
    shell.signal_timer().emit(Timer::Blink);
    EXPECT_EQ(0u, shell.timers.count(Timer::Click));
}

}  // namespace
