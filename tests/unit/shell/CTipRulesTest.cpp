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
