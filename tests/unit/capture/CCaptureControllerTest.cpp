/*
 * Drives a capture controller with made-up mouse, key and timer events and checks what it asks of
 * its view and what becomes of the selection. ControllerFixture attaches the controller to a
 * FakeView and a FakeTrackerWindow. Its Press, Move and Release helpers set the view's pointer and
 * then deliver the event, and results are read back from the view's fields and the controller's
 * tracker. The finish timer does not run by itself: arming it raises a flag, and a test calls
 * FinishTimer to play the expiry. Events build on each other, so their order within a test
 * matters.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCaptureController.h"
#include "FakeTrackerWindow.h"

namespace {

// The overlay without a screen: records what the controller asks of it.
struct FakeView : ICaptureView {
    void SetHintMode(int m) override { mode = m; }
    void ShowPositionBox(const std::string& t, const RPoint& p) override {
        text = t;
        boxAt = p;
        boxShown = true;
        ++boxShows;
    }
    void HidePositionBox() override { boxShown = false; }
    void ArmFinishTimer() override { finishArmed = true; }
    RPoint GetCursorPos() const override { return cursor; }
    int ScreenWidth() const override { return 1024; }
    int ScreenHeight() const override { return 768; }
    void EndDialog(int r, const RRect& rect) override {
        result = r;
        resultRect = rect;
    }

    int mode = 0;
    std::string text;
    // Starts at a point no test moves to, so a box that was never shown cannot pass for one at the
    // origin.
    RPoint boxAt{-1, -1};
    bool boxShown = false;
    // Counts the shows because boxShown alone cannot reveal a box that appeared and was hidden
    // again before the check.
    int boxShows = 0;
    bool finishArmed = false;
    RPoint cursor;
    // 0 means that EndDialog has not been called yet; tests that finish more than once set it back
    // themselves.
    int result = 0;
    RRect resultRect;
};

struct ControllerFixture : ::testing::Test {
    // The same size as FakeView reports as the screen, so the painted grid and the limits for the
    // arrow keys agree.
    ControllerFixture() : window(1024, 768) {
        // Attach comes before Start, which already talks to the view: hint mode 1 is set before
        // any event arrives.
        controller.Attach(&view, &window);
        controller.Start();
    }
    // The pointer is stored as well as passed, because the controller also asks the view for it,
    // for example when the finish timer expires.
    void Press(int x, int y) {
        view.cursor = {x, y};
        controller.OnLButtonDown({x, y});
    }
    void Move(int x, int y) {
        view.cursor = {x, y};
        controller.OnMouseMove({x, y});
    }
    void Release(int x, int y) {
        view.cursor = {x, y};
        controller.OnLButtonUp({x, y});
    }
    void Drag(int x0, int y0, int x1, int y1) {
        Press(x0, y0);
        Move(x1, y1);
        Release(x1, y1);
    }
    RRect Rect() const { return controller.Tracker().GetRect(); }
    // The timer's expiry as the overlay handles it.
    void FinishTimer() {
        // Lowered before Finish runs, as an expired timer is no longer armed; if Finish armed it
        // again, the flag would show it.
        view.finishArmed = false;
        controller.Finish();
    }

    FakeView view;
    FakeTrackerWindow window;
    CCaptureController controller;
};

TEST_F(ControllerFixture, DragSelectsAndWalksTheHintModes) {
    EXPECT_EQ(view.mode, 1);
    Press(10, 20);
    EXPECT_EQ(view.mode, 2);
    EXPECT_FALSE(view.boxShown);  // the box comes with the first move
    Move(110, 70);
    // The box shows the rectangle as drawn after this move, beside the pointer.
    EXPECT_TRUE(view.boxShown);
    EXPECT_EQ(view.boxAt, (RPoint{110, 70}));
    // Top-left corner, size and pointer in turn. The size is taken from the rectangle: 110 - 10 =
    // 100 wide and 70 - 20 = 50 high.
    EXPECT_EQ(view.text, " 顶点位置\r\n(10,20)\r\n 矩形大小\r\n(100,50)\r\n 光标坐标\r\n(110,70)");
    Release(110, 70);
    EXPECT_EQ(Rect(), (RRect{10, 20, 110, 70}));
    EXPECT_EQ(view.mode, 3);
    EXPECT_FALSE(view.boxShown);
}

// The double click only arms the timer; Finish then looks at where the pointer is at that moment.
// Off the selection nothing ends and the selection stays, so a second double click can still
// confirm it.
TEST_F(ControllerFixture, DoubleClickConfirmsOnlyOnTheSelection) {
    Drag(10, 20, 110, 70);
    controller.OnLButtonDblClk({50, 50});
    EXPECT_TRUE(view.finishArmed);
    view.cursor = {300, 300};  // pointer moved off before the timer fired
    FinishTimer();
    EXPECT_EQ(view.result, 0);
    controller.OnLButtonDblClk({110, 40});
    view.cursor = {110, 40};  // right edge: not contained, but on the selection
    FinishTimer();
    EXPECT_EQ(view.result, ICaptureView::IDOK);
    EXPECT_EQ(view.resultRect, (RRect{10, 20, 110, 70}));
    EXPECT_FALSE(controller.Tracker().IsShown());
}

// With no move between press and release the rubber band keeps its starting size of one pixel, and
// that counts as a selection: (40,50) gives 40..41 by 50..51.
TEST_F(ControllerFixture, DoubleClickWithNothingSelectedGivesOnePixel) {
    // X11's order: press, release, press, double press, release.
    Press(40, 50);
    Release(40, 50);
    Press(40, 50);
    controller.OnLButtonDblClk({40, 50});
    Release(40, 50);
    EXPECT_EQ(view.boxShows, 0);
    FinishTimer();
    EXPECT_EQ(view.result, ICaptureView::IDOK);
    EXPECT_EQ(view.resultRect, (RRect{40, 50, 41, 51}));
}

TEST_F(ControllerFixture, DoubleClickConfirmsTheSelectionAsItWasBeforeTheClick) {
    // X11's order, with the pointer jittering between and during the clicks: the second press
    // starts a move or a resize, which the double press undoes.
    struct Case {
        const char* what;
        RPoint first, second, during;
    } cases[] = {
        {"inside", {150, 120}, {152, 121}, {154, 123}},
        {"on a handle", {200, 150}, {201, 151}, {199, 149}},
        {"on an edge", {150, 150}, {152, 150}, {150, 147}},
    };
    for (const Case& c : cases) {
        Drag(100, 100, 200, 150);
        // The Drag above has shown the box, so the count restarts here; the check below then
        // covers the clicks alone.
        view.boxShows = 0;
        Press(c.first.x, c.first.y);
        Release(c.first.x, c.first.y);
        // In the edge case the first press at x = 150 is on the bottom-middle handle, which
        // reaches from 148 to 151, while this one at 152 is on the bare edge. Both would start a
        // resize.
        Press(c.second.x, c.second.y);
        controller.OnLButtonDblClk(c.second);
        // The button is still down here, but the double press has ended the move or resize, so
        // this movement must change neither the rectangle nor the box.
        Move(c.during.x, c.during.y);
        Release(c.during.x, c.during.y);
        EXPECT_EQ(Rect(), (RRect{100, 100, 200, 150})) << c.what;
        EXPECT_EQ(view.boxShows, 0) << c.what;
        EXPECT_EQ(view.mode, 3) << c.what;
        EXPECT_TRUE(view.finishArmed) << c.what;
        FinishTimer();
        EXPECT_EQ(view.result, ICaptureView::IDOK) << c.what;
        EXPECT_EQ(view.resultRect, (RRect{100, 100, 200, 150})) << c.what;
        // Without this an IDOK left from one case would satisfy the check of the next. The
        // selection needs no clearing, since a confirmed finish hides the tracker and the next
        // Drag starts a new rubber band.
        view.result = 0;
    }
    // A first click that dragged a little is undone too.
    Drag(100, 100, 200, 150);
    Press(150, 120);
    Move(152, 120);
    Release(152, 120);
    Press(152, 120);
    // The first click has shifted the rectangle to 102..202. Going back only to the state before
    // the second press would keep that shift; the expected 100..200 is the state before the first
    // one.
    controller.OnLButtonDblClk({152, 120});
    Release(152, 120);
    EXPECT_EQ(Rect(), (RRect{100, 100, 200, 150}));
}

// The same event has two meanings: with a rectangle shown it throws that away and returns to the
// start, and with nothing shown it ends the dialog with IDCANCEL.
TEST_F(ControllerFixture, RightButtonResetsThenCancels) {
    Press(10, 10);
    Move(60, 60);
    view.cursor = {60, 60};
    controller.OnRButtonUp({60, 60});  // during the rubber band
    EXPECT_FALSE(controller.Tracker().IsShown());
    EXPECT_EQ(view.mode, 1);  // back to the first hints
    EXPECT_FALSE(view.boxShown);
    EXPECT_EQ(view.result, 0);
    controller.OnRButtonUp({60, 60});
    EXPECT_EQ(view.result, ICaptureView::IDCANCEL);
}

TEST_F(ControllerFixture, KeysWhileShown) {
    EXPECT_FALSE(controller.OnKeyDown(GDK_KEY_Left));  // nothing shown: not consumed
    EXPECT_FALSE(controller.OnKeyDown(GDK_KEY_Escape));
    // Chosen to lie close to all four limits of the 1024x768 screen, so that a few steps reach
    // each of them.
    Drag(2, 2, 1021, 765);
    struct Case {
        unsigned keyval;
        RRect expected;
    } steps[] = {
        {GDK_KEY_Left, {1, 2, 1020, 765}},
        {GDK_KEY_Left, {1, 2, 1020, 765}},  // left - 1 would be 0
        {GDK_KEY_Up, {1, 1, 1020, 764}},
        {GDK_KEY_Up, {1, 1, 1020, 764}},
        {GDK_KEY_Right, {2, 1, 1021, 764}},
        {GDK_KEY_Right, {3, 1, 1022, 764}},
        {GDK_KEY_Right, {4, 1, 1023, 764}},
        {GDK_KEY_Right, {4, 1, 1023, 764}},  // right + 1 would reach the screen width
        {GDK_KEY_Down, {4, 2, 1023, 765}},
        {GDK_KEY_Down, {4, 3, 1023, 766}},
        {GDK_KEY_Down, {4, 4, 1023, 767}},
        {GDK_KEY_Down, {4, 4, 1023, 767}},
    };
    // The steps are cumulative: each expected rectangle starts from the one before, so rows cannot
    // be reordered. A key at its limit is still consumed although nothing moves, and the size
    // stays 1019 by 763 throughout.
    for (const auto& s : steps) {
        EXPECT_TRUE(controller.OnKeyDown(s.keyval));
        EXPECT_EQ(Rect(), s.expected) << s.keyval;
    }
    EXPECT_TRUE(controller.OnKeyDown(GDK_KEY_KP_Left));  // the keypad's arrows too
    EXPECT_EQ(Rect(), (RRect{3, 4, 1022, 767}));
    EXPECT_FALSE(controller.OnKeyDown(GDK_KEY_a));
    EXPECT_TRUE(controller.OnKeyDown(GDK_KEY_Delete));
    EXPECT_EQ(view.mode, 1);
    EXPECT_FALSE(controller.Tracker().IsShown());
    EXPECT_FALSE(controller.OnKeyDown(GDK_KEY_Delete));  // nothing shown any more
}

// Return acts like a double click and only arms the timer, so Escape can still drop the selection
// before any result is given.
TEST_F(ControllerFixture, EnterAndEscapeWhileShown) {
    Drag(100, 100, 200, 200);
    view.cursor = {150, 150};
    EXPECT_TRUE(controller.OnKeyDown(GDK_KEY_Return));
    EXPECT_TRUE(view.finishArmed);
    EXPECT_TRUE(controller.OnKeyDown(GDK_KEY_Escape));
    EXPECT_FALSE(controller.Tracker().IsShown());
    EXPECT_EQ(view.mode, 1);  // the first state's hints again
    EXPECT_EQ(view.result, 0);
}

TEST_F(ControllerFixture, PressesOnTheSelection) {
    Drag(100, 100, 200, 150);
    Press(300, 300);  // outside: nothing
    EXPECT_FALSE(controller.Tracker().IsSizing() || controller.Tracker().IsMoving());
    Press(150, 120);  // inside: move
    EXPECT_TRUE(controller.Tracker().IsMoving());
    // The press was at (150,120), so this moves the rectangle by (10,5): its corner goes from
    // (100,100) to (110,105) and the size stays 100 by 50.
    Move(160, 125);
    EXPECT_TRUE(view.boxShown);
    EXPECT_EQ(view.text,
              " 顶点位置\r\n(110,105)\r\n 矩形大小\r\n(100,50)\r\n 光标坐标\r\n(160,125)");
    Release(160, 125);
    EXPECT_EQ(Rect(), (RRect{110, 105, 210, 155}));
    EXPECT_EQ(view.mode, 3);
    Press(210, 130);  // right edge: resize
    EXPECT_TRUE(controller.Tracker().IsSizing());
    // Only the right side follows the pointer. It goes to 250, while the jump to y = 10 leaves top
    // and bottom at 105 and 155.
    Move(250, 10);
    Release(250, 10);
    EXPECT_EQ(Rect(), (RRect{110, 105, 250, 155}));
}

TEST_F(ControllerFixture, CursorChoice) {
    view.cursor = {50, 50};
    EXPECT_EQ(controller.OnSetCursor(), nullptr);  // nothing shown
    Drag(100, 100, 200, 150);
    struct Case {
        int x, y;
        const char* cursor;
    } cases[] = {
        {100, 100, "nwse-resize"}, {150, 101, "ns-resize"}, {201, 99, "nesw-resize"},
        {200, 110, "ew-resize"},   {130, 150, "ns-resize"}, {100, 140, "ew-resize"},
        {130, 100, "ns-resize"},   {150, 130, "move"},      {300, 10, nullptr},
    };
    for (const Case& c : cases) {
        // OnSetCursor takes no position, so the pointer must be placed in the view first. The
        // point (201,99) lies outside the rectangle but still within the corner handle at
        // (200,100), which reaches from 198 to 201 and from 98 to 101.
        view.cursor = {c.x, c.y};
        const char* cursor = controller.OnSetCursor();
        // Both sides go through "(none)" because a std::string must not be built from a null
        // pointer.
        EXPECT_EQ(std::string(cursor ? cursor : "(none)"),
                  std::string(c.cursor ? c.cursor : "(none)"))
            << c.x << "," << c.y;
    }
}

}  // namespace
