// What the web views need from the main window. The main frame implements it; the views never
// see the frame's class.
#pragma once

#include <string>

namespace Gtk {
class Window;
}

class IKSViewHost {
public:
    virtual ~IKSViewHost() = default;

    // Sets the main window's caption.
    virtual void SetWindowText(const std::string& text) = 0;
    // Sets the frame's quit flag: the next close request closes the window for good.
    virtual void SetQuitting(bool quitting) = 0;
    // Posts a close request to the main window; it runs later from the main loop.
    virtual void PostClose() = 0;
    // The main window, as the parent of dialogs and message boxes the views open.
    virtual Gtk::Window* GetMainWindow() = 0;
};
