#include "RTrackerHandle.h"

void RTrackerHandle::SetCentre(int cx, int cy) {
    x = cx;
    y = cy;
    hit = RRect{cx - 2, cy - 2, cx + 2, cy + 2};
}

void RTrackerHandle::Clear() {
    x = 0;
    y = 0;
    hit = RRect{};
}
