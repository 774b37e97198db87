// The rectangle tracker with eight sizing handles that selects the capture area.
//
// Geometry and state live here without any screen; drawing goes through an ITrackerPainter and
// the owner window, and erasing asks notifyWnd to restore an area from its frozen background.
#pragma once

#include <array>

#include "RTracker.h"
#include "RTrackerHandle.h"

// Hit codes of HitTest.
enum : int { HIT_HANDLE = 1, HIT_INSIDE = 2, HIT_EDGE = 3, HIT_OUTSIDE = 4 };
// Side codes of SideHitTest.
enum : int { SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3, SIDE_LEFT = 4, SIDE_NONE = -1 };

class RRectTracker : public RTracker {
public:
    static constexpr int handleCount = 8;
    // Index of the move cursor in cursors.
    static constexpr int moveCursor = 8;
    // Margin around the rectangle that an erase restores.
    static constexpr int eraseMargin = 5;

    RRectTracker();

    int HitTest(int x, int y) const override;
    using RTracker::HitTest;
    // False for a null or empty rectangle; otherwise left <= x < right and top <= y < bottom.
    bool Contains(int x, int y) const override;
    using RTracker::Contains;

    // Draws the closed outline and the eight 4 x 5 handle blocks; nothing for an empty or null
    // rectangle.
    void Draw(ITrackerPainter& painter) override;

    // Starts a rubber band at (x, y) when nothing is shown, else a resize by the handle or edge
    // under (x, y).
    void BeginSize(int x, int y) override;
    void SizeTo(int x, int y) override;
    void EndSize(bool keep) override;
    void BeginMove(int x, int y) override;
    void MoveTo(int x, int y) override;
    void EndMove(bool keep) override;
    void Erase() override;
    void Reset() override;

    // A copy of the rectangle.
    RRect GetRect() const { return rect; }
    // Ends any drag without erasing and puts the rectangle back to r (null: no rectangle),
    // erasing the old one and drawing the new one when they differ.
    void Restore(const RRect& r);
    // Shifts the rectangle by (dx, dy) and redraws it.
    void OffsetBy(int dx, int dy);
    // Asks notifyWnd to restore area, or the rectangle inflated by eraseMargin when area is null,
    // and marks the tracker not shown.
    void RequestRepaint(const RRect* area = nullptr);
    // The side whose edge line (corners excluded) the point lies on, or SIDE_NONE.
    int SideHitTest(int x, int y) const;
    // The side handle of a side code (1 top, 3 right, 5 bottom, 7 left); -1 for SIDE_NONE.
    static int SideHandle(int side);

    // The area RequestRepaint(nullptr) restores now.
    RRect EraseRect() const { return rect.Inflated(eraseMargin); }
    // The index of the first handle whose hit rectangle contains the point, or -1.
    int HandleAt(int x, int y) const;
    const RTrackerHandle& Handle(int i) const { return handles[i]; }
    // The GDK cursor name of handle i ("nwse-resize", ...), or of moving for moveCursor.
    const char* Cursor(int i) const { return cursors[i]; }
    int Active() const { return active; }
    RPoint Anchor() const { return anchor; }

    // Receives the restore requests; the user sets it (the overlay sets its own window).
    ITrackerWindow* notifyWnd = nullptr;

private:
    void Relayout();
    void AnchorFromActive();

    RRect rect;
    std::array<RTrackerHandle, handleCount> handles;
    const std::array<const char*, handleCount + 1> cursors;
    RPoint anchor;
    int active = -1;
};
