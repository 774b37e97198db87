// The information panel's rules without a window: hint texts by mode, its two places, where it
// goes to keep out of the pointer's way, and the colour readout.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "RRect.h"

class CCaptureInfoRules {
public:
    // Places a Dock call can choose.
    enum Place : int { PLACE_NONE = 0, PLACE_TOP_LEFT = 1, PLACE_TOP_RIGHT = 2 };

    // The three hint lines of mode; all empty for a mode other than 1, 2 and 3.
    static std::array<std::string, 3> HintTexts(int mode);
    // The readout "(%3d,%3d,%3d)" of the colour rgb (0xRRGGBB).
    static std::string FormatColor(uint32_t rgb);

    // Computes the two places from the panel's size w x h and the monitor's area: 10 pixels
    // from the monitor's top edge and from its left or right edge.
    void SetPlaces(int w, int h, const RRect& monitor);
    // The monitor area of the last SetPlaces.
    const RRect& Monitor() const { return monitor; }
    const RRect& TopLeftPlace() const { return topLeftPlace; }
    const RRect& TopRightPlace() const { return topRightPlace; }

    // The place Dock(where) moves the panel to: 1 and 2 name a place; -1 keeps out of the way of
    // the pointer (inside the top-left place: the top-right one; else inside the top-right place:
    // the top-left one; else none); any other value gives none.
    Place DockTarget(int where, const RPoint& pointer) const;
    const RRect& PlaceRect(Place place) const;

    // Records rgb (0xRRGGBB) when it differs from the last colour shown; returns true when it
    // did.
    bool SetColor(uint32_t rgb);
    uint32_t LastColor() const { return lastColor; }

    int mode = 0;

private:
    RRect topLeftPlace;
    RRect topRightPlace;
    RRect monitor;
    uint32_t lastColor = 0;
};
