#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CTrayBinding.h"
#include "RTrayIcon.h"

namespace {

GdkPixbuf* Icon(int n) { return reinterpret_cast<GdkPixbuf*>(static_cast<uintptr_t>(0x1000 * n)); }

// Records what the icon asks of the desktop; timers fire only when the test says so.
struct FakeShell : ITrayShell {
    void NotifyIcon(Command c, const RNotifyIconData& d) override {
        calls.push_back((c == NIM_ADD      ? "add "
                         : c == NIM_MODIFY ? "modify "
                                           : "delete ") +
                        std::to_string(reinterpret_cast<uintptr_t>(d.hIcon) / 0x1000));
    }
    void SetTimer(int id, unsigned ms) override {
        timers[id] = ms;
        ++started[id];
    }
    void KillTimer(int id) override { timers.erase(id); }
    unsigned GetDoubleClickTime() override { return 401; }

    std::vector<std::string> calls;
    std::map<int, unsigned> timers;
    std::map<int, int> started;
};

struct Recorder {
    Recorder() { mark.Bind(this); }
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
    EXPECT_EQ((std::vector<std::string>{"add 1"}), shell.calls);
    EXPECT_TRUE(tray.IsShown());
    EXPECT_EQ(1999u, tray.Data().uID);
    EXPECT_EQ(0x040Au, tray.Data().uCallbackMessage);
    EXPECT_EQ("Kesa Messenger", tray.Data().szTip);
    tray.Show(true);  // already shown: nothing
    tray.Show(false);
    tray.Show(false);
    tray.Show(true);
    EXPECT_EQ((std::vector<std::string>{"add 1", "delete 1", "add 1"}), shell.calls);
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
    EXPECT_EQ(300u, shell.timers.at(RTrayIcon::TIMER_BLINK));
    tray.OnTimer(RTrayIcon::TIMER_BLINK);
    EXPECT_EQ(Icon(1), tray.CurrentIcon());
    tray.StartBlink();  // running: not restarted, same phase
    EXPECT_EQ(1, shell.started[RTrayIcon::TIMER_BLINK]);
    EXPECT_EQ(Icon(1), tray.CurrentIcon());
    tray.OnTimer(RTrayIcon::TIMER_BLINK);
    EXPECT_EQ(Icon(2), tray.CurrentIcon());
    EXPECT_EQ(3u, changes.log.size());
    // Hiding a blinking icon stops the animation first and leaves it hidden.
    tray.Show(false);
    EXPECT_FALSE(tray.IsBlinking());
    EXPECT_FALSE(tray.IsShown());
    EXPECT_EQ(0u, shell.timers.count(RTrayIcon::TIMER_BLINK));
    EXPECT_EQ("delete 1", shell.calls.back());
}

TEST(RTrayIcon, StopBlinkWhileStillShowsTheBaseIconAndAddsItIfHidden) {
    FakeShell shell;
    RTrayIcon tray("t", Icon(1), shell);
    Recorder changes;
    tray.IconChanged.Subscribe(&changes, &Recorder::Note);
    tray.Show(false);
    tray.StopBlink();
    EXPECT_TRUE(tray.IsShown());
    EXPECT_EQ("add 1", shell.calls.back());
    EXPECT_EQ(1u, changes.log.size());
    // A single icon in the list: every step shows that icon.
    GdkPixbuf* one[] = {Icon(3)};
    tray.SetIcons(one, 1);
    tray.StartBlink();
    tray.OnTimer(RTrayIcon::TIMER_BLINK);
    EXPECT_EQ(Icon(3), tray.CurrentIcon());
}

TEST(RTrayIcon, ClickDecision) {
    // Mouse messages in order (0: the click timer expires, if it runs) and the events that
    // subscribers see: D/U left down/up, K left double click, C click, d/r/k the right button.
    const struct {
        const char* what;
        std::vector<unsigned> input;
        const char* events;
    } cases[] = {
        {"single click", {0x201, 0x202, 0}, "DUC"},
        {"fast double click", {0x201, 0x202, 0x203, 0x202, 0}, "DUKU"},
        {"GTK's order, a press before the double click",
         {0x201, 0x202, 0x201, 0x203, 0x202, 0},
         "DUDKU"},
        {"slow double click", {0x201, 0x202, 0, 0x203, 0x202}, "DUCKU"},
        {"a third press restarts the decision",
         {0x201, 0x202, 0x203, 0x202, 0x201, 0x202, 0},
         "DUKUDUC"},
        {"right button", {0x204, 0x205, 0x206}, "drk"},
        {"pointer moves and the middle button fire nothing", {0x200, 0x207, 0x208, 0x209, 0}, ""},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        RTrayIcon tray("t", Icon(1), shell);
        std::string seen;
        Recorder recorders[7];
        REvent* events[] = {&tray.LButtonDown, &tray.LButtonUp, &tray.LButtonDblClk, &tray.Click,
                            &tray.RButtonDown, &tray.RButtonUp, &tray.RButtonDblClk};
        for (int i = 0; i < 7; ++i) {
            recorders[i].tag = "DUKCdrk"[i];
            recorders[i].shared = &seen;
            events[i]->Subscribe(&recorders[i], &Recorder::Note);
        }
        for (unsigned in : c.input) {
            if (in != 0) {
                EXPECT_EQ(0, tray.OnTrayNotify(1999, in));
            } else if (shell.timers.count(RTrayIcon::TIMER_CLICK)) {
                tray.OnTimer(RTrayIcon::TIMER_CLICK);
            }
        }
        EXPECT_EQ(c.events, seen) << c.what;
        EXPECT_EQ(0u, shell.timers.count(RTrayIcon::TIMER_CLICK)) << c.what << ": one-shot";
    }
}

TEST(RTrayIcon, ClickTimerIsHalfTheDoubleClickTime) {
    FakeShell shell;
    RTrayIcon tray("t", Icon(1), shell);
    tray.OnTrayNotify(0, 0x201);
    EXPECT_EQ(200u, shell.timers.at(RTrayIcon::TIMER_CLICK));  // 401 / 2, rounded down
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
    EXPECT_EQ("delete 1", shell.calls.back());  // whatever the state
    EXPECT_TRUE(rec.log.empty());
}

// The frame's wiring: which tray events reach which of its posting handlers.
struct FakeFrame {
    FakeFrame() { mark.Bind(this); }
    const RDelegateTarget& DelegateTarget() const { return mark; }
    void PostTrayMenu() { log += "M"; }
    void PostTrayOpen() { log += "O"; }
    RDelegateTarget mark;
    std::string log;
};

TEST(CTrayBinding, ClickAndRightReleaseOpenTheMenuDoubleClickOpensTheWindow) {
    FakeShell shell;
    RTrayIcon tray("t", Icon(1), shell);
    FakeFrame frame;
    CTrayBinding<FakeFrame>::Hook(tray, &frame);
    tray.Click.Fire();
    tray.RButtonUp.Fire();
    tray.LButtonDblClk.Fire();
    tray.LButtonDown.Fire();
    tray.RButtonDown.Fire();
    EXPECT_EQ("MMO", frame.log);
    CTrayBinding<FakeFrame>::Unhook(tray, &frame);
    for (REvent* e : {&tray.Click, &tray.RButtonUp, &tray.LButtonDblClk}) {
        e->Fire();
        EXPECT_EQ(0u, e->Count());
    }
    EXPECT_EQ("MMO", frame.log);
}

}  // namespace
