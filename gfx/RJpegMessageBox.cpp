/*
 * Shows the text in a modal box and returns once it is dismissed, or prints it when there is no
 * display.
 */
#include "RJpegMessageBox.h"

#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include <cstdio>

#include "RStrings.h"

namespace {

Gtk::Window* ActiveWindow() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (window->get_visible() && window->is_active()) return window;
    }
    return nullptr;
}

}  // namespace

void RJpegMessageBox::ReportJpegError(const std::string& text) {
    try {
        // Tested before any dialog is made, because GTK widgets need a display.
        if (gdk_display_get_default() == nullptr) {
            std::fprintf(stderr, "%s: %s\n", RStrings::Get(IDS_JPEG_ERROR_CAPTION).c_str(),
                         text.c_str());
            return;
        }
        // The first false turns markup off, so characters such as < and & appear literally.
        Gtk::MessageDialog box(text, false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
        box.set_title(RStrings::Get(IDS_JPEG_ERROR_CAPTION));
        // With no active window the box simply runs without an owner.
        if (Gtk::Window* owner = ActiveWindow()) box.set_transient_for(*owner);
        box.run();
    } catch (...) {
        // Called from inside the JPEG library: nothing may leave this function.
    }
}
