// A dialog built from its GtkBuilder file under res/ui (texts from the string table, see
// RUiBuilder::Expand). It owns the file's top-level "dialog" and finds the controls by their
// ids, warning once for each control that the file lacks or that is of another class, so that
// a broken file names what is wrong instead of leaving a dialog that silently does nothing.
#pragma once

#include <gtkmm/builder.h>
#include <gtkmm/dialog.h>

#include <memory>
#include <string>

class RUiDialog {
public:
    explicit RUiDialog(const std::string& file);
    RUiDialog(const RUiDialog&) = delete;
    RUiDialog& operator=(const RUiDialog&) = delete;

    // The dialog; null when the file is missing or invalid.
    Gtk::Dialog* Get() const { return m_dialog.get(); }
    Gtk::Dialog* operator->() const { return m_dialog.get(); }

    // The control called id, as a T; null, with a warning naming the file and the id, when the
    // file has no such control or it is not a T.
    template <class T>
    T* Control(const char* id) {
        T* control = dynamic_cast<T*>(Find(id));
        if (!control) Missing(id);
        return control;
    }

    // True when the dialog loaded and every control asked for so far was found.
    bool Complete() const { return m_dialog && !m_bMissing; }

    // Runs the dialog modally over parent with focus first (RUiBuilder::RunModal).
    int RunModal(Gtk::Window* parent, Gtk::Widget& focus);

private:
    Gtk::Widget* Find(const char* id) const;
    void Missing(const char* id);

    std::string m_file;
    Glib::RefPtr<Gtk::Builder> m_builder;
    std::unique_ptr<Gtk::Dialog> m_dialog;  // a top-level of the builder: ours to delete
    bool m_bMissing = false;
};
