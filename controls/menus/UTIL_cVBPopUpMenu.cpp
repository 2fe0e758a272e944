// Menus are item lists shared between the popup and its sub-menu objects; showing turns them into
// the seam's plain model.
#include "menus/UTIL_cVBPopUpMenu.h"

#include "UTIL_MouseCursorPos_Class.h"

#include "seams/UiSeams.h"

#include <vector>

namespace popup_menu_detail {

// One line of a menu. The sub-menu is held by pointer, so items added to it after this entry was
// made still appear; item.subItems stays empty until modelOf fills a copy.
struct Entry {
    corvanta::PopupMenuItem item; // without sub-items
    std::shared_ptr<MenuItems> subMenu;
};

struct MenuItems {
    std::vector<Entry> entries;
};

} // namespace popup_menu_detail

namespace {

using popup_menu_detail::Entry;
using popup_menu_detail::MenuItems;

// Appends at the end, so menus show their items in the order of the calls.
void insert(const std::shared_ptr<MenuItems> &menu, const QString &caption, int32_t type, int32_t state, int32_t id,
            std::shared_ptr<MenuItems> subMenu = nullptr)
{
    if (!menu)
        return; // a menu never created or already destroyed refuses its items
    Entry entry;
    entry.item.caption = caption;
    entry.item.type = type;
    entry.item.state = state;
    entry.item.id = id;
    // Must be set before the move below, which leaves subMenu null.
    entry.item.opensSubMenu = subMenu != nullptr;
    entry.subMenu = std::move(subMenu);
    menu->entries.push_back(std::move(entry));
}

// Makes a deep copy, sub-menus included, so later changes to the lists do not reach a model
// already handed out.
std::vector<corvanta::PopupMenuItem> modelOf(const MenuItems &menu)
{
    std::vector<corvanta::PopupMenuItem> items;
    for (const Entry &entry : menu.entries) {
        corvanta::PopupMenuItem item = entry.item;
        if (entry.subMenu)
            item.subItems = modelOf(*entry.subMenu);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

// Starts a new empty list on each call; a list made earlier lives on in the menu entry that holds
// it. The returned pointer is what ties the sub-menu to its parent.
std::shared_ptr<MenuItems> UTIL_cVBSubMenu::Create()
{
    MenuHandle = std::make_shared<MenuItems>();
    return MenuHandle;
}

void UTIL_cVBSubMenu::Add(const QString &MenuCaption, int32_t MenuType, int32_t MenuState, int32_t MenuID)
{
    insert(MenuHandle, MenuCaption, MenuType, MenuState, MenuID);
}

// Has to come before any AddMenu or CreateSubMenu, whose items are dropped without a menu. Calling
// it again starts over with an empty list.
void UTIL_cVBPopUpMenu::CreateMenuPopUp()
{
    MenuHandle = std::make_shared<MenuItems>();
}

void UTIL_cVBPopUpMenu::AddMenu(const QString &MenuCaption, int32_t MenuType, int32_t MenuState, int32_t MenuID)
{
    insert(MenuHandle, MenuCaption, MenuType, MenuState, MenuID);
}

void UTIL_cVBPopUpMenu::CreateSubMenu(const QString &MenuCaption, int32_t MenuType, int32_t MenuState, int32_t MenuID)
{
    // The new object gets its own list, so items added through CurrentSubMenu from now on go to
    // this sub-menu, while an earlier one keeps its items through its entry.
    CurrentSubMenu = UTIL_cVBSubMenu();
    insert(MenuHandle, MenuCaption, MenuType, MenuState, MenuID, CurrentSubMenu.Create());
}

corvanta::PopupMenuModel UTIL_cVBPopUpMenu::Model() const
{
    corvanta::PopupMenuModel model;
    if (MenuHandle)
        model.items = modelOf(*MenuHandle);
    return model;
}

// Returns what the seam reports, or 0 when there is no menu. QtPopupMenus also gives 0 when
// nothing is chosen, so an item with id 0 cannot be told from a dismissed menu.
int32_t UTIL_cVBPopUpMenu::ShowMenu(QWidget *)
{
    if (!MenuHandle)
        return 0;
    const UTIL_MouseCursorPos_Class &cursor = UTIL_MouseCursorPos_Class::instance();
    const int32_t x = cursor.GetX();
    const int32_t y = cursor.GetY();
    return corvanta::Ui().popupMenus().trackPopupMenu(Model(), x, y);
}

// Clearing before the reset also empties the list for anyone else sharing it. Afterwards ShowMenu
// returns 0 and added items are ignored until CreateMenuPopUp is called again.
void UTIL_cVBPopUpMenu::MenuUnload()
{
    // Sub-menu objects the caller still holds keep an orphaned list; nothing shows it again.
    if (MenuHandle)
        MenuHandle->entries.clear();
    MenuHandle.reset();
}
