// A popup menu built item by item and shown at the mouse pointer; the chosen item's command ID is the
// result, 0 when the menu was dismissed. One object per showing: CreateMenuPopUp, AddMenu and
// CreateSubMenu (followed by SubMenu().Add for its items) in display order, ShowMenu, MenuUnload.
// The menu is shown through core's popup-menu seam, so tests answer it. UI thread only.
#pragma once

#include "seams/PopupMenuSeam.h"

#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

namespace popup_menu_detail {
struct MenuItems;
}

// A sub-menu hanging under one item of a popup menu. The object only holds the menu: dropping it does
// not remove the menu or its items.
class UTIL_cVBSubMenu {
public:
    void Add(const QString &MenuCaption, int32_t MenuType, int32_t MenuState, int32_t MenuID);

private:
    friend class UTIL_cVBPopUpMenu;
    std::shared_ptr<popup_menu_detail::MenuItems> Create();
    std::shared_ptr<popup_menu_detail::MenuItems> MenuHandle;
};

class UTIL_cVBPopUpMenu {
public:
    void CreateMenuPopUp();
    // MenuType 0 text or 0x800 separator ("--"); MenuState 0, 8 checked, 0x1000 default (bold) and their
    // sums; MenuID is what ShowMenu returns for the item.
    void AddMenu(const QString &MenuCaption, int32_t MenuType, int32_t MenuState, int32_t MenuID);
    // An item that opens a new sub-menu; fill it through SubMenu() right after.
    void CreateSubMenu(const QString &MenuCaption, int32_t MenuType, int32_t MenuState, int32_t MenuID);
    UTIL_cVBSubMenu &SubMenu() { return CurrentSubMenu; }
    // Modal: returns when the menu has closed. `mHWND` is the owner window (kept for callers; the menu
    // needs none to show).
    int32_t ShowMenu(QWidget *mHWND);
    // Destroys the menu with its sub-menus; items added afterwards are dropped.
    void MenuUnload();

    // What ShowMenu shows.
    corvanta::PopupMenuModel Model() const;

private:
    std::shared_ptr<popup_menu_detail::MenuItems> MenuHandle;
    UTIL_cVBSubMenu CurrentSubMenu;
};
