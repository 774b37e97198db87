#include "CTipRules.h"

#include <glib.h>

#include "RStrings.h"

uint32_t RTickCount::GetTickCount() {
    return static_cast<uint32_t>(static_cast<uint64_t>(g_get_monotonic_time()) / 1000u);
}

namespace CTipRules {

Rect Place(long screenWidth, long screenHeight, const Rect& workArea, long width, long height) {
    Rect r = {screenWidth - width - kRightMargin, screenHeight - height - kBottomMargin, width,
              height};
    if (width > workArea.width) {
        r.width = workArea.width;
        r.x = workArea.x;
    }
    if (height > workArea.height) {
        r.height = workArea.height;
        r.y = workArea.y;
    }
    return r;
}

std::string Compose(const std::string& templ, const std::string& text) {
    return RStrings::Insert(templ, text);
}

bool ShouldHide(uint32_t now, uint32_t shownAt) {
    return shownAt != 0 && static_cast<uint32_t>(now - shownAt) > kShowMs;
}

}  // namespace CTipRules
