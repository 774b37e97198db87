/*
 * Checks the site object that stands between a browser control and its host: whether the context
 * menu appears, and how the page's external object is made. A ROccManager creates sites, hands
 * them its factory and remembers the current one in m_pSite; the site runs the factory on each
 * GetExternal call. Flags and factory belong to one manager's site, so the main and tip managers
 * must not affect each other.
 */
#include <gtest/gtest.h>

#include "CKSExternal.h"
#include "ROccManager.h"
#include "ROleControlSite.h"
#include "RProfileStore.h"

namespace {

struct IdleHost : IKSExternalHost {
    void FlashNotify(bool) override {}
    bool IsMainWindowActive() override { return false; }
    void ShowTip(const std::string&, long, long) override {}
};

// A factory of bridge objects that counts what it made.
struct Factory {
    // The count is kept through a pointer, so it reaches the test's variable even when the site
    // holds its own copy of this factory.
    std::unique_ptr<CKSExternal> operator()() {
        ++*made;
        return std::make_unique<CKSExternal>(*host, *profile);
    }
    int* made;
    IdleHost* host;
    RProfileStore* profile;
};

// One bit decides. The value 0xFFFFFFFD sets every bit except 2, the help menu bit, and still
// gives kFalse, which lets the menu appear.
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

TEST(ROleControlSite, ExternalIsANewObjectOnEveryCall) {
    int made = 0;
    IdleHost host;
    RProfileStore profile("/nonexistent/profile.ini");
    ROleControlSite site(Factory{&made, &host, &profile});
    // Both objects stay alive until the comparison; if the first were freed earlier, the second
    // could get the same address.
    std::unique_ptr<CKSExternal> first, second;
    EXPECT_EQ(site.GetExternal(&first), RHostResult::kOk);
    EXPECT_EQ(site.GetExternal(&second), RHostResult::kOk);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(made, 2);
}

TEST(ROleControlSite, ExternalFailsCleanlyWithoutAnObject) {
    IdleHost host;
    RProfileStore profile("/nonexistent/profile.ini");
    // It starts non-null to show that a failing call clears the caller's pointer instead of
    // leaving an old object there.
    std::unique_ptr<CKSExternal> out = std::make_unique<CKSExternal>(host, profile);
    EXPECT_EQ(ROleControlSite().GetExternal(&out), RHostResult::kFail);
    EXPECT_EQ(out, nullptr);
    // A factory that returns null counts as a failure, just like a site with no factory.
    ROleControlSite none([] { return std::unique_ptr<CKSExternal>(); });
    EXPECT_EQ(none.GetExternal(&out), RHostResult::kFail);
}

TEST(ROccManager, SitesStartAtZeroAndEachManagerKeepsItsOwn) {
    ROccManager main, tip;
    EXPECT_EQ(main.m_pSite, nullptr);
    int made = 0;
    IdleHost host;
    RProfileStore profile("/nonexistent/profile.ini");
    // The factory is set before CreateSite, which passes it on to the new site.
    main.SetExternalFactory(Factory{&made, &host, &profile});
    auto mainSite = main.CreateSite();
    auto tipSite = tip.CreateSite();
    EXPECT_EQ(main.m_pSite, mainSite.get());
    EXPECT_EQ(tip.m_pSite, tipSite.get());
    EXPECT_EQ(mainSite->m_dwHostFlags, 0u);

    main.m_pSite->m_dwHostFlags = DOCHOSTUIFLAG_THEME;  // what SetHostFlags does
    EXPECT_EQ(tipSite->m_dwHostFlags, 0u);

    std::unique_ptr<CKSExternal> ext;
    EXPECT_EQ(mainSite->GetExternal(&ext), RHostResult::kOk);  // the factory reached the site
    EXPECT_EQ(tipSite->GetExternal(&ext), RHostResult::kFail);

    // Releasing compares the site with m_pSite first, so a foreign site can't clear the manager's
    // own pointer.
    tip.ReleaseSite(mainSite.get());  // not its site: no effect
    EXPECT_EQ(tip.m_pSite, tipSite.get());
    main.ReleaseSite(mainSite.get());
    EXPECT_EQ(main.m_pSite, nullptr);
}

}  // namespace
