// The rules of the notification tip that need no screen: where it goes, what document it shows
// and when it hides.
#pragma once

#include <cstdint>
#include <string>

// A 32-bit millisecond tick; differences are taken in unsigned 32-bit arithmetic, so the
// wrap-around after about 49.7 days does not matter.
class ITickSource {
public:
    virtual ~ITickSource() = default;
    virtual uint32_t GetTickCount() = 0;
};

// The monotonic clock in milliseconds, cut to 32 bits.
class RTickCount : public ITickSource {
public:
    uint32_t GetTickCount() override;
};

namespace CTipRules {

constexpr int kRightMargin = 20;
constexpr int kBottomMargin = 50;
constexpr uint32_t kShowMs = 5000;
constexpr int kTimerId = 10;  // the frame's timer that hides the tip
constexpr unsigned kTimerMs = 200;

struct Rect {
    long x, y, width, height;
};

// The tip's outer rectangle on a screen of screenWidth x screenHeight pixels whose work area
// (the screen without its panels) is workArea. A size that fits the work area is placed from the
// screen's lower right corner, kRightMargin and kBottomMargin in, not clamped. A width or height
// larger than the work area is cut to it and placed at the work area's left or top edge: a
// tip is never larger than the work area, whatever size the page asks for.
Rect Place(long screenWidth, long screenHeight, const Rect& workArea, long width, long height);

// The tip document: the template with text in place of its "%s", inserted unchanged (a "%" in
// the text stays as it is).
std::string Compose(const std::string& templ, const std::string& text);

// Whether the timer hides a tip shown at shownAt (0: not shown) at tick now.
bool ShouldHide(uint32_t now, uint32_t shownAt);

// The tip's text as the body of a desktop notification, whose markup is only <b>, <i> and <u>:
// those stay (balanced, <strong> and <em> as <b> and <i>), line breaks and block ends become
// new lines, scripts, styles and comments go, every other tag goes with its text kept, entities
// are decoded, white space runs collapse as a browser collapses them, and the text is escaped
// so that nothing in it reads as markup.
std::string NotificationBody(const std::string& html);

}  // namespace CTipRules
