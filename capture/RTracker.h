// The state every tracker shape needs, and the operations a tracker offers its window.
#pragma once

#include <cstdint>

#include "ITrackerPainter.h"
#include "ITrackerWindow.h"
#include "RRect.h"

class RTracker {
public:
    RTracker() = default;
    virtual ~RTracker() = default;
    RTracker(const RTracker&) = delete;
    RTracker& operator=(const RTracker&) = delete;

    // The hit code of the point (x, y) in the owner's coordinates.
    virtual int HitTest(int x, int y) const = 0;
    int HitTest(const RPoint& p) const { return HitTest(p.x, p.y); }
    // True when the point lies in the tracker's area.
    virtual bool Contains(int x, int y) const = 0;
    bool Contains(const RPoint& p) const { return Contains(p.x, p.y); }

    // Draws the tracker on the owner window at once (through the owner's DrawTracker).
    virtual void Redraw();
    // Draws the tracker with the given painter and marks it shown.
    virtual void Draw(ITrackerPainter& painter) = 0;

    virtual void BeginSize(int x, int y) = 0;
    virtual void SizeTo(int x, int y) = 0;
    virtual void EndSize(bool keep) = 0;
    virtual void BeginMove(int x, int y) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void EndMove(bool keep) = 0;
    // Removes the tracker from the screen when it is shown.
    virtual void Erase() = 0;
    // Ends any drag, erases the tracker and forgets its geometry.
    virtual void Reset() = 0;

    // Sets the window the tracker draws on; a null owner is ignored and the previous one stays.
    virtual void SetOwner(ITrackerWindow* window);

    bool IsShown() const { return shown; }
    bool IsMoving() const { return moving; }
    bool IsSizing() const { return sizing; }
    uint32_t Colour() const { return colour; }
    ITrackerWindow* Owner() const { return owner; }

protected:
    ITrackerWindow* owner = nullptr;
    bool shown = false;
    bool moving = false;
    bool sizing = false;
    const uint32_t colour = 0xA00AF0;  // RGB(160, 10, 240)
};
