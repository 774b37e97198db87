/*
 * Loads a dialog and finds its controls, turning a failed load into null results and a cancelled
 * run.
 */
#include "RUiDialog.h"

#include "RUiBuilder.h"

RUiDialog::RUiDialog(const std::string& file) : m_file(file), m_builder(RUiBuilder::Load(file)) {
    if (!m_builder) return;
    m_dialog.reset(dynamic_cast<Gtk::Dialog*>(Find("dialog")));
    if (!m_dialog) Missing("dialog");
}

// An id that names a non-widget, such as an adjustment, also gives null.
Gtk::Widget* RUiDialog::Find(const char* id) const {
    if (!m_builder) return nullptr;
    GObject* object = gtk_builder_get_object(m_builder->gobj(), id);
    return object && GTK_IS_WIDGET(object) ? Glib::wrap(GTK_WIDGET(object)) : nullptr;
}

// Without a builder the flag is still set, but no warning is logged per control.
void RUiDialog::Missing(const char* id) {
    m_bMissing = true;
    if (m_builder) g_warning("ui/%s: no control \"%s\" of the expected kind", m_file.c_str(), id);
}

int RUiDialog::RunModal(Gtk::Window* parent, Gtk::Widget& focus) {
    return m_dialog ? RUiBuilder::RunModal(*m_dialog, parent, focus) : Gtk::RESPONSE_CANCEL;
}
