// The menus of the program (resource 128, the main menu, and 133, the tray menu) built as GTK
// menus with their texts, access keys and status-bar prompts from the string table.
#pragma once

#include <gtkmm/accelgroup.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubar.h>

#include <functional>
#include <vector>

#include "RCommandIds.h"
#include "RStringId.h"

namespace RMenuResource {

enum : int { IDR_MAINFRAME = 128, IDR_TRAYMENU = 133 };

struct Item {
    RStringId text;      // 0 for a separator
    int command;         // 0 for a separator
    RStringId prompt;    // 0 when the item has no status-bar prompt
    bool check;          // a check item (the status bar's show/hide item)
    guint accelKey = 0;  // the key (GDK key value, no modifier) that chooses it; 0 for none
};

struct Popup {
    RStringId text;
    std::vector<Item> items;
};

// The popups of a menu resource, top to bottom, as the program defines them.
const std::vector<Popup>& Menu(int resource);

struct Callbacks {
    std::function<void(int command)> command;      // an item was chosen
    std::function<void(RStringId prompt)> select;  // an item was highlighted (0: no prompt)
    std::function<void()> deselect;                // the highlight left the item
    Glib::RefPtr<Gtk::AccelGroup> accelGroup;      // receives the items' keys; may be empty
};

// Fills bar with the popups of resource; check items start ticked.
void BuildMenuBar(int resource, Gtk::MenuBar& bar, const Callbacks& callbacks);
// The first popup of resource as a menu of its own (the tray menu), owned by the caller.
Gtk::Menu* BuildPopup(int resource, const Callbacks& callbacks);

}  // namespace RMenuResource
