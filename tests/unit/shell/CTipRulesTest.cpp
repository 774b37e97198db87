#include <gtest/gtest.h>

#include <cstdint>

#include "CTipRules.h"
#include "RResources.h"

namespace {

TEST(CTipRules, PlacedFromTheScreenCornerWithoutClamping) {
    const struct {
        long sw, sh, w, h, x, y;
    } cases[] = {
        {1024, 768, 200, 100, 804, 618},
        {1280, 800, 300, 120, 960, 630},
        {1024, 768, 1100, 800, -96, -82},  // larger than the screen
        {1024, 768, 0, 0, 1004, 718},
    };
    for (const auto& c : cases) {
        const auto r = CTipRules::Place(c.sw, c.sh, c.w, c.h);
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.y, r.y);
        EXPECT_EQ(c.w, r.width);
        EXPECT_EQ(c.h, r.height);
    }
}

TEST(CTipRules, TemplateIsThe137CharacterDocumentWithTheTextUnchanged) {
    const std::string templ = RResources::LookupText("html/tip-template.html");
    ASSERT_EQ(137u, templ.size());
    EXPECT_EQ(0u, templ.find("<HTML><meta http-equiv=\"Content-Type\""));
    const std::string doc = CTipRules::Compose(templ, "<b>50%s %d</b>");
    EXPECT_EQ(templ.substr(0, templ.find("%s")) + "<b>50%s %d</b></BODY></HTML>", doc);
    EXPECT_EQ(templ.size() - 2, CTipRules::Compose(templ, "").size());
}

TEST(CTipRules, HidesOnTheFirstTickAfterMoreThan5000msAcrossTheWrap) {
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
