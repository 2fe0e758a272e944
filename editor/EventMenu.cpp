// The event menu's items, its commands and the Qt presenter.
#include "EventMenu.h"

#include "bus/Messages.h"
#include "util/UtilNumbers.h"

#include <QAction>
#include <QFont>
#include <QMenu>

#include <cmath>

namespace {

EventMenuItem item(const char *caption, int32_t id, int32_t state = 0)
{
    return EventMenuItem{QString::fromLatin1(caption), id, EventMenuItem::TypeText, state, {}};
}

EventMenuItem separator(int32_t id)
{
    return EventMenuItem{QStringLiteral("--"), id, EventMenuItem::TypeSeparator, 0, {}};
}

EventMenuItem submenu(const char *caption, int32_t id, std::vector<EventMenuItem> items)
{
    return EventMenuItem{QString::fromLatin1(caption), id, EventMenuItem::TypeText, 0, std::move(items)};
}

class QtEventMenuPresenter final : public EventMenuPresenter {
public:
    int32_t ShowMenu(const std::vector<EventMenuItem> &items, const QPoint &globalPos) override
    {
        QMenu menu;
        fill(menu, items);
        QAction *chosen = menu.exec(globalPos);
        return chosen ? chosen->data().toInt() : 0;
    }

private:
    static void fill(QMenu &menu, const std::vector<EventMenuItem> &items)
    {
        for (const EventMenuItem &entry : items) {
            if (entry.type == EventMenuItem::TypeSeparator) {
                menu.addSeparator();
            } else if (!entry.subItems.empty()) {
                fill(*menu.addMenu(entry.caption), entry.subItems);
            } else {
                QAction *action = menu.addAction(entry.caption);
                action->setData(entry.id);
                action->setCheckable((entry.state & EventMenuItem::StateChecked) != 0);
                action->setChecked((entry.state & EventMenuItem::StateChecked) != 0);
                if (entry.state & EventMenuItem::StateDefault) {
                    // QMenu::setDefaultAction does not make the item bold.
                    QFont bold = action->font();
                    bold.setBold(true);
                    action->setFont(bold);
                }
            }
        }
    }
};

std::shared_ptr<EventMenuPresenter> &presenter()
{
    static std::shared_ptr<EventMenuPresenter> p;
    return p;
}

} // namespace

std::vector<EventMenuItem> EventMenu_Build(double GainFactor)
{
    std::vector<EventMenuItem> gain;
    gain.push_back(item("None", 601, EventMenuItem::StateDefault | (GainFactor == 1.0 ? EventMenuItem::StateChecked : 0)));
    gain.push_back(separator(602));
    for (int32_t n = 1; n <= 12; ++n) {
        const bool matches = std::fabs(GainFactor - Util_DBToGainFactor(n)) < 0.01;
        EventMenuItem level = item("", 610 + n, matches ? EventMenuItem::StateChecked : 0);
        level.caption = QString::number(n) + QStringLiteral(" dB");
        gain.push_back(level);
    }
    return {
        item("Cut", 100),
        item("Copy", 200),
        separator(300),
        item("Split", 400),
        separator(500),
        submenu("Gain", 600, std::move(gain)),
        separator(700),
        submenu("Fade in", 800, {item("Remove", 801), separator(802), item("Set", 803)}),
        submenu("Fade out", 900, {item("Remove", 901), separator(902), item("Set", 903)}),
        separator(1000),
        item("Delete", 1100),
    };
}

std::optional<EventMenuCommand> EventMenu_CommandFor(int32_t chosenID)
{
    switch (chosenID) {
    case 100:
        return EventMenuCommand{Msg_EvEdPriv_Cut, false, 0};
    case 200:
        return EventMenuCommand{Msg_EvEdPriv_Copy, false, 0};
    case 400:
        return EventMenuCommand{Msg_EvEdPriv_Split, false, 0};
    case 601:
        return EventMenuCommand{Msg_EvEdPriv_SetGain, true, 1.0};
    case 801:
        return EventMenuCommand{Msg_EvEdPriv_RemoveFadeIn, true, 0};
    case 803:
        return EventMenuCommand{Msg_EvEdPriv_SetFadeIn, true, 0};
    case 901:
        return EventMenuCommand{Msg_EvEdPriv_RemoveFadeOut, true, 0};
    case 903:
        return EventMenuCommand{Msg_EvEdPriv_SetFadeOut, true, 0};
    case 1100:
        return EventMenuCommand{Msg_EvEdPriv_Delete, true, 0};
    default:
        break;
    }
    if (chosenID >= 611 && chosenID <= 622)
        return EventMenuCommand{Msg_EvEdPriv_SetGain, true, Util_DBToGainFactor(chosenID - 610)};
    return std::nullopt;
}

void SetEventMenuPresenter(std::shared_ptr<EventMenuPresenter> p)
{
    presenter() = std::move(p);
}

EventMenuPresenter &EventMenu_Presenter()
{
    if (!presenter())
        presenter() = std::make_shared<QtEventMenuPresenter>();
    return *presenter();
}
