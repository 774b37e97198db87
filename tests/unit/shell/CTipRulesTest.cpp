/*
 * Checks the rules behind a tip window with plain values: where it is placed, the HTML document it
 * shows, when it hides, and the reduced markup for a notification. The screen size and the clock
 * are passed in as arguments, so the tests need no window or timer; just the document template is
 * looked up through RResources.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "CTipRules.h"
#include "RResources.h"

namespace {

TEST(CTipRules, PlacedFromTheScreenCornerAndNeverLargerThanTheWorkArea) {
    const CTipRules::Rect full = {0, 0, 1024, 768};
    const CTipRules::Rect panels = {0, 30, 1024, 708};  // a panel at the top and one at the bottom
    // The tip ends 20 from the right and 50 from the bottom of the screen: 1024 - 200 - 20 = 804
    // and 768 - 100 - 50 = 618. The screen size counts, not the work area: on a screen 800 high a
    // height of 120 gives 630. A side longer than the area is cut to it and starts at the area's
    // edge, while the other side is placed as usual, as 200x709 shows.
    const struct {
        long sw, sh;
        CTipRules::Rect area;
        long w, h;
        CTipRules::Rect want;
    } cases[] = {
        {1024, 768, full, 200, 100, {804, 618, 200, 100}},
        {1280, 800, {0, 0, 1280, 770}, 300, 120, {960, 630, 300, 120}},
        {1024, 768, full, 0, 0, {1004, 718, 0, 0}},
        {1024, 768, full, 1024, 100, {-20, 618, 1024, 100}},  // fits: placed as always
        {1024, 768, full, 1100, 800, {0, 0, 1024, 768}},      // cut to the work area
        {1024, 768, panels, 200, 709, {804, 30, 200, 708}},
        {1024, 768, panels, 100000, 100000, {0, 30, 1024, 708}},
        {1024, 768, panels, 2147483647, 2147483647, {0, 30, 1024, 708}},
        {1024, 768, {1024, 0, 800, 600}, 900, 100, {1024, 618, 800, 100}},  // a second monitor
    };
    for (const auto& c : cases) {
        const auto r = CTipRules::Place(c.sw, c.sh, c.area, c.w, c.h);
        EXPECT_EQ(c.want.x, r.x) << c.w << "x" << c.h;
        EXPECT_EQ(c.want.y, r.y) << c.w << "x" << c.h;
        EXPECT_EQ(c.want.width, r.width) << c.w << "x" << c.h;
        EXPECT_EQ(c.want.height, r.height) << c.w << "x" << c.h;
    }
}

TEST(CTipRules, TemplateIsThe137CharacterDocumentWithTheTextUnchanged) {
    const std::string templ = RResources::LookupText("html/tip-template.html");
    ASSERT_EQ(137u, templ.size());
    EXPECT_EQ(0u, templ.find("<HTML><meta http-equiv=\"Content-Type\""));
    // The text carries its own %s and %d, so it has to go in as it is, without being scanned again
    // or used as a format.
    const std::string doc = CTipRules::Compose(templ, "<b>50%s %d</b>");
    EXPECT_EQ(templ.substr(0, templ.find("%s")) + "<b>50%s %d</b></BODY></HTML>", doc);
    EXPECT_EQ(templ.size() - 2, CTipRules::Compose(templ, "").size());
}

TEST(CTipRules, HidesOnTheFirstTickAfterMoreThan5000msAcrossTheWrap) {
    // The age is the difference modulo 2^32: 0x388 - 0xFFFFF000 is 0x1388, which is 5000. A
    // shownAt of 0 stands for not shown and gives false even at 123456.
    const struct {
        uint32_t shownAt, now;
        bool hide;
    } cases[] = {
        {0, 123456, false},   // not shown
        {1000, 6000, false},  // exactly 5000: not more
        {1000, 6001, true},
        {1000, 1000, false},
        {0xFFFFF000u, 0xFFFFF000u + 5000u, false},
        {0xFFFFF000u, 0x00000388u, false},  // 5000 ms after, past the wrap
        {0xFFFFF000u, 0x00000389u, true},   // 5001 ms after
        {0xFFFFFFFFu, 5000u, true},         // 5001 ms after, past the wrap
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hide, CTipRules::ShouldHide(c.now, c.shownAt)) << c.shownAt << " " << c.now;
}

}  // namespace

TEST(CTipRules, NotificationBodyKeepsWhatNotificationsShowAndEscapesTheRest) {
    // A closing tag that does not match the innermost open one is dropped, and tags still open at
    // the end are closed from the inside out, so the nesting stays correct. Line breaks at the
    // ends are trimmed, but a non-breaking space is kept. A > inside a quoted attribute does not
    // end the tag.
    const struct {
        const char* html;
        const char* body;
    } cases[] = {
        {"plain text", "plain text"},
        {"<b>Li Lei</b> says: <i>hi</i>", "<b>Li Lei</b> says: <i>hi</i>"},
        {"<STRONG>a</STRONG><em>b</em><u>c</u>", "<b>a</b><i>b</i><u>c</u>"},
        {"<div style=\"color:red\">one</div><div>two</div>", "one\ntwo"},
        {"line<br>next<br/>  last", "line\nnext\nlast"},
        {"<a href=\"http://x/?a=1&b=2\" title='>'>link</a> text", "link text"},
        {"<img src=x onerror=alert(1)>pic", "pic"},
        {"a <script>alert('<b>')</script>b<style>p{}</style>", "a b"},
        {"x<!-- <b>hidden</b> -->y", "xy"},
        {"  many \n\t spaces  ", "many spaces"},
        {"&lt;b&gt; &amp; &quot;q&quot; &#20320;&#x597D; &nbsp;",
         "&lt;b&gt; &amp; \"q\" 你好 \u00a0"},
        {"5 < 6 & 7 > 3, &unknown; &#0;", "5 &lt; 6 &amp; 7 &gt; 3, &amp;unknown; &amp;#0;"},
        {"<b>open <i>nested</b> end", "<b>open <i>nested end</i></b>"},
        {"</b>stray close", "stray close"},
        {"<p>", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.body, CTipRules::NotificationBody(c.html)) << c.html;
}
