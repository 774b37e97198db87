// Where the capture command sends its results that need the screen: the clipboard and the
// notice dialog. The command itself (CCaptureCommand) holds the rules and needs no display.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

// What the notice shows: its text, and whether "将截图另存为..." is available (false when there is
// no file to copy).
struct CCaptureNotice {
    std::string strText;
    bool bCanSaveAs = true;
};

class ICaptureOutput {
public:
    virtual ~ICaptureOutput() = default;

    // Puts picture (a CAIRO_FORMAT_RGB24 image surface) on the clipboard. The clipboard keeps
    // its own copy, so picture may go as soon as this returns. False when it could not be set.
    virtual bool PutOnClipboard(cairo_surface_t* picture) = 0;

    // Shows the capture notice modally and returns the state of its "do not show again" box as
    // the dialog leaves it: the box's state when closed with its close button, false when
    // closed any other way. compose is called once, after the notice has been built and before
    // it is shown, and gives what it shows; it may take a while (it waits for the file). It is
    // not called at all when the notice cannot be shown.
    virtual bool ShowNotice(const std::function<CCaptureNotice()>& compose) = 0;
};
