// Calls for attention in a Wayland session, through the compositor's activation protocol
// (xdg-activation): there a window has no urgency hint.
#pragma once

namespace Gtk {
class Window;
}

class RActivation {
public:
    // Asks the compositor to activate window (mapped, on Wayland) with a token that this program
    // makes for itself, tied to no input of the user's. Compositors take such a request from a
    // window without the keyboard focus as a call for attention and leave the focus where it is:
    // sway marks the window urgent until it is focused, GNOME says it "is ready", KDE highlights
    // its task-bar entry. Nothing else of the window changes. False when the session is not
    // Wayland, window has no surface or the compositor offers no xdg-activation.
    static bool RequestAttention(Gtk::Window& window);
};
