// The window side of a tracker: the owner it draws on and the window that restores areas from its
// frozen background (the counterpart of WM_RESTORE_AREA).
#pragma once

#include "RRect.h"

class RTracker;

class ITrackerWindow {
public:
    virtual ~ITrackerWindow() = default;
    // Draws the tracker on the window at once, outside of any paint: the window opens a drawing
    // context on itself, calls tracker.Draw with it and closes it again.
    virtual void DrawTracker(RTracker& tracker) = 0;
    // Repaints exactly the area (window coordinates) from the window's frozen background, at once
    // and before returning. Returns true when it did.
    virtual bool RestoreArea(const RRect& area) = 0;
};
