// The overlay's input handling: the state machine of selecting, resizing, moving and confirming a
// capture area, the keys, the cursor choice and the position text. It owns the tracker and talks
// to the overlay only through ICaptureView, so it runs without a screen.
#pragma once

#include <string>

#include "ICaptureView.h"
#include "RRectTracker.h"

class CCaptureController {
public:
    CCaptureController() = default;
    CCaptureController(const CCaptureController&) = delete;
    CCaptureController& operator=(const CCaptureController&) = delete;

    // Binds the controller to the overlay: the tracker draws on window and sends its restore
    // requests there. Call once the overlay's window exists.
    void Attach(ICaptureView* view, ITrackerWindow* window);
    // Hint mode 1 and an empty tracker.
    void Start();

    // Pointer input in the overlay's coordinates. X11 delivers a double click as press,
    // release, press, double press, release: the double press cancels what its own press
    // started and puts the selection back as it was before the first press (or, when there was
    // none, as the first click left it), then arms the finish timer.
    void OnMouseMove(const RPoint& p);
    void OnLButtonDown(const RPoint& p);
    void OnLButtonUp(const RPoint& p);
    void OnLButtonDblClk(const RPoint& p);
    void OnRButtonUp(const RPoint& p);
    // Handles a key press (a GDK key value); returns true when the key was consumed (only while
    // a selection is shown, and only for Enter, Escape, the arrows and Delete).
    bool OnKeyDown(unsigned keyval);
    // Confirms the selection when the pointer is on or in it; otherwise nothing happens.
    void Finish();

    // The GDK cursor name for the pointer now, or nullptr when the controller declines and the
    // overlay shows its own cursor.
    const char* OnSetCursor() const;

    // The position text for the tracker's rectangle and the pointer position.
    std::string FormatPosition() const;
    static std::string FormatPosition(const RRect& r, const RPoint& pointer);

    RRectTracker& Tracker() { return tracker; }
    const RRectTracker& Tracker() const { return tracker; }

private:
    // Clears the selection and forgets it as the one before a click.
    void Clear();

    ICaptureView* dlg = nullptr;
    RRectTracker tracker;
    // The selection (null: none) before the previous press and before the latest one.
    RRect beforePress[2];
};
