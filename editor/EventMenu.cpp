// The event menu's items and its commands.
#include "EventMenu.h"

#include "bus/Messages.h"
#include "menus/UTIL_cVBPopUpMenu.h"
#include "seams/PopupMenuSeam.h"
#include "util/UtilNumbers.h"

#include <cmath>

using corvanta::MenuStateChecked;
using corvanta::MenuStateDefault;
using corvanta::MenuTypeSeparator;
using corvanta::MenuTypeText;

// Fills the event popup menu with numbered items and turns a chosen number back into the private
// message for the editor. The two functions share nothing but the item IDs, so an ID changed in
// one must be changed in the other. Separators and the items that open a submenu have IDs too, but
// no command.
void EventMenu_Build(UTIL_cVBPopUpMenu &menu, double GainFactor)
{
    const QString separator = QStringLiteral("--");
    menu.CreateMenuPopUp();
    menu.AddMenu(QStringLiteral("Cut"), MenuTypeText, 0, 100);
    menu.AddMenu(QStringLiteral("Copy"), MenuTypeText, 0, 200);
    menu.AddMenu(separator, MenuTypeSeparator, 0, 300);
    menu.AddMenu(QStringLiteral("Split"), MenuTypeText, 0, 400);
    menu.AddMenu(separator, MenuTypeSeparator, 0, 500);
    menu.CreateSubMenu(QStringLiteral("Gain"), MenuTypeText, 0, 600);
    menu.SubMenu().Add(QStringLiteral("None"), MenuTypeText, MenuStateDefault | (GainFactor == 1.0 ? MenuStateChecked : 0), 601);
    menu.SubMenu().Add(separator, MenuTypeSeparator, 0, 602);
    for (int32_t n = 1; n <= 12; ++n) {
        // Compared with a tolerance because the stored factor may differ slightly from a freshly
        // computed one, while None above needs exactly 1.0.
        const bool matches = std::fabs(GainFactor - Util_DBToGainFactor(n)) < 0.01;
        menu.SubMenu().Add(QString::number(n) + QStringLiteral(" dB"), MenuTypeText, matches ? MenuStateChecked : 0, 610 + n);
    }
    menu.AddMenu(separator, MenuTypeSeparator, 0, 700);
    // Both fades use the same offsets from their base ID: 800 gives Remove 801 and Set 803, 900
    // gives 901 and 903.
    for (const auto &[caption, id] : {std::pair{"Fade in", 800}, std::pair{"Fade out", 900}}) {
        menu.CreateSubMenu(QString::fromLatin1(caption), MenuTypeText, 0, id);
        menu.SubMenu().Add(QStringLiteral("Remove"), MenuTypeText, 0, id + 1);
        menu.SubMenu().Add(separator, MenuTypeSeparator, 0, id + 2);
        menu.SubMenu().Add(QStringLiteral("Set"), MenuTypeText, 0, id + 3);
    }
    menu.AddMenu(separator, MenuTypeSeparator, 0, 1000);
    menu.AddMenu(QStringLiteral("Delete"), MenuTypeText, 0, 1100);
}

std::optional<EventMenuCommand> EventMenu_CommandFor(int32_t chosenID)
{
    switch (chosenID) {
    case 100:
        return EventMenuCommand{Msg_EvEdPriv_Cut, 0};
    case 200:
        return EventMenuCommand{Msg_EvEdPriv_Copy, 0};
    case 400:
        return EventMenuCommand{Msg_EvEdPriv_Split, 0};
    case 601:
        return EventMenuCommand{Msg_EvEdPriv_SetGain, 1.0};
    case 801:
        return EventMenuCommand{Msg_EvEdPriv_RemoveFadeIn, 0};
    case 803:
        return EventMenuCommand{Msg_EvEdPriv_SetFadeIn, 0};
    case 901:
        return EventMenuCommand{Msg_EvEdPriv_RemoveFadeOut, 0};
    case 903:
        return EventMenuCommand{Msg_EvEdPriv_SetFadeOut, 0};
    case 1100:
        return EventMenuCommand{Msg_EvEdPriv_Delete, 0};
    default:
        break;
    }
    // The gain IDs carry their decibels as the offset from 610, so 613 becomes the factor for 3
    // dB. The range must follow the loop in EventMenu_Build.
    if (chosenID >= 611 && chosenID <= 622)
        return EventMenuCommand{Msg_EvEdPriv_SetGain, Util_DBToGainFactor(chosenID - 610)};
    return std::nullopt;
}
