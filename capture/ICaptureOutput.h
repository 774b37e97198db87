// Where the capture command sends its results that need the screen: the clipboard and the
// notice dialog. The command itself (CCaptureCommand) holds the rules and needs no display.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

class ICaptureOutput {
public:
    virtual ~ICaptureOutput() = default;

    // Puts picture (a CAIRO_FORMAT_RGB24 image surface) on the clipboard. The clipboard keeps
    // its own copy, so picture may go as soon as this returns. False when it could not be set.
    virtual bool PutOnClipboard(cairo_surface_t* picture) = 0;

    // Shows the capture notice with text modally and returns the state of its "do not show
    // again" box as the dialog leaves it: the box's state when closed with its close button,
    // false when closed any other way. shown, when set, is called once the notice is on the
    // screen and before it handles any input; not at all when the notice cannot be shown.
    virtual bool ShowNotice(const std::string& text, const std::function<void()>& shown) = 0;
};
