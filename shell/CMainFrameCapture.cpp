// The main frame's capture commands: Tools > 屏幕截图 (also from the tray menu) and
// Tools > 屏幕截图设置.
#include <gdk/gdk.h>
#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/messagedialog.h>

#include <functional>
#include <memory>

#include "CCaptureCommand.h"
#include "CCaptureOutput.h"
#include "CCaptureOverlay.h"
#include "CCaptureSetDlg.h"
#include "CMainFrame.h"
#include "RMessageQueue.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "RStrings.h"

namespace {

// How often the capture looks again for a menu of ours that is still on the screen, how long it
// waits at most for this window's repaint, and how long other programs get to repaint what a
// menu covered of theirs.
constexpr int kMenuPollMs = 10;
constexpr int kRepaintTimeoutMs = 250;
constexpr int kSettleMs = 40;

// True while a menu of this program (the main menu's, the tray's) is mapped.
bool AnyMenuShowing() {
    GList* windows = gtk_window_list_toplevels();
    bool showing = false;
    for (GList* l = windows; l && !showing; l = l->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(l->data));
        showing = child && GTK_IS_MENU(child) && gtk_widget_get_mapped(GTK_WIDGET(l->data));
    }
    g_list_free(windows);
    return showing;
}

// Calls done once, after the next paint of widget's window, or after kRepaintTimeoutMs when no
// paint comes (the window is hidden or covered).
void AfterNextPaint(Gtk::Widget& widget, sigc::trackable& owner, std::function<void()> done) {
    // Held by the pending time-out or idle call, both dropped with owner; whichever comes first
    // finishes it once, and the last holder lets it go, paint handler and clock with it.
    struct Wait {
        std::function<void()> done;
        sigc::trackable* owner = nullptr;
        std::weak_ptr<Wait> self;
        GdkFrameClock* clock = nullptr;  // a reference of ours while set
        gulong handler = 0;
        sigc::connection timeout, idle;
        ~Wait() {
            if (handler) g_signal_handler_disconnect(clock, handler);
            if (clock) g_object_unref(clock);
        }
        static void Finish(const std::shared_ptr<Wait>& wait) {
            if (!wait->done) return;
            auto call = std::move(wait->done);
            wait->done = nullptr;
            wait->timeout.disconnect();
            wait->idle.disconnect();
            call();
        }
        static void OnAfterPaint(Wait* w) {
            // Once only: later frames must not finish it a second time.
            g_signal_handler_disconnect(w->clock, w->handler);
            w->handler = 0;
            auto keep = w->self.lock();
            if (!keep) return;
            w->timeout.disconnect();
            w->idle = Glib::signal_idle().connect(sigc::track_obj(
                [keep] {
                    Finish(keep);
                    return false;
                },
                *w->owner));
        }
    };
    auto wait = std::make_shared<Wait>();
    wait->done = std::move(done);
    wait->owner = &owner;
    wait->self = wait;
    if (widget.get_mapped()) wait->clock = gtk_widget_get_frame_clock(widget.gobj());
    if (wait->clock) {
        g_object_ref(wait->clock);
        wait->handler = g_signal_connect_swapped(wait->clock, "after-paint",
                                                 G_CALLBACK(&Wait::OnAfterPaint), wait.get());
        widget.queue_draw();
    }
    wait->timeout = Glib::signal_timeout().connect(sigc::track_obj(
                                                       [wait] {
                                                           Wait::Finish(wait);
                                                           return false;
                                                       },
                                                       owner),
                                                   wait->clock ? kRepaintTimeoutMs : 0);
}

}  // namespace

void CMainFrame::OnScreenCapture() {
    // One capture at a time, notice included: a request from a later start of the program can
    // arrive while the overlay or the notice runs its loop, or while this one waits for menus.
    if (m_bCapturing) return;
    m_bCapturing = true;
    CaptureWhenClear();
}

void CMainFrame::PostCaptureRequest() {
    RMessageQueue::Post(*this, [this] {
        if (m_bCapturing) return;
        m_bCapturing = true;
        if (AnyMenuShowing())
            CaptureWhenClear();
        else
            CaptureScreen();
    });
}

void CMainFrame::CaptureWhenClear() {
    // Our own menus never end up in the picture: the screen is frozen only once every menu of
    // ours has gone, this window has repainted what they covered and the status bar shows its
    // idle text again.
    ShowIdle();
    if (AnyMenuShowing()) {
        Glib::signal_timeout().connect_once(sigc::track_obj([this] { CaptureWhenClear(); }, *this),
                                            kMenuPollMs);
        return;
    }
    AfterNextPaint(*this, *this, [this] {
        gdk_display_sync(gdk_display_get_default());
        Glib::signal_timeout().connect_once(sigc::track_obj([this] { CaptureScreen(); }, *this),
                                            kSettleMs);
    });
}

void CMainFrame::CaptureScreen() {
    struct Busy {
        bool& flag;
        ~Busy() { flag = false; }
    } busy{m_bCapturing};
    // The screen is frozen now, as it is, this window included.
    CCaptureOverlay dlg;
    if (dlg.NoScreenshotService()) {
        // Said, not left as a command that does nothing: the desktop gave no picture.
        Gtk::MessageDialog box(RStrings::Get(IDS_CAPTURE_NO_SERVICE), false, Gtk::MESSAGE_WARNING,
                               Gtk::BUTTONS_OK, true);
        if (!m_bIconic) box.set_transient_for(*this);
        box.set_title(RStrings::Get(AFX_IDS_APP_TITLE));
        box.run();
        return;
    }
    if (dlg.DoModal() != CCaptureOverlay::IDOK) return;
    RRect rect;
    dlg.GetResultRect(&rect);
    // The notice belongs to the main window, as a dialog without a parent of its own does, but
    // to no window while the main window is in the tray.
    CCaptureOutput output(m_bIconic ? nullptr : this, m_profile);
    CCaptureCommand command(m_profile, output);
    command.Deliver(dlg.GetSnapshotDC(), rect);
}

void CMainFrame::OnCaptureSettings() {
    using namespace RProfileKeys;
    CCaptureSetDlg dlg(this);  // the main window owns a dialog without a parent of its own
    dlg.m_strFilePath =
        m_profile.GetProfileString(kSection, kCaptureFilePath, DefaultCaptureFilePath());
    dlg.m_bToClipboard =
        m_profile.GetProfileInt(kSection, kCaptureToClipboard, kDefaultCaptureToClipboard) != 0;
    dlg.m_bEndNotify =
        m_profile.GetProfileInt(kSection, kCaptureEndNotify, kDefaultCaptureEndNotify) != 0;
    // "capture_to_file" is neither shown nor stored here: its box always shows ticked.
    if (dlg.DoModal() != CCaptureSetDlg::IDOK) return;
    m_profile.WriteProfileString(kSection, kCaptureFilePath, dlg.m_strFilePath);
    m_profile.WriteProfileInt(kSection, kCaptureToClipboard, dlg.m_bToClipboard ? 1 : 0);
    m_profile.WriteProfileInt(kSection, kCaptureEndNotify, dlg.m_bEndNotify ? 1 : 0);
}
