#include "CCaptureController.h"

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

void CCaptureController::UpdateBox(const RPoint& p) {
    dlg->SetPositionText(FormatPosition());
    dlg->PlacePositionBox(p.x, p.y);
}

void CCaptureController::ShowBoxAt(const RPoint& p) {
    UpdateBox(p);
    dlg->ShowPositionBox(true);
}

void CCaptureController::OnMouseMove(const RPoint& p) {
    if (!dlg || !(tracker.IsSizing() || tracker.IsMoving())) return;
    // The text is composed before the tracker follows this move.
    UpdateBox(p);
    if (tracker.IsSizing())
        tracker.SizeTo(p.x, p.y);
    else
        tracker.MoveTo(p.x, p.y);
}

void CCaptureController::OnLButtonDown(const RPoint& p) {
    if (!dlg) return;
    if (!tracker.IsShown()) {
        dlg->SetHintMode(2);
        tracker.Reset();
        tracker.BeginSize(p.x, p.y);
        dlg->CapturePointer();
        ShowBoxAt(p);
        return;
    }
    switch (tracker.HitTest(p)) {
        case HIT_INSIDE:
            tracker.BeginMove(p.x, p.y);
            break;
        case HIT_HANDLE:
        case HIT_EDGE:
            tracker.BeginSize(p.x, p.y);
            break;
        default:
            return;
    }
    dlg->CapturePointer();
    ShowBoxAt(p);
}

void CCaptureController::OnLButtonUp(const RPoint&) {
    if (!dlg) return;
    if (tracker.IsSizing()) {
        dlg->SetHintMode(3);
        tracker.EndSize(true);
        dlg->ReleasePointer();
        dlg->ShowPositionBox(false);
    } else if (tracker.IsMoving()) {
        tracker.EndMove(true);
        dlg->ReleasePointer();
        dlg->ShowPositionBox(false);
    }
}

void CCaptureController::OnLButtonDblClk(const RPoint&) {
    if (!dlg) return;
    dlg->ArmFinishTimer();
    dlg->ShowPositionBox(false);
}

void CCaptureController::OnRButtonUp(const RPoint&) {
    if (!dlg) return;
    if (tracker.IsShown()) {
        tracker.Reset();
        dlg->ShowPositionBox(false);
        dlg->PanelUpdateAt(dlg->GetCursorPos());
    } else {
        dlg->OnCancel();
    }
}

bool CCaptureController::OnKeyDown(int vk) {
    if (!dlg || !tracker.IsShown()) return false;
    const RRect r = tracker.GetRect();
    switch (vk) {
        case VK_RETURN:
            OnLButtonDblClk(dlg->GetCursorPos());
            return true;
        case VK_ESCAPE:
            OnRButtonUp(dlg->GetCursorPos());
            return true;
        case VK_LEFT:
            if (r.left - 1 > 0) tracker.OffsetBy(-1, 0);
            return true;
        case VK_UP:
            if (r.top - 1 > 0) tracker.OffsetBy(0, -1);
            return true;
        case VK_RIGHT:
            if (r.right + 1 < dlg->ScreenWidth()) tracker.OffsetBy(1, 0);
            return true;
        case VK_DOWN:
            if (r.bottom + 1 < dlg->ScreenHeight()) tracker.OffsetBy(0, 1);
            return true;
        case VK_DELETE:
            tracker.Reset();
            dlg->SetHintMode(1);
            dlg->ShowPositionBox(false);
            return true;
        default:
            return false;
    }
}

void CCaptureController::OnTimer(int id) {
    if (id != TIMER_FINISH || !dlg) return;
    dlg->KillFinishTimer();
    Finish();
}

void CCaptureController::Finish() {
    if (!dlg) return;
    const RPoint p = dlg->GetCursorPos();
    if (tracker.IsShown() && tracker.HitTest(p) != HIT_OUTSIDE) {
        const RRect result = tracker.GetRect();
        dlg->EndDialog(ICaptureView::IDOK, result);
        tracker.Reset();
    }
}

int CCaptureController::OnSetCursor() const {
    if (!dlg || !tracker.IsShown()) return 0;
    const RPoint p = dlg->GetCursorPos();
    switch (tracker.HitTest(p)) {
        case HIT_HANDLE: {
            const int h = tracker.HandleAt(p.x, p.y);
            // A corner point outside every hit rectangle cannot occur; fall back to handle 0.
            return tracker.Cursor(h >= 0 ? h : 0);
        }
        case HIT_EDGE: {
            const int h = RRectTracker::SideHandle(tracker.SideHitTest(p.x, p.y));
            return h >= 0 ? tracker.Cursor(h) : 0;
        }
        case HIT_INSIDE:
            return tracker.Cursor(RRectTracker::moveCursor);
        default:
            return 0;
    }
}
