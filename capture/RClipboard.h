// The CLIPBOARD selection of the X display, holding a picture for other programs.
//
// On X11 a selection lives only as long as its owner: the picture set here is offered for as
// long as the program runs. It is marked as one a clipboard manager may store, so that GTK, as
// the application shuts down (the end of Gtk::Application::run, or of the outermost gtk_main),
// hands it to a running clipboard manager and it can still be pasted after the program ended.
#pragma once

#include <cairo.h>

namespace RClipboard {

// Puts picture (a CAIRO_FORMAT_RGB24 or ARGB32 image surface; alpha is not kept) on the
// clipboard of the default display as an image (offered as image/png, image/bmp and GTK's other
// image formats), pixel for pixel. The clipboard takes its own copy of the pixels and encodes
// them only when another program asks for a format. False when there is no display or picture
// is unusable.
bool SetImage(cairo_surface_t* picture);

}  // namespace RClipboard
