/*
 * Turns static tables of popups and items into GTK menus. Menu picks the table for a resource
 * number, and BuildMenuBar and BuildPopup both pass its popups to Fill, which creates one widget
 * per item and wires it to the caller's callbacks. The tables hold string ids only; texts are
 * looked up while the widgets are built.
 */
#include "RMenuResource.h"

#include <gtkmm/checkmenuitem.h>
#include <gtkmm/separatormenuitem.h>

#include "RStrings.h"

namespace RMenuResource {
namespace {

const RStringId kNone = static_cast<RStringId>(0);

const std::vector<Popup> kMainMenu = {
    {IDS_MENU_FILE,
     {{kNone, 0, kNone, false}, {IDS_MENU_APP_QUIT, ID_APP_QUIT, IDS_PROMPT_APP_QUIT, false}}},
    {IDS_MENU_VIEW,
     {{IDS_MENU_STATUS_BAR, ID_VIEW_STATUS_BAR, IDS_PROMPT_VIEW_STATUS_BAR, true},
      {IDS_MENU_REFRESH, ID_VIEW_REFRESH, IDS_PROMPT_VIEW_REFRESH, false, GDK_KEY_F5}}},
    {IDS_MENU_TOOLS,
     {{IDS_MENU_SCREEN_CAPTURE, ID_SCREEN_CAPTURE, IDS_PROMPT_SCREEN_CAPTURE, false},
      {kNone, 0, kNone, false},
      {IDS_MENU_SERVER_SETTINGS, ID_SERVER_SETTINGS, IDS_PROMPT_SERVER_SETTINGS, false},
      {IDS_MENU_CAPTURE_SETTINGS, ID_CAPTURE_SETTINGS, IDS_PROMPT_CAPTURE_SETTINGS, false}}},
    {IDS_MENU_HELP, {{IDS_MENU_ABOUT, ID_APP_ABOUT, IDS_PROMPT_APP_ABOUT, false}}},
};

// BuildPopup uses only the items of this single entry, so the popup's own text does not appear in
// the menu it builds.
const std::vector<Popup> kTrayMenu = {
    {IDS_MENU_TRAY,
     {{IDS_MENU_TRAY_OPEN, ID_TRAY_OPEN, kNone, false},
      {IDS_MENU_SCREEN_CAPTURE, ID_SCREEN_CAPTURE, IDS_PROMPT_SCREEN_CAPTURE, false},
      {kNone, 0, kNone, false},
      {IDS_MENU_APP_QUIT, ID_APP_QUIT, IDS_PROMPT_APP_QUIT, false}}},
};

void Fill(Gtk::Menu& menu, const Popup& popup, const Callbacks& callbacks) {
    for (const Item& item : popup.items) {
        // Command 0 alone marks a separator, and it is tested before the text is looked up.
        if (item.command == 0) {
            menu.append(*Gtk::manage(new Gtk::SeparatorMenuItem()));
            continue;
        }
        Gtk::MenuItem* widget = nullptr;
        if (item.check) {
            auto* check = Gtk::manage(new Gtk::CheckMenuItem(RStrings::Mnemonic(item.text), true));
            // Ticked before the activate handler is connected: set_active emits "activate" when
            // the state changes, which would otherwise send the item's command while the menu is
            // still being built.
            check->set_active(true);
            widget = check;
        } else {
            widget = Gtk::manage(new Gtk::MenuItem(RStrings::Mnemonic(item.text), true));
        }
        const int command = item.command;
        const RStringId prompt = item.prompt;
        // The handlers hold their own copies of callbacks, so the caller's struct need not outlive
        // the menu. An unset function is skipped.
        widget->signal_activate().connect([callbacks, command] {
            if (callbacks.command) callbacks.command(command);
        });
        widget->signal_select().connect([callbacks, prompt] {
            if (callbacks.select) callbacks.select(prompt);
        });
        widget->signal_deselect().connect([callbacks] {
            if (callbacks.deselect) callbacks.deselect();
        });
        // The key triggers the same "activate" signal as a click, so both end in
        // callbacks.command.
        if (item.accelKey && callbacks.accelGroup)
            widget->add_accelerator("activate", callbacks.accelGroup, item.accelKey,
                                    Gdk::ModifierType(0), Gtk::ACCEL_VISIBLE);
        menu.append(*widget);
    }
    menu.show_all();
}

}  // namespace

// An unknown resource yields an empty list, not an error: BuildMenuBar then adds nothing and
// BuildPopup returns null.
const std::vector<Popup>& Menu(int resource) {
    static const std::vector<Popup> empty;
    return resource == IDR_MAINFRAME ? kMainMenu : resource == IDR_TRAYMENU ? kTrayMenu : empty;
}

void BuildMenuBar(int resource, Gtk::MenuBar& bar, const Callbacks& callbacks) {
    for (const Popup& popup : Menu(resource)) {
        auto* top = Gtk::manage(new Gtk::MenuItem(RStrings::Mnemonic(popup.text), true));
        auto* menu = Gtk::manage(new Gtk::Menu());
        Fill(*menu, popup, callbacks);
        top->set_submenu(*menu);
        bar.append(*top);
    }
    bar.show_all();
}

Gtk::Menu* BuildPopup(int resource, const Callbacks& callbacks) {
    const auto& popups = Menu(resource);
    if (popups.empty()) return nullptr;
    // Not wrapped in Gtk::manage, unlike the submenus of a menu bar, because no container takes
    // this menu over; the caller must delete it.
    auto* menu = new Gtk::Menu();
    Fill(*menu, popups.front(), callbacks);
    return menu;
}

}  // namespace RMenuResource
