// Windows as surfaces of the compositor's layer shell (wlr-layer-shell, through gtk-layer-shell)
// in a Wayland session: there a window cannot place itself at screen coordinates, stay above
// others or cover the screen; a layer surface is placed by the compositor exactly as asked.
#pragma once

namespace Gtk {
class Window;
}

class RLayerSurface {
public:
    // True when GDK runs on Wayland.
    static bool IsWayland();
    // True when GDK runs on Wayland and the compositor offers the layer shell.
    static bool IsSupported();

    // Makes window, not realized yet, a surface of the overlay layer that covers its whole
    // output, above every panel, with the keyboard its own while it is mapped. False (and window
    // unchanged) where the layer shell is not offered.
    static bool MakeOverlay(Gtk::Window& window);
    // Makes window, not realized yet, a surface of the overlay layer whose bottom-right corner is
    // right pixels from the output's right edge and bottom pixels from its bottom edge, whatever
    // panels reserve, never taking the keyboard. False where the layer shell is not offered.
    static bool MakeCorner(Gtk::Window& window, int right, int bottom);
};
