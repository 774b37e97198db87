// What the capture controller needs of the overlay window. The overlay implements it; the tests
// implement it without a screen.
#pragma once

#include <string>

#include "RRect.h"

class ICaptureView {
public:
    // Results of the overlay's modal run.
    enum : int { IDOK = 1, IDCANCEL = 2 };

    virtual ~ICaptureView() = default;

    // Sets the hint mode of the information panel (1, 2 or 3).
    virtual void SetHintMode(int mode) = 0;
    // Lets the panel follow the screen point p (colour readout, keeping out of the way).
    virtual void PanelUpdateAt(const RPoint& p) = 0;

    // The position box: its text, its place beside the pointer at (x, y), and its visibility.
    virtual void SetPositionText(const std::string& text) = 0;
    virtual void PlacePositionBox(int x, int y) = 0;
    virtual void ShowPositionBox(bool show) = 0;

    // Routes all pointer input to the overlay, or stops doing so.
    virtual void CapturePointer() = 0;
    virtual void ReleasePointer() = 0;

    // Arms the one-shot finish timer (150 ms), replacing one that is already running.
    virtual void ArmFinishTimer() = 0;
    // Stops the finish timer.
    virtual void KillFinishTimer() = 0;

    // The pointer position in the overlay's coordinates, read from the system now.
    virtual RPoint GetCursorPos() const = 0;
    // The screen size in pixels.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;

    // Keeps rect as the result and ends the modal run with result (IDOK or IDCANCEL).
    virtual void EndDialog(int result, const RRect& rect) = 0;
    // The overlay's own cancel: ends the modal run with IDCANCEL.
    virtual void OnCancel() = 0;
};
