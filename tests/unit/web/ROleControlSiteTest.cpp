#include <gtest/gtest.h>

#include "ROccManager.h"
#include "ROleControlSite.h"

namespace {

struct Counted : IHtmlExternal {
    explicit Counted(int* live) : live(live) { ++*live; }
    ~Counted() override { --*live; }
    int* live;
};

TEST(ROleControlSite, ContextMenuShowsUnlessHelpMenuBitIsSet) {
    const struct {
        uint32_t flags;
        long expected;
    } cases[] = {
        {0, RHostResult::kFalse},
        {DOCHOSTUIFLAG_THEME, RHostResult::kFalse},  // the main view's flags
        {DOCHOSTUIFLAG_DISABLE_HELP_MENU, RHostResult::kOk},
        {DOCHOSTUIFLAG_THEME | DOCHOSTUIFLAG_DISABLE_HELP_MENU, RHostResult::kOk},
        {0xFFFFFFFDu, RHostResult::kFalse},
    };
    ROleControlSite site;
    for (const auto& c : cases) {
        site.m_dwHostFlags = c.flags;
        EXPECT_EQ(site.ShowContextMenu(0), c.expected) << std::hex << c.flags;
    }
}

TEST(ROleControlSite, HostInfoWritesThreeFieldsAndLeavesTheRest) {
    ROleControlSite site;
    site.m_dwHostFlags = DOCHOSTUIFLAG_THEME;
    const char css[] = "body{}";
    RDocHostUIInfo info;
    info.cbSize = 999;
    info.dwDoubleClick = 7;
    info.pchHostCss = css;
    EXPECT_EQ(site.GetHostInfo(&info), RHostResult::kOk);
    EXPECT_EQ(info.cbSize, 12u);
    EXPECT_EQ(info.dwFlags, 0x40000u);
    EXPECT_EQ(info.dwDoubleClick, 0u);
    EXPECT_EQ(info.pchHostCss, css);
    EXPECT_EQ(info.pchHostNS, nullptr);
    EXPECT_NE(site.GetHostInfo(nullptr), RHostResult::kOk);
}

TEST(ROleControlSite, ExternalIsANewObjectOnEveryCall) {
    int live = 0;
    ROleControlSite site([&live] { return std::make_unique<Counted>(&live); });
    std::unique_ptr<IHtmlExternal> first, second;
    EXPECT_EQ(site.GetExternal(&first), RHostResult::kOk);
    EXPECT_EQ(site.GetExternal(&second), RHostResult::kOk);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(live, 2);
    first.reset();  // the caller's object dies when the caller lets it go
    EXPECT_EQ(live, 1);
}

TEST(ROleControlSite, ExternalFailsCleanlyWithoutAnObject) {
    std::unique_ptr<IHtmlExternal> out = std::make_unique<IHtmlExternal>();
    EXPECT_EQ(ROleControlSite().GetExternal(&out), RHostResult::kFail);
    EXPECT_EQ(out, nullptr);
    ROleControlSite none([] { return std::unique_ptr<IHtmlExternal>(); });
    EXPECT_EQ(none.GetExternal(&out), RHostResult::kFail);
}

TEST(ROccManager, SitesStartAtZeroAndEachManagerKeepsItsOwn) {
    ROccManager main, tip;
    EXPECT_EQ(main.m_pSite, nullptr);
    int live = 0;
    main.SetExternalFactory([&live] { return std::make_unique<Counted>(&live); });
    auto mainSite = main.CreateSite();
    auto tipSite = tip.CreateSite();
    EXPECT_EQ(main.m_pSite, mainSite.get());
    EXPECT_EQ(tip.m_pSite, tipSite.get());
    EXPECT_EQ(mainSite->m_dwHostFlags, 0u);
    EXPECT_EQ(mainSite->m_dwDoubleClick, 0u);

    main.m_pSite->m_dwHostFlags = DOCHOSTUIFLAG_THEME;  // what SetHostFlags does
    EXPECT_EQ(tipSite->m_dwHostFlags, 0u);

    std::unique_ptr<IHtmlExternal> ext;
    EXPECT_EQ(mainSite->GetExternal(&ext), RHostResult::kOk);  // the factory reached the site
    EXPECT_EQ(tipSite->GetExternal(&ext), RHostResult::kFail);

    tip.ReleaseSite(mainSite.get());  // not its site: no effect
    EXPECT_EQ(tip.m_pSite, tipSite.get());
    main.ReleaseSite(mainSite.get());
    EXPECT_EQ(main.m_pSite, nullptr);
}

}  // namespace
