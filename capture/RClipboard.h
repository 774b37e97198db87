// The CLIPBOARD selection of the X display, holding a picture for other programs.
//
// On X11 a selection lives only as long as its owner: the picture set here is offered for as
// long as the program runs, and StoreAtExit hands it to a clipboard manager when one runs, so
// that it can still be pasted after the program has ended.
#pragma once

#include <cairo.h>

namespace RClipboard {

// Puts picture (a CAIRO_FORMAT_RGB24 or ARGB32 image surface; alpha is not kept) on the
// clipboard of the default display as an image (offered as image/png, image/bmp and GTK's other
// image formats), pixel for pixel. The clipboard takes its own copy of the pixels and encodes
// them only when another program asks for a format. Also marks the content as one a clipboard
// manager may store. False when there is no display or picture is unusable.
bool SetImage(cairo_surface_t* picture);

// Asks a running clipboard manager to take over whatever the program owns on the clipboard and
// waits for it (GTK's own bounded wait); returns at once when the program owns nothing or no
// manager runs. To be called once as the program ends, while the display is still open.
void StoreAtExit();

}  // namespace RClipboard
