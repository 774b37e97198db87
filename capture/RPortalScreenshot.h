// The screen as the desktop's screenshot service gives it (org.freedesktop.portal.Screenshot on
// the session bus), for sessions in which no program may read the screen itself (Wayland).
//
// The request is non-interactive: the desktop shows no dialog. The answer arrives as a Response
// signal naming a picture file, which is read once and removed.
#pragma once

#include <cairo.h>

class RPortalScreenshot {
public:
    enum class Result {
        kOk,         // the picture arrived
        kNoService,  // no screenshot service on the bus, or none answered in time
        kRefused,    // the service answered without a picture (denied, cancelled)
        kFailed,     // the picture it named could not be read
    };

    // How long Take waits for the service's answer; its first call may have to start it.
    static constexpr int kDefaultTimeoutMs = 5000;

    // Asks for a picture of the whole desktop and waits for the answer, up to timeoutMs. While it
    // waits only a private main context runs, so no other event of the program is handled and the
    // caller sees one synchronous call. On kOk *picture is a new CAIRO_FORMAT_RGB24 surface of
    // the desktop in device pixels, with one reference for the caller; otherwise it is null.
    static Result Take(cairo_surface_t** picture, int timeoutMs = kDefaultTimeoutMs);
};
