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

    // Shows the position box with text beside the pointer at p (placed away from the edges of
    // the pointer's monitor), or moves and refreshes it when it is already shown.
    virtual void ShowPositionBox(const std::string& text, const RPoint& p) = 0;
    virtual void HidePositionBox() = 0;

    // Arms the one-shot finish timer (150 ms), replacing one that is already running; on expiry
    // the overlay calls CCaptureController::Finish.
    virtual void ArmFinishTimer() = 0;

    // The pointer position in the overlay's coordinates, read from the system now.
    virtual RPoint GetCursorPos() const = 0;
    // The size of the covered desktop in pixels.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;

    // Keeps rect as the result (IDOK only) and ends the modal run with result.
    virtual void EndDialog(int result, const RRect& rect) = 0;
};
