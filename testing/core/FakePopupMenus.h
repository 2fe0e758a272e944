// Popup menus for tests: every menu shown is recorded with its position; answers come from a script of
// caption paths ({"Fade in", "2 sec"}), an empty path or an empty script dismissing the menu. Choosing
// a separator, an item that opens a sub-menu, a grayed item or a caption the menu does not hold
// closes the menu without a choice, as the platform never returns such an item.
#pragma once

#include "seams/PopupMenuSeam.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace testing_core {

class FakePopupMenus final : public corvanta::PopupMenuSeam {
public:
    int32_t trackPopupMenu(const corvanta::PopupMenuModel &menu, int32_t screenX, int32_t screenY) override
    {
        shown.push_back(menu);
        positions.push_back({screenX, screenY});
        if (answers.empty())
            return 0;
        const QStringList path = answers.front();
        answers.pop_front();
        return choose(menu.items, path, 0);
    }

    struct Position {
        int32_t x;
        int32_t y;
    };
    std::vector<corvanta::PopupMenuModel> shown;
    std::vector<Position> positions;
    std::deque<QStringList> answers;

private:
    static int32_t choose(const std::vector<corvanta::PopupMenuItem> &items, const QStringList &path, int depth)
    {
        if (depth >= path.size())
            return 0;
        for (const corvanta::PopupMenuItem &item : items) {
            if (item.caption != path[depth])
                continue;
            if (item.opensSubMenu)
                return choose(item.subItems, path, depth + 1);
            const bool choosable = item.type != corvanta::MenuTypeSeparator
                && (item.state & corvanta::MenuStateGrayed) == 0 && depth == path.size() - 1;
            return choosable ? item.id : 0;
        }
        return 0;
    }
};

} // namespace testing_core
