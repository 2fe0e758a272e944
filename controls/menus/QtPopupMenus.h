// The popup-menu seam of core shown as a Qt menu: items in order, separators, check marks, the default
// item in bold, grayed items disabled, sub-menus. The program installs it at start-up
// (Ui().setPopupMenus).
#pragma once

#include "seams/PopupMenuSeam.h"

class QtPopupMenus final : public corvanta::PopupMenuSeam {
public:
    int32_t trackPopupMenu(const corvanta::PopupMenuModel &menu, int32_t screenX, int32_t screenY) override;
};
