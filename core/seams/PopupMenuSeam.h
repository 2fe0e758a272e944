// Popup menus built item by item and shown at a screen position; the chosen item's command ID comes
// back as the result. Core stays on QtCore, so the menu travels as plain data: the controls layer
// shows it with Qt, tests answer it from a script.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace corvanta {

// Item types and states with the platform's numbers, as callers pass them.
inline constexpr int32_t MenuTypeText = 0;
inline constexpr int32_t MenuTypeSeparator = 0x800;
inline constexpr int32_t MenuStateNormal = 0;
inline constexpr int32_t MenuStateGrayed = 0x3;
inline constexpr int32_t MenuStateChecked = 0x8;
inline constexpr int32_t MenuStateDefault = 0x1000;

struct PopupMenuItem {
    QString caption;
    int32_t type = MenuTypeText;
    int32_t state = MenuStateNormal;
    int32_t id = 0;
    bool opensSubMenu = false;            // the item only opens `subItems`; it is never chosen itself
    std::vector<PopupMenuItem> subItems;  // in display order
};

struct PopupMenuModel {
    std::vector<PopupMenuItem> items; // in display order
};

class PopupMenuSeam {
public:
    virtual ~PopupMenuSeam() = default;
    // Modal: returns when the menu has closed, with the chosen item's ID, or 0 when it was dismissed.
    // Separators and items that open a sub-menu are never chosen. UI thread.
    virtual int32_t trackPopupMenu(const PopupMenuModel &menu, int32_t screenX, int32_t screenY) = 0;
};

} // namespace corvanta
