#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCaptureController.h"
#include "FakeTrackerWindow.h"

namespace {

// The overlay without a screen: records what the controller asks of it.
struct FakeView : ICaptureView {
    void SetHintMode(int m) override { mode = m; }
    void PanelUpdateAt(const RPoint& p) override { panelPoints.push_back(p); }
    void SetPositionText(const std::string& t) override { text = t; }
    void PlacePositionBox(int x, int y) override { boxAt = RPoint{x, y}; }
    void ShowPositionBox(bool s) override { boxShown = s; }
    void CapturePointer() override { captured = true; }
    void ReleasePointer() override { captured = false; }
    void ArmFinishTimer() override { finishArmed = true; }
    void KillFinishTimer() override { finishArmed = false; }
    RPoint GetCursorPos() const override { return cursor; }
    int ScreenWidth() const override { return 1024; }
    int ScreenHeight() const override { return 768; }
    void EndDialog(int r, const RRect& rect) override {
        result = r;
        resultRect = rect;
    }
    void OnCancel() override { result = ICaptureView::IDCANCEL; }

    int mode = 0;
    std::vector<RPoint> panelPoints;
    std::string text;
    RPoint boxAt{-1, -1};
    bool boxShown = false;
    bool captured = false;
    bool finishArmed = false;
    RPoint cursor;
    int result = 0;
    RRect resultRect;
};

struct ControllerFixture : ::testing::Test {
    ControllerFixture() : window(1024, 768) {
        controller.Attach(&view, &window);
        controller.Start();
    }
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

    FakeView view;
    FakeTrackerWindow window;
    CCaptureController controller;
};

TEST_F(ControllerFixture, DragSelectsAndWalksTheHintModes) {
    EXPECT_EQ(view.mode, 1);
    Press(10, 20);
    EXPECT_EQ(view.mode, 2);
    EXPECT_TRUE(view.captured);
    EXPECT_TRUE(view.boxShown);
    EXPECT_EQ(view.boxAt, (RPoint{10, 20}));
    Move(110, 70);
    // The text was composed before the tracker followed this move; the pointer part is current.
    EXPECT_EQ(view.text, " 顶点位置\r\n(10,20)\r\n 矩形大小\r\n(1,1)\r\n 光标坐标\r\n(110,70)");
    Release(110, 70);
    EXPECT_EQ(Rect(), (RRect{10, 20, 110, 70}));
    EXPECT_EQ(view.mode, 3);
    EXPECT_FALSE(view.captured);
    EXPECT_FALSE(view.boxShown);
}

TEST_F(ControllerFixture, DoubleClickConfirmsOnlyOnTheSelection) {
    Drag(10, 20, 110, 70);
    controller.OnLButtonDblClk({50, 50});
    EXPECT_TRUE(view.finishArmed);
    view.cursor = {300, 300};  // pointer moved off before the timer fired
    controller.OnTimer(CCaptureController::TIMER_FINISH);
    EXPECT_FALSE(view.finishArmed);
    EXPECT_EQ(view.result, 0);
    controller.OnLButtonDblClk({110, 40});
    view.cursor = {110, 40};  // right edge: not contained, but on the selection
    controller.OnTimer(CCaptureController::TIMER_FINISH);
    EXPECT_EQ(view.result, ICaptureView::IDOK);
    EXPECT_EQ(view.resultRect, (RRect{10, 20, 110, 70}));
    EXPECT_FALSE(controller.Tracker().IsShown());
}

TEST_F(ControllerFixture, DoubleClickWithNothingSelectedGivesOnePixel) {
    // A double click arrives as press, release, double click.
    Press(40, 50);
    Release(40, 50);
    controller.OnLButtonDblClk({40, 50});
    controller.OnTimer(CCaptureController::TIMER_FINISH);
    EXPECT_EQ(view.result, ICaptureView::IDOK);
    EXPECT_EQ(view.resultRect, (RRect{40, 50, 41, 51}));
}

TEST_F(ControllerFixture, RightButtonResetsThenCancels) {
    Press(10, 10);
    Move(60, 60);
    view.cursor = {60, 60};
    controller.OnRButtonUp({60, 60});  // during the rubber band
    EXPECT_FALSE(controller.Tracker().IsShown());
    EXPECT_EQ(view.mode, 2);  // unchanged by the reset
    ASSERT_EQ(view.panelPoints.size(), 1u);
    EXPECT_EQ(view.result, 0);
    controller.OnRButtonUp({60, 60});
    EXPECT_EQ(view.result, ICaptureView::IDCANCEL);
}

TEST_F(ControllerFixture, KeysWhileShown) {
    EXPECT_FALSE(controller.OnKeyDown(CCaptureController::VK_LEFT));  // nothing shown: not consumed
    EXPECT_FALSE(controller.OnKeyDown(CCaptureController::VK_ESCAPE));
    Drag(2, 2, 1021, 765);
    struct Case {
        int vk;
        RRect expected;
    } steps[] = {
        {CCaptureController::VK_LEFT, {1, 2, 1020, 765}},
        {CCaptureController::VK_LEFT, {1, 2, 1020, 765}},  // left - 1 would be 0
        {CCaptureController::VK_UP, {1, 1, 1020, 764}},
        {CCaptureController::VK_UP, {1, 1, 1020, 764}},
        {CCaptureController::VK_RIGHT, {2, 1, 1021, 764}},
        {CCaptureController::VK_RIGHT, {3, 1, 1022, 764}},
        {CCaptureController::VK_RIGHT, {4, 1, 1023, 764}},
        {CCaptureController::VK_RIGHT,
         {4, 1, 1023, 764}},  // right + 1 would reach the screen width
        {CCaptureController::VK_DOWN, {4, 2, 1023, 765}},
        {CCaptureController::VK_DOWN, {4, 3, 1023, 766}},
        {CCaptureController::VK_DOWN, {4, 4, 1023, 767}},
        {CCaptureController::VK_DOWN, {4, 4, 1023, 767}},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(controller.OnKeyDown(s.vk));
        EXPECT_EQ(Rect(), s.expected) << s.vk;
    }
    EXPECT_FALSE(controller.OnKeyDown('A'));
    EXPECT_TRUE(controller.OnKeyDown(CCaptureController::VK_DELETE));
    EXPECT_EQ(view.mode, 1);
    EXPECT_FALSE(controller.Tracker().IsShown());
    EXPECT_FALSE(controller.OnKeyDown(CCaptureController::VK_DELETE));  // nothing shown any more
}

TEST_F(ControllerFixture, EnterAndEscapeWhileShown) {
    Drag(100, 100, 200, 200);
    view.cursor = {150, 150};
    EXPECT_TRUE(controller.OnKeyDown(CCaptureController::VK_RETURN));
    EXPECT_TRUE(view.finishArmed);
    EXPECT_TRUE(controller.OnKeyDown(CCaptureController::VK_ESCAPE));
    EXPECT_FALSE(controller.Tracker().IsShown());
    EXPECT_EQ(view.mode, 3);
    EXPECT_EQ(view.result, 0);
}

TEST_F(ControllerFixture, PressesOnTheSelection) {
    Drag(100, 100, 200, 150);
    Press(300, 300);  // outside: nothing
    EXPECT_FALSE(view.captured);
    EXPECT_FALSE(controller.Tracker().IsSizing() || controller.Tracker().IsMoving());
    Press(150, 120);  // inside: move
    EXPECT_TRUE(controller.Tracker().IsMoving());
    EXPECT_TRUE(view.boxShown);
    Move(160, 125);
    Release(160, 125);
    EXPECT_EQ(Rect(), (RRect{110, 105, 210, 155}));
    EXPECT_EQ(view.mode, 3);
    Press(210, 130);  // right edge: resize
    EXPECT_TRUE(controller.Tracker().IsSizing());
    Move(250, 10);
    Release(250, 10);
    EXPECT_EQ(Rect(), (RRect{110, 105, 250, 155}));
}

TEST_F(ControllerFixture, CursorChoice) {
    view.cursor = {50, 50};
    EXPECT_EQ(controller.OnSetCursor(), 0);  // nothing shown
    Drag(100, 100, 200, 150);
    struct Case {
        int x, y, cursor;
    } cases[] = {
        {100, 100, IDC_SIZENWSE}, {150, 101, IDC_SIZENS},  {201, 99, IDC_SIZENESW},
        {200, 110, IDC_SIZEWE},   {130, 150, IDC_SIZENS},  {100, 140, IDC_SIZEWE},
        {130, 100, IDC_SIZENS},   {150, 130, IDC_SIZEALL}, {300, 10, 0},
    };
    for (const Case& c : cases) {
        view.cursor = {c.x, c.y};
        EXPECT_EQ(controller.OnSetCursor(), c.cursor) << c.x << "," << c.y;
    }
}

}  // namespace
