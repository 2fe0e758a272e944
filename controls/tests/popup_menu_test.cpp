// Popup menus: the model built in call order with sub-menus and states, the chosen ID through the
// seam's fake, and Qt's menu itself driven offscreen.
#include "WidgetTestApp.h"

#include "menus/QtPopupMenus.h"
#include "menus/UTIL_cVBPopUpMenu.h"
#include "UTIL_MouseCursorPos_Class.h"

#include "FakeUi.h"
#include "QtPrinters.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using corvanta::MenuStateChecked;
using corvanta::MenuStateDefault;
using corvanta::MenuTypeSeparator;

// The shape of an event's menu: commands, a separator, a sub-menu with a checked default item.
void buildEventMenu(UTIL_cVBPopUpMenu &menu)
{
    // Commands and the separator carry IDs 1 to 5 in call order, and sub-menu items start at 10
    // and 20, so a wrong level shows at once in the returned ID.
    menu.CreateMenuPopUp();
    menu.AddMenu(QStringLiteral("Cut"), 0, 0, 1);
    menu.AddMenu(QStringLiteral("--"), MenuTypeSeparator, 0, 2);
    // SubMenu() stands for the sub-menu created last, so its items must be added before the next
    // CreateSubMenu call. Here 10 and 11 land under "Gain" and 20 under "Fade in".
    menu.CreateSubMenu(QStringLiteral("Gain"), 0, 0, 3);
    menu.SubMenu().Add(QStringLiteral("0 dB"), 0, MenuStateChecked | MenuStateDefault, 10);
    menu.SubMenu().Add(QStringLiteral("6 dB"), 0, 0, 11);
    menu.CreateSubMenu(QStringLiteral("Fade in"), 0, 0, 4);
    menu.SubMenu().Add(QStringLiteral("1 sec"), 0, 0, 20);
    menu.AddMenu(QStringLiteral("Delete"), 0, 0, 5);
}

TEST(PopupMenuTest, ItemsStandInCallOrderAndOnlyPlainItemsCanBeChosen)
{
    widgetTestApp();
    testing_core::FakeUi ui;
    // The negative x must reach the seam unchanged; a position forced to zero or above would open
    // the menu on the wrong monitor.
    UTIL_MouseCursorPos_Class::instance().setPositionSource([] { return QPoint(-250, 40); }); // a monitor on the left
    UTIL_cVBPopUpMenu menu;
    buildEventMenu(menu);

    const corvanta::PopupMenuModel model = menu.Model();
    QStringList captions;
    for (const auto &item : model.items)
        captions << item.caption;
    EXPECT_EQ(captions, QStringList({"Cut", "--", "Gain", "Fade in", "Delete"}));
    ASSERT_EQ(model.items[2].subItems.size(), 2u); // the second sub-menu left the first one filled
    EXPECT_EQ(model.items[2].subItems[0].state, MenuStateChecked | MenuStateDefault);
    EXPECT_TRUE(model.items[3].opensSubMenu);

    // The captions to follow from the top level down to the chosen item, and the ID ShowMenu must
    // then return.
    struct Case {
        QStringList path;
        int32_t id;
    };
    // The separator was built with ID 2 and "Gain" with ID 3, yet both give 0, as does the empty
    // path of a menu closed without a choice.
    const Case cases[] = {
        {{"Cut"}, 1}, {{"Gain", "6 dB"}, 11}, {{"Fade in", "1 sec"}, 20}, {{"Delete"}, 5},
        {{"--"}, 0}, {{"Gain"}, 0}, {{}, 0},
    };
    for (const Case &c : cases) {
        // The list is replaced before every call, so the fake answers with this case's path.
        ui.popupMenus->answers = {c.path};
        EXPECT_EQ(menu.ShowMenu(nullptr), c.id) << c.path.join('/').toStdString();
    }
    EXPECT_EQ(ui.popupMenus->positions.back().x, -250);
    EXPECT_EQ(ui.popupMenus->positions.back().y, 40);
    // The position source sits in a shared instance that outlives this test, so the lambda is
    // taken out again.
    UTIL_MouseCursorPos_Class::instance().setPositionSource({});

    menu.MenuUnload();
    // The fake has recorded seven menus, one per case, and that count must not grow after the
    // unload.
    EXPECT_EQ(menu.ShowMenu(nullptr), 0);
    EXPECT_EQ(ui.popupMenus->shown.size(), std::size(cases)) << "an unloaded menu is not shown";
}

// Drives the next popup that opens: `act` gets the visible menu.
void whenMenuOpens(const std::function<void(QMenu *)> &act)
{
    // Call this before trackPopupMenu, which does not return until the menu closes; the timer then
    // fires inside the menu's own event loop. `act` is captured by value because the timer
    // outlives this function.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // Stopped before `act` runs, since key events sent there could let another tick in.
            // Deletion is deferred because the timer is still emitting its signal.
            poll->stop();
            poll->deleteLater();
            act(open);
        }
    });
    poll->start(10);
}

TEST(PopupMenuTest, QtMenuReturnsTheChosenIdOrZeroOnEscape)
{
    widgetTestApp();
    UTIL_cVBPopUpMenu built;
    buildEventMenu(built);
    QtPopupMenus menus;

    whenMenuOpens([](QMenu *open) {
        const QList<QAction *> actions = open->actions();
        ASSERT_EQ(actions.size(), 5);
        EXPECT_TRUE(actions[1]->isSeparator());
        const QList<QAction *> gain = actions[2]->menu()->actions();
        EXPECT_TRUE(gain[0]->isChecked());
        EXPECT_TRUE(gain[0]->font().bold());
        EXPECT_FALSE(gain[1]->font().bold());
        // Return triggers the active action, so "Delete", the fifth entry with ID 5, is made
        // active first.
        open->setActiveAction(actions[4]);
        QTest::keyClick(open, Qt::Key_Return);
    });
    EXPECT_EQ(menus.trackPopupMenu(built.Model(), 40, 30), 5);

    whenMenuOpens([](QMenu *open) {
        EXPECT_EQ(open->pos(), QPoint(40, 30));
        QTest::keyClick(open, Qt::Key_Escape);
    });
    EXPECT_EQ(menus.trackPopupMenu(built.Model(), 40, 30), 0);
}

} // namespace
