/*
 * Turns pointer and key events into operations on one rectangle tracker and into requests to the
 * overlay: hint modes, the position box, the finish timer and the end of the dialog. The tracker
 * holds the state that decides what an event means: not shown, shown, being sized or being moved.
 * Confirming takes two steps: OnLButtonDblClk puts the selection in order and arms the timer, and
 * Finish ends the dialog with the rectangle. Attach must come first, as the input handlers do
 * nothing without a view.
 */
#include "CCaptureController.h"

#include <gdk/gdkkeysyms.h>

#include <cstdio>

#include "RStrings.h"

void CCaptureController::Attach(ICaptureView* view, ITrackerWindow* window) {
    dlg = view;
    tracker.SetOwner(window);
    tracker.notifyWnd = window;
}

void CCaptureController::Start() {
    if (dlg) dlg->SetHintMode(1);
    tracker.Reset();
}

// The format must take six ints in this order: left, top, width, height, pointer x, pointer y. The
// rectangle (200, 200)-(600, 500) gives 200, 200, 400, 300.
std::string CCaptureController::FormatPosition(const RRect& r, const RPoint& pointer) {
    const std::string& format = RStrings::Get(IDS_POSITION_FORMAT);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format.c_str(), r.left, r.top, r.right - r.left,
                  r.bottom - r.top, pointer.x, pointer.y);
    return buffer;
}

std::string CCaptureController::FormatPosition() const {
    return FormatPosition(tracker.GetRect(), dlg ? dlg->GetCursorPos() : RPoint{});
}

void CCaptureController::OnMouseMove(const RPoint& p) {
    // Plain hovering ends here, so only a drag changes the rectangle or shows the box.
    if (!dlg || !(tracker.IsSizing() || tracker.IsMoving())) return;
    if (tracker.IsSizing())
        tracker.SizeTo(p.x, p.y);
    else
        tracker.MoveTo(p.x, p.y);
    // The box shows the rectangle as it is now drawn. It appears with the first move of a drag,
    // so that a click, and the second press of a double click, never make it flash.
    dlg->ShowPositionBox(FormatPosition(), p);
}

void CCaptureController::OnLButtonDown(const RPoint& p) {
    if (!dlg) return;
    // Shifts the history by one press before the tracker changes, so a double click can still find
    // the selection from before its first press. A hidden tracker is recorded as a null rectangle.
    beforePress[0] = beforePress[1];
    beforePress[1] = tracker.IsShown() ? tracker.GetRect() : RRect{};
    if (!tracker.IsShown()) {
        dlg->SetHintMode(2);
        tracker.Reset();
        tracker.BeginSize(p.x, p.y);
        return;
    }
    // A press outside an existing selection starts nothing and leaves it in place; a new one can
    // be drawn only after it was cleared.
    switch (tracker.HitTest(p)) {
        case HIT_INSIDE:
            tracker.BeginMove(p.x, p.y);
            break;
        case HIT_HANDLE:
        case HIT_EDGE:
            tracker.BeginSize(p.x, p.y);
            break;
        default:
            break;
    }
}

void CCaptureController::OnLButtonUp(const RPoint&) {
    if (!dlg) return;
    if (tracker.IsSizing()) {
        dlg->SetHintMode(3);
        tracker.EndSize(true);
        dlg->HidePositionBox();
    } else if (tracker.IsMoving()) {
        tracker.EndMove(true);
        dlg->HidePositionBox();
    }
}

void CCaptureController::OnLButtonDblClk(const RPoint&) {
    if (!dlg) return;
    // The press just before this one was the double click's second press: what it started is
    // undone, and the selection is the one the user saw before clicking.
    const RRect before = !beforePress[0].IsNull() ? beforePress[0] : beforePress[1];
    // Example: with selection A shown, the first press records A and the second moves it to
    // beforePress[0], so A returns even if the clicks nudged it. If nothing was selected before,
    // beforePress[0] is null and the rectangle left by the first click is used.
    if (!before.IsNull()) {
        tracker.Restore(before);
        dlg->SetHintMode(3);
    } else if (tracker.IsSizing() || tracker.IsMoving()) {
        // With no earlier selection to go back to, the running drag is ended on the rectangle it
        // has reached.
        tracker.Restore(tracker.GetRect());
    }
    dlg->ArmFinishTimer();
    dlg->HidePositionBox();
}

void CCaptureController::OnRButtonUp(const RPoint&) {
    if (!dlg) return;
    if (tracker.IsShown()) {
        Clear();
    } else {
        dlg->EndDialog(ICaptureView::IDCANCEL, RRect{});
    }
}

// Both callers have checked dlg. The history is wiped too: one more press would shift an old entry
// into beforePress[0], and a double click would bring the cleared selection back.
void CCaptureController::Clear() {
    tracker.Reset();
    beforePress[0] = beforePress[1] = RRect{};
    dlg->HidePositionBox();
    dlg->SetHintMode(1);
}

bool CCaptureController::OnKeyDown(unsigned keyval) {
    // Without a selection no key is taken, which leaves Escape and Enter to the caller.
    if (!dlg || !tracker.IsShown()) return false;
    const RRect r = tracker.GetRect();
    switch (keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
            OnLButtonDblClk(dlg->GetCursorPos());
            return true;
        case GDK_KEY_Escape:
            // A selection is shown here, so Escape clears it and the dialog stays open.
            OnRButtonUp(dlg->GetCursorPos());
            return true;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            // The arrows stop one pixel short of the border: left goes no lower than 1 and, on a
            // screen 1920 wide, right no higher than 1919. The key counts as consumed even when
            // nothing moves.
            if (r.left - 1 > 0) tracker.OffsetBy(-1, 0);
            return true;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            if (r.top - 1 > 0) tracker.OffsetBy(0, -1);
            return true;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            if (r.right + 1 < dlg->ScreenWidth()) tracker.OffsetBy(1, 0);
            return true;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            if (r.bottom + 1 < dlg->ScreenHeight()) tracker.OffsetBy(0, 1);
            return true;
        case GDK_KEY_Delete:
        case GDK_KEY_KP_Delete:
            Clear();
            return true;
        default:
            return false;
    }
}

void CCaptureController::Finish() {
    if (!dlg) return;
    const RPoint p = dlg->GetCursorPos();
    if (tracker.IsShown() && tracker.HitTest(p) != HIT_OUTSIDE) {
        // Copied before the reset below, which empties the tracker.
        const RRect result = tracker.GetRect();
        dlg->EndDialog(ICaptureView::IDOK, result);
        tracker.Reset();
    }
}

const char* CCaptureController::OnSetCursor() const {
    if (!dlg || !tracker.IsShown()) return nullptr;
    const RPoint p = dlg->GetCursorPos();
    switch (tracker.HitTest(p)) {
        case HIT_HANDLE: {
            const int h = tracker.HandleAt(p.x, p.y);
            // A corner point outside every hit rectangle cannot occur; fall back to handle 0.
            return tracker.Cursor(h >= 0 ? h : 0);
        }
        case HIT_EDGE: {
            // An edge borrows the cursor of the handle that SideHandle names for that side; a
            // negative answer leaves the choice to the overlay.
            const int h = RRectTracker::SideHandle(tracker.SideHitTest(p.x, p.y));
            return h >= 0 ? tracker.Cursor(h) : nullptr;
        }
        case HIT_INSIDE:
            return tracker.Cursor(RRectTracker::moveCursor);
        default:
            return nullptr;
    }
}
