/*
 * Keeps a selection rectangle with eight handles and turns pointer positions into creating,
 * resizing and moving it. A change restores the background under the old frame first, while rect
 * still describes what is on screen, then alters rect, recentres the handles with Relayout and
 * calls Redraw. shown records whether a frame is drawn; anchor is the fixed corner while sizing
 * but the last pointer position while moving.
 */
#include "RRectTracker.h"

#include <algorithm>

RRectTracker::RRectTracker()
    : cursors{"nwse-resize", "ns-resize",   "nesw-resize", "ew-resize", "nwse-resize",
              "ns-resize",   "nesw-resize", "ew-resize",   "move"} {}

// Handles run clockwise from 0 at the top left to 7 at the left middle; the cursor table,
// AnchorFromActive, SideHandle and SizeTo depend on this numbering. Midpoints are integer halves:
// edges 10 and 15 give 12.
void RRectTracker::Relayout() {
    const int midX = (rect.left + rect.right) / 2;
    const int midY = (rect.top + rect.bottom) / 2;
    handles[0].SetCentre(rect.left, rect.top);
    handles[1].SetCentre(midX, rect.top);
    handles[2].SetCentre(rect.right, rect.top);
    handles[3].SetCentre(rect.right, midY);
    handles[4].SetCentre(rect.right, rect.bottom);
    handles[5].SetCentre(midX, rect.bottom);
    handles[6].SetCentre(rect.left, rect.bottom);
    handles[7].SetCentre(rect.left, midY);
}

int RRectTracker::HandleAt(int x, int y) const {
    for (int i = 0; i < handleCount; ++i) {
        if (handles[i].hit.PtIn(x, y)) return i;
    }
    return -1;
}

bool RRectTracker::Contains(int x, int y) const {
    if (rect.IsNull() || rect.IsEmpty()) return false;
    return rect.PtIn(x, y);
}

// Handles are tested before edges and edges before the inside, since the areas overlap: a point on
// the left or top border also passes Contains.
int RRectTracker::HitTest(int x, int y) const {
    if (HandleAt(x, y) >= 0) return HIT_HANDLE;
    const bool onCorner =
        (x == rect.left || x == rect.right) && (y == rect.top || y == rect.bottom);
    if (onCorner) return HIT_HANDLE;
    if (SideHitTest(x, y) != SIDE_NONE) return HIT_EDGE;
    if (Contains(x, y)) return HIT_INSIDE;
    return HIT_OUTSIDE;
}

int RRectTracker::SideHitTest(int x, int y) const {
    const bool betweenX = rect.left < x && x < rect.right;
    const bool betweenY = rect.top < y && y < rect.bottom;
    if (y == rect.top && betweenX) return SIDE_TOP;
    if (x == rect.right && betweenY) return SIDE_RIGHT;
    if (y == rect.bottom && betweenX) return SIDE_BOTTOM;
    if (x == rect.left && betweenY) return SIDE_LEFT;
    return SIDE_NONE;
}

void RRectTracker::Draw(ITrackerPainter& painter) {
    if (rect.IsNull() || rect.IsEmpty()) return;
    // The far border lines lie on right and bottom themselves, hence the + 1: {10, 10, 20, 15}
    // draws a frame of 11 by 6 pixels.
    const int w = rect.right - rect.left + 1;
    const int h = rect.bottom - rect.top + 1;
    painter.FillRect(rect.left, rect.top, w, 1, colour);
    painter.FillRect(rect.left, rect.bottom, w, 1, colour);
    painter.FillRect(rect.left, rect.top, 1, h, colour);
    painter.FillRect(rect.right, rect.top, 1, h, colour);
    for (const RTrackerHandle& handle : handles) {
        painter.FillRect(handle.x - 2, handle.hit.top, 4, handle.hit.bottom - handle.hit.top + 1,
                         colour);
    }
    shown = true;
}

void RRectTracker::RequestRepaint(const RRect* area) {
    const RRect r = area ? *area : EraseRect();
    if (notifyWnd) notifyWnd->RestoreArea(r);
    shown = false;
}

void RRectTracker::Erase() {
    if (shown) RequestRepaint(nullptr);
}

// Picks the corner that stays put: the one opposite a corner handle, or one end of the side
// opposite an edge handle.
void RRectTracker::AnchorFromActive() {
    switch (active) {
        case 0:
        case 1:
            anchor = RPoint{rect.right, rect.bottom};
            break;
        case 2:
        case 3:
            anchor = RPoint{rect.left, rect.bottom};
            break;
        case 4:
        case 5:
            anchor = RPoint{rect.left, rect.top};
            break;
        case 6:
        case 7:
            anchor = RPoint{rect.right, rect.top};
            break;
        default:
            break;
    }
}

void RRectTracker::BeginSize(int x, int y) {
    // With no frame on screen a new one starts one pixel in size, dragged by its bottom right
    // handle 4 away from the pressed point.
    if (!shown) {
        rect = RRect{x, y, x + 1, y + 1};
        Relayout();
        active = 4;
        Redraw();
        anchor = RPoint{x, y};
        sizing = true;
        return;
    }
    const int hit = HitTest(x, y);
    if (hit == HIT_HANDLE) {
        const int h = HandleAt(x, y);
        if (h >= 0) active = h;
        AnchorFromActive();
    } else if (hit == HIT_EDGE) {
        const int h = SideHandle(SideHitTest(x, y));
        if (h >= 0) active = h;
        AnchorFromActive();
    }
    sizing = true;
}

int RRectTracker::SideHandle(int side) {
    switch (side) {
        case SIDE_TOP:
            return 1;
        case SIDE_RIGHT:
            return 3;
        case SIDE_BOTTOM:
            return 5;
        case SIDE_LEFT:
            return 7;
        default:
            return -1;
    }
}

void RRectTracker::SizeTo(int px, int py) {
    RequestRepaint(nullptr);
    int x = px;
    int y = py;
    // An edge handle moves one axis only; the other coordinate is set to the side away from the
    // anchor, so that extent survives the min and max below.
    switch (active) {
        case 1:
            x = rect.left;
            break;
        case 5:
            x = rect.right;
            break;
        case 3:
            y = rect.top;
            break;
        case 7:
            y = rect.bottom;
            break;
        default:
            break;
    }
    if (!rect.IsNull()) {
        const int ax = anchor.x;
        const int ay = anchor.y;
        // Dragging past the anchor swaps sides: anchor (10, 10) and pointer (30, 5) give {10, 5,
        // 30, 10}. If just one coordinate meets the anchor, rect stays as it was, so the drag
        // cannot flatten it.
        if (x != ax && y != ay) {
            rect = RRect{std::min(x, ax), std::min(y, ay), std::max(x, ax), std::max(y, ay)};
        } else if (x == ax && y == ay) {
            rect = RRect{ax, ay, ax + 1, ay + 1};
        }
    }
    Relayout();
    Redraw();
}

void RRectTracker::EndSize(bool keep) {
    if (!keep && shown) RequestRepaint(nullptr);
    sizing = false;
}

void RRectTracker::BeginMove(int x, int y) {
    anchor = RPoint{x, y};
    moving = true;
}

void RRectTracker::MoveTo(int x, int y) {
    if (!moving || (x == anchor.x && y == anchor.y)) return;
    RequestRepaint(nullptr);
    rect = rect.Offset(x - anchor.x, y - anchor.y);
    // The anchor follows the pointer, so each call shifts by the latest step only: from (5, 5) to
    // (8, 4) is +3, -1.
    anchor = RPoint{x, y};
    Relayout();
    Redraw();
}

void RRectTracker::EndMove(bool keep) {
    if (!keep && shown) RequestRepaint(nullptr);
    moving = false;
}

void RRectTracker::OffsetBy(int dx, int dy) {
    RequestRepaint(nullptr);
    rect = rect.Offset(dx, dy);
    Relayout();
    Redraw();
}

void RRectTracker::Reset() {
    if (sizing) EndSize(false);
    if (moving) EndMove(false);
    // After a cancelled drag shown is already false, so the background is not restored twice.
    Erase();
    rect = RRect{};
    anchor = RPoint{};
    active = 0;
    for (RTrackerHandle& handle : handles) handle.Clear();
}

void RRectTracker::Restore(const RRect& r) {
    sizing = false;
    moving = false;
    // A null rectangle means no selection; both drag flags are already false, so Reset just erases
    // and clears.
    if (r.IsNull()) {
        Reset();
        return;
    }
    if (shown && r == rect) return;
    if (shown) RequestRepaint(nullptr);
    rect = r;
    Relayout();
    Redraw();
}
