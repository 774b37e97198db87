// Loads the GtkBuilder files of res/ui with their texts from the string table.
#pragma once

#include <gtkmm/builder.h>
#include <gtkmm/dialog.h>

#include <string>

namespace RUiBuilder {

// Template sizes in pixels: 1.5 pixels a dialog unit both ways, as a 9 pt font makes them at
// 96 dpi. Dialogs use them as minimums and grow with the desktop's font.
constexpr int DialogUnits(int du) { return du * 3 / 2; }

// The builder text of resource "ui/<file>" with "@NAME@" replaced by the text of the string
// table entry NAME and "@_NAME@" by its GTK mnemonic form, both XML-escaped.
std::string Expand(const std::string& file);

// A builder made from Expand(file); an empty pointer when the file is missing or invalid.
Glib::RefPtr<Gtk::Builder> Load(const std::string& file);

// Gives a dialog the window-manager frame of a modal dialog box: caption, close box and
// system menu, no minimise or maximise box, not resizable.
void SetModalFrame(Gtk::Window& dialog);

// Runs dialog modally over parent (may be null) with focus first, as a modal dialog box, and hides
// it when it ends; returns the response. The controls keep their state for the caller to read.
int RunModal(Gtk::Dialog& dialog, Gtk::Window* parent, Gtk::Widget& focus);

}  // namespace RUiBuilder
