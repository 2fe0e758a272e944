// QMenu::exec runs the modal menu loop (timers and painting go on) and hands back the chosen action.
#include "menus/QtPopupMenus.h"

#include <QAction>
#include <QMenu>

namespace {

void fill(QMenu &menu, const std::vector<corvanta::PopupMenuItem> &items)
{
    for (const corvanta::PopupMenuItem &item : items) {
        if (item.type & corvanta::MenuTypeSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (item.opensSubMenu) {
            QMenu *sub = menu.addMenu(item.caption);
            fill(*sub, item.subItems);
            action = sub->menuAction();
        } else {
            action = menu.addAction(item.caption);
            action->setData(item.id);
        }
        if (item.state & corvanta::MenuStateChecked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.state & corvanta::MenuStateDefault) {
            // setDefaultAction does not make the text bold in Qt 6.4; the platform's default item is.
            QFont bold = menu.font();
            bold.setBold(true);
            action->setFont(bold);
        }
        if ((item.state & corvanta::MenuStateGrayed) != 0)
            action->setEnabled(false);
    }
}

} // namespace

int32_t QtPopupMenus::trackPopupMenu(const corvanta::PopupMenuModel &model, int32_t screenX, int32_t screenY)
{
    QMenu menu;
    fill(menu, model.items);
    const QAction *chosen = menu.exec(QPoint(screenX, screenY));
    if (!chosen || !chosen->data().isValid())
        return 0;
    return chosen->data().toInt();
}
