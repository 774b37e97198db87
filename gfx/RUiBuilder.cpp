/*
 * Turns builder resources into dialogs: placeholders are filled from the string table, GtkBuilder
 * parses the finished XML, and a dialog can then be run modally in a fixed frame. Load relies on
 * Expand and treats an empty result as failure, without a warning; XML that does not parse is
 * logged. RunModal applies SetModalFrame itself, before the dialog is shown.
 */
#include "RUiBuilder.h"

#include <glib.h>
#include <gtkmm/window.h>

#include "RResources.h"
#include "RStrings.h"

namespace RUiBuilder {

std::string Expand(const std::string& file) {
    const std::string ui = RResources::LookupText("ui/" + file);
    std::string out;
    out.reserve(ui.size());
    size_t pos = 0;
    while (pos < ui.size()) {
        const size_t at = ui.find('@', pos);
        const size_t end = at == std::string::npos ? std::string::npos : ui.find('@', at + 1);
        if (end == std::string::npos) {
            // Without a closing '@' the rest is copied unchanged, so a lone '@' survives.
            out.append(ui, pos, std::string::npos);
            break;
        }
        out.append(ui, pos, at - pos);
        std::string name = ui.substr(at + 1, end - at - 1);
        const bool mnemonic = !name.empty() && name[0] == '_';
        if (mnemonic) name.erase(0, 1);
        const std::string& text = RStrings::GetByName(name);
        const std::string value = mnemonic ? RStrings::MnemonicOf(text) : text;
        gchar* escaped = g_markup_escape_text(value.c_str(), static_cast<gssize>(value.size()));
        out += escaped;
        g_free(escaped);
        // Scanning resumes after the closing '@' in the template, so an '@' inside an inserted
        // text is never taken for a placeholder.
        pos = end + 1;
    }
    return out;
}

Glib::RefPtr<Gtk::Builder> Load(const std::string& file) {
    const std::string ui = Expand(file);
    if (ui.empty()) return {};
    GtkBuilder* builder = gtk_builder_new();
    GError* error = nullptr;
    if (!gtk_builder_add_from_string(builder, ui.c_str(), static_cast<gsize>(ui.size()), &error)) {
        g_warning("ui/%s: %s", file.c_str(), error->message);
        g_error_free(error);
        g_object_unref(builder);
        return {};
    }
    // The wrapper takes over the reference from gtk_builder_new, so this path has no unref.
    return Glib::wrap(builder);
}

void SetModalFrame(Gtk::Window& dialog) {
    dialog.set_resizable(false);
    dialog.set_modal(true);
    dialog.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    // Decorations and functions are set on the GdkWindow, which exists once the dialog is
    // realized; until then the call waits for the realize signal.
    auto apply = [&dialog] {
        if (auto window = dialog.get_window()) {
            window->set_decorations(Gdk::DECOR_BORDER | Gdk::DECOR_TITLE | Gdk::DECOR_MENU);
            window->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE);
        }
    };
    if (dialog.get_realized())
        apply();
    else
        dialog.signal_realize().connect(apply);
}

int RunModal(Gtk::Dialog& dialog, Gtk::Window* parent, Gtk::Widget& focus) {
    if (parent) dialog.set_transient_for(*parent);
    dialog.set_position(parent ? Gtk::WIN_POS_CENTER_ON_PARENT : Gtk::WIN_POS_CENTER);
    SetModalFrame(dialog);
    focus.grab_focus();
    const int result = dialog.run();
    // run() returns on a response without hiding the dialog. Hiding rather than destroying it
    // leaves the controls readable.
    dialog.hide();
    return result;
}

}  // namespace RUiBuilder
