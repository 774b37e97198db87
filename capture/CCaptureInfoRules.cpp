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

std::string CCaptureInfoRules::FormatColor(RColorRef color) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, RStrings::Get(IDS_RGB_FORMAT).c_str(),
                  static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
    return buffer;
}

void CCaptureInfoRules::SetPlaces(int w, int h, int screenWidth) {
    topLeftPlace = RRect{10, 10, w + 10, h + 10};
    topRightPlace = RRect{screenWidth - w - 10, 10, screenWidth - 10, h + 10};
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
    return place == PLACE_TOP_RIGHT ? topRightPlace : topLeftPlace;
}

bool CCaptureInfoRules::SetColor(RColorRef color) {
    if (color == lastColor) return false;
    lastColor = color;
    return true;
}
