// One sizing handle of a tracker: its centre and its 4 x 4 hit rectangle.
#pragma once

#include "RRect.h"

class RTrackerHandle {
public:
    RTrackerHandle() = default;
    virtual ~RTrackerHandle() = default;

    // Centres the handle on (cx, cy); the hit rectangle becomes (cx - 2, cy - 2, cx + 2, cy + 2).
    void SetCentre(int cx, int cy);
    // Puts the handle at (0, 0) with the hit rectangle (0, 0, 0, 0), as after a reset.
    void Clear();

    int x = 0;
    int y = 0;
    RRect hit;
};
