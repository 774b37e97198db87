// The overlay's input handling: the state machine of selecting, resizing, moving and confirming a
// capture area, the keys, the cursor choice and the position text. It owns the tracker and talks
// to the overlay only through ICaptureView, so it runs without a screen.
#pragma once

#include <string>

#include "ICaptureView.h"
#include "RRectTracker.h"

class CCaptureController {
public:
    // Timers of the overlay.
    enum : int { TIMER_SHOW_PANEL = 4096, TIMER_FINISH = 4097 };
    // Virtual key codes the controller handles.
    enum : int {
        VK_RETURN = 13,
        VK_ESCAPE = 27,
        VK_LEFT = 37,
        VK_UP = 38,
        VK_RIGHT = 39,
        VK_DOWN = 40,
        VK_DELETE = 46,
    };

    CCaptureController() = default;
    virtual ~CCaptureController() = default;
    CCaptureController(const CCaptureController&) = delete;
    CCaptureController& operator=(const CCaptureController&) = delete;

    // Binds the controller to the overlay: the tracker draws on window and sends its restore
    // requests there. Call once the overlay's window exists.
    void Attach(ICaptureView* view, ITrackerWindow* window);
    // Hint mode 1 and an empty tracker.
    void Start();

    void OnMouseMove(const RPoint& p);
    void OnLButtonDown(const RPoint& p);
    void OnLButtonUp(const RPoint& p);
    void OnLButtonDblClk(const RPoint& p);
    void OnRButtonUp(const RPoint& p);
    // Handles a key press; returns true when the key was consumed (only while a selection is
    // shown, and only for Enter, Escape, the arrows and Delete).
    bool OnKeyDown(int vk);
    // Handles the expiry of one of the overlay's timers.
    void OnTimer(int id);
    // Confirms the selection when the pointer is on or in it; otherwise nothing happens.
    void Finish();

    // The cursor for the pointer now: a system cursor id (RCursorId), or 0 when the controller
    // declines and the overlay shows its own cursor.
    int OnSetCursor() const;

    // The position text for the tracker's rectangle and the pointer position.
    std::string FormatPosition() const;
    static std::string FormatPosition(const RRect& r, const RPoint& pointer);

    RRectTracker& Tracker() { return tracker; }
    const RRectTracker& Tracker() const { return tracker; }

private:
    void ShowBoxAt(const RPoint& p);
    // The position text set into the box, and the box placed at p.
    void UpdateBox(const RPoint& p);

    ICaptureView* dlg = nullptr;
    RRectTracker tracker;
};
