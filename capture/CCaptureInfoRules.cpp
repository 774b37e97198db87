/*
 * Makes the panel's decisions without touching a window, working from the arguments and the
 * rectangles and colour it stores. SetPlaces has to run before DockTarget(-1, ...) or PlaceRect
 * can give a useful answer, since both read the rectangles it computes. The two text functions are
 * static and keep no state here.
 */
#include "CCaptureInfoRules.h"

#include <cstdio>

#include "RStrings.h"

std::array<std::string, 3> CCaptureInfoRules::HintTexts(int mode) {
    switch (mode) {
        case 1:
            return {RStrings::Get(IDS_HINT1_MODE1), RStrings::Get(IDS_HINT2_MODE1), std::string()};
        case 2:
            return {RStrings::Get(IDS_HINT1_MODE2), RStrings::Get(IDS_HINT2_MODE1), std::string()};
        case 3:
            return {RStrings::Get(IDS_HINT1_MODE3), RStrings::Get(IDS_HINT2_MODE3),
                    RStrings::Get(IDS_HINT3_MODE3)};
        default:
            return {};
    }
}

std::string CCaptureInfoRules::FormatColor(uint32_t rgb) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, RStrings::Get(IDS_RGB_FORMAT).c_str(),
                  static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
    return buffer;
}

void CCaptureInfoRules::SetPlaces(int w, int h, const RRect& m) {
    // With a panel 200 wide on a monitor spanning x 0 to 1920, the left place spans 10 to 210 and
    // the right one 1710 to 1910.
    monitor = m;
    topLeftPlace = RRect{m.left + 10, m.top + 10, m.left + w + 10, m.top + h + 10};
    topRightPlace = RRect{m.right - w - 10, m.top + 10, m.right - 10, m.top + h + 10};
}

CCaptureInfoRules::Place CCaptureInfoRules::DockTarget(int where, const RPoint& pointer) const {
    switch (where) {
        case 1:
            return PLACE_TOP_LEFT;
        case 2:
            return PLACE_TOP_RIGHT;
        case -1:
            if (topLeftPlace.PtIn(pointer.x, pointer.y)) return PLACE_TOP_RIGHT;
            if (topRightPlace.PtIn(pointer.x, pointer.y)) return PLACE_TOP_LEFT;
            return PLACE_NONE;
        default:
            return PLACE_NONE;
    }
}

const RRect& CCaptureInfoRules::PlaceRect(Place place) const {
    // PLACE_NONE also yields the top-left rectangle, so a caller has to test for it first.
    return place == PLACE_TOP_RIGHT ? topRightPlace : topLeftPlace;
}

bool CCaptureInfoRules::SetColor(uint32_t rgb) {
    if (rgb == lastColor) return false;
    lastColor = rgb;
    return true;
}
