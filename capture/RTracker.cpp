#include "RTracker.h"

void RTracker::Redraw() {
    if (owner) owner->DrawTracker(*this);
}

void RTracker::SetOwner(ITrackerWindow* window) {
    if (window) owner = window;
}
