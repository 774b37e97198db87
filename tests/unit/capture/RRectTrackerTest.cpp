#include <gtest/gtest.h>

#include <string>

#include "FakeTrackerWindow.h"
#include "RRectTracker.h"

namespace {

struct TrackerFixture : ::testing::Test {
    TrackerFixture() {
        tracker.SetOwner(&window);
        tracker.notifyWnd = &window;
    }
    // A shown selection made by a rubber band from (l, t) to (r, b).
    void Select(int l, int t, int r, int b) {
        tracker.BeginSize(l, t);
        tracker.SizeTo(r, b);
        tracker.EndSize(true);
        window.restores.clear();
        window.draws = 0;
    }
    FakeTrackerWindow window;
    RRectTracker tracker;
};

TEST_F(TrackerFixture, RubberBandStartsAsOnePixelWithBottomRightActive) {
    EXPECT_EQ(tracker.Active(), -1);
    tracker.BeginSize(30, 40);
    EXPECT_EQ(tracker.GetRect(), (RRect{30, 40, 31, 41}));
    EXPECT_EQ(tracker.Active(), 4);
    EXPECT_EQ(tracker.Anchor(), (RPoint{30, 40}));
    EXPECT_TRUE(tracker.IsSizing());
    EXPECT_TRUE(tracker.IsShown());
}

TEST_F(TrackerFixture, RubberBandKeepsItsSizeInTheAnchorRowOrColumn) {
    tracker.BeginSize(30, 40);
    tracker.SizeTo(30, 80);  // straight down: same column as the anchor
    EXPECT_EQ(tracker.GetRect(), (RRect{30, 40, 31, 41}));
    tracker.SizeTo(60, 80);
    EXPECT_EQ(tracker.GetRect(), (RRect{30, 40, 60, 80}));
    tracker.SizeTo(90, 40);  // anchor row: unchanged
    EXPECT_EQ(tracker.GetRect(), (RRect{30, 40, 60, 80}));
    tracker.SizeTo(30, 40);  // back onto the anchor
    EXPECT_EQ(tracker.GetRect(), (RRect{30, 40, 31, 41}));
    tracker.SizeTo(10, 5);  // up and left of the anchor: flipped and normalised
    EXPECT_EQ(tracker.GetRect(), (RRect{10, 5, 30, 40}));
}

TEST_F(TrackerFixture, HitAndSideCodes) {
    Select(100, 100, 200, 150);
    struct Case {
        int x, y, hit, side;
    } cases[] = {
        {100, 100, HIT_HANDLE, SIDE_NONE},  // corner
        {150, 100, HIT_HANDLE, SIDE_TOP},   // on the top-middle handle (and the top edge)
        {98, 98, HIT_HANDLE, SIDE_NONE},    // handle 0's hit rectangle starts at x-2, y-2
        {102, 100, HIT_EDGE, SIDE_TOP},     // handle 0 covers x-2 .. x+1 only
        {120, 100, HIT_EDGE, SIDE_TOP},
        {200, 110, HIT_EDGE, SIDE_RIGHT},  // right edge: Contains says no, HitTest counts it
        {120, 150, HIT_EDGE, SIDE_BOTTOM},
        {100, 140, HIT_EDGE, SIDE_LEFT},
        {197, 147, HIT_INSIDE, SIDE_NONE},
        {120, 120, HIT_INSIDE, SIDE_NONE},
        {201, 120, HIT_OUTSIDE, SIDE_NONE},
        {120, 151, HIT_OUTSIDE, SIDE_NONE},
        {97, 100, HIT_OUTSIDE, SIDE_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(tracker.HitTest(c.x, c.y), c.hit);
        EXPECT_EQ(tracker.SideHitTest(c.x, c.y), c.side);
    }
    EXPECT_FALSE(tracker.Contains(200, 110));
    EXPECT_TRUE(tracker.Contains(199, 110));
    EXPECT_FALSE(tracker.Contains(120, 150));
}

TEST_F(TrackerFixture, HandleLayoutAndCursors) {
    Select(100, 100, 201, 151);
    const RPoint centres[8] = {{100, 100}, {150, 100}, {201, 100}, {201, 125},
                               {201, 151}, {150, 151}, {100, 151}, {100, 125}};
    const std::string cursors[9] = {"nwse-resize", "ns-resize",   "nesw-resize",
                                    "ew-resize",   "nwse-resize", "ns-resize",
                                    "nesw-resize", "ew-resize",   "move"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tracker.Handle(i).x, centres[i].x) << i;
        EXPECT_EQ(tracker.Handle(i).y, centres[i].y) << i;
        EXPECT_EQ(tracker.Handle(i).hit,
                  (RRect{centres[i].x - 2, centres[i].y - 2, centres[i].x + 2, centres[i].y + 2}));
    }
    for (int i = 0; i < 9; ++i) EXPECT_EQ(std::string(tracker.Cursor(i)), cursors[i]);
}

TEST_F(TrackerFixture, SizingByEachHandleAndEdge) {
    struct Case {
        int px, py, toX, toY;
        RRect expected;
    } cases[] = {
        {100, 100, 90, 80, {90, 80, 200, 150}},      // corner 0
        {200, 150, 260, 190, {100, 100, 260, 190}},  // corner 4
        {200, 100, 230, 90, {100, 90, 230, 150}},    // corner 2
        {100, 150, 90, 170, {90, 100, 200, 170}},    // corner 6
        {130, 100, 999, 80, {100, 80, 200, 150}},    // top edge: x is held at left
        {130, 150, -50, 170, {100, 100, 200, 170}},  // bottom edge: x is held at right
        {200, 120, 250, 999, {100, 100, 250, 150}},  // right edge: y is held at top
        {100, 120, 60, -9, {60, 100, 200, 150}},     // left edge: y is held at bottom
        {150, 100, 999, 180, {100, 150, 200, 180}},  // top-middle handle dragged below the bottom
        {200, 125, 40, 999, {40, 100, 100, 150}},    // right-middle dragged across the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.px << "," << c.py << " -> " << c.toX << "," << c.toY);
        tracker.Reset();
        Select(100, 100, 200, 150);
        tracker.BeginSize(c.px, c.py);
        tracker.SizeTo(c.toX, c.toY);
        tracker.EndSize(true);
        EXPECT_EQ(tracker.GetRect(), c.expected);
    }
}

TEST_F(TrackerFixture, SmallRectangleLowestHandleWins) {
    Select(50, 50, 52, 52);  // handles 0..7 all overlap
    EXPECT_EQ(tracker.HandleAt(51, 51), 0);
    EXPECT_EQ(tracker.HandleAt(52, 51), 1);  // handle 1 at (51, 50) covers 49..52 x 48..52
    EXPECT_EQ(tracker.HandleAt(53, 51), 2);
    tracker.BeginSize(52, 51);
    EXPECT_EQ(tracker.Active(), 1);
    EXPECT_EQ(tracker.Anchor(), (RPoint{52, 52}));
}

TEST_F(TrackerFixture, EraseRequestCoversTheMargin) {
    Select(100, 100, 200, 150);
    tracker.Erase();
    ASSERT_EQ(window.restores.size(), 1u);
    EXPECT_EQ(window.restores[0], (RRect{95, 95, 205, 155}));
    EXPECT_FALSE(tracker.IsShown());
    tracker.Erase();  // nothing shown: no second request
    EXPECT_EQ(window.restores.size(), 1u);
}

TEST_F(TrackerFixture, MovingAndNudging) {
    Select(100, 100, 200, 150);
    tracker.BeginMove(120, 120);
    EXPECT_EQ(window.draws, 0);  // BeginMove does not draw
    tracker.MoveTo(120, 120);    // the anchor itself: nothing at all
    EXPECT_TRUE(window.restores.empty());
    tracker.MoveTo(130, 115);
    EXPECT_EQ(tracker.GetRect(), (RRect{110, 95, 210, 145}));
    EXPECT_EQ(window.restores.back(), (RRect{95, 95, 205, 155}));
    tracker.EndMove(true);
    tracker.MoveTo(150, 150);  // no longer moving
    EXPECT_EQ(tracker.GetRect(), (RRect{110, 95, 210, 145}));
    const RPoint anchor = tracker.Anchor();
    tracker.OffsetBy(-1, 2);
    EXPECT_EQ(tracker.GetRect(), (RRect{109, 97, 209, 147}));
    EXPECT_EQ(tracker.Anchor(), anchor);
    EXPECT_TRUE(tracker.IsShown());
}

TEST_F(TrackerFixture, ResetClearsEverything) {
    tracker.BeginSize(10, 10);
    tracker.SizeTo(40, 40);
    tracker.Reset();  // during the rubber band
    EXPECT_FALSE(tracker.IsSizing());
    EXPECT_FALSE(tracker.IsShown());
    EXPECT_TRUE(tracker.GetRect().IsNull());
    EXPECT_EQ(tracker.Active(), 0);
    EXPECT_EQ(tracker.Anchor(), (RPoint{0, 0}));
    EXPECT_EQ(tracker.Handle(4).hit, (RRect{0, 0, 0, 0}));
    EXPECT_EQ(window.restores.back(), (RRect{5, 5, 45, 45}));
    EXPECT_EQ(window.Count(tracker.Colour()), 0);
    EXPECT_FALSE(tracker.Contains(0, 0));
    EXPECT_EQ(tracker.HitTest(0, 0), HIT_HANDLE);  // (0, 0) is the null rectangle's corner
}

TEST_F(TrackerFixture, DrawsClosedOutlineAndHandleBlocks) {
    Select(100, 100, 200, 150);
    const uint32_t c = 0xA00AF0;
    for (int x = 100; x <= 200; ++x) {
        EXPECT_EQ(window.At(x, 100), c);
        EXPECT_EQ(window.At(x, 150), c);  // bottom row drawn inclusive
    }
    for (int y = 100; y <= 150; ++y) EXPECT_EQ(window.At(200, y), c);
    // Handle 3 at (200, 125): columns 198..201, rows 123..127.
    for (int y = 123; y <= 127; ++y)
        for (int x = 198; x <= 201; ++x) EXPECT_EQ(window.At(x, y), c) << x << "," << y;
    EXPECT_EQ(window.At(202, 125), 0u);
    EXPECT_EQ(window.At(201, 122), 0u);
    EXPECT_EQ(window.At(201, 128), 0u);
    EXPECT_EQ(window.At(150, 125), 0u);  // inside is left alone
}

TEST_F(TrackerFixture, SetOwnerIgnoresANullWindow) {
    RRectTracker other;
    other.SetOwner(&window);
    other.SetOwner(nullptr);
    EXPECT_EQ(other.Owner(), &window);
}

}  // namespace
