// The popup menu of an event picture: its items as data (so tests read the menu the user would see),
// the private message each choice passes to the editor, and the presenter that shows a menu and
// returns the chosen ID (0 when dismissed). Real runs show a Qt menu at the mouse pointer; tests
// install a presenter that records the menu and answers with a scripted ID.
#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class MsgParametersClass;

struct EventMenuItem {
    static constexpr int32_t TypeText = 0;
    static constexpr int32_t TypeSeparator = 0x800;
    static constexpr int32_t StateChecked = 8;
    static constexpr int32_t StateDefault = 0x1000;

    QString caption;
    int32_t id = 0;
    int32_t type = TypeText;
    int32_t state = 0;
    std::vector<EventMenuItem> subItems; // not empty: a submenu
};

// The event menu for an event of this gain factor: Cut, Copy, Split, Gain (None, 1..12 dB), Fade in,
// Fade out, Delete, with separators; the gain that matches is checked.
std::vector<EventMenuItem> EventMenu_Build(double GainFactor);

struct EventMenuCommand {
    int32_t msg = 0;
    bool withParameters = false; // a fresh record goes with the message
    double newValue = 0;         // EventEditorPrivMSG_NewValue, for the gain
};
// The private message a chosen ID stands for; none for 0 (dismissed), separators and unknown IDs.
std::optional<EventMenuCommand> EventMenu_CommandFor(int32_t chosenID);

class EventMenuPresenter {
public:
    virtual ~EventMenuPresenter() = default;
    // Modal; the chosen item's ID, 0 when the menu was dismissed. UI thread.
    virtual int32_t ShowMenu(const std::vector<EventMenuItem> &items, const QPoint &globalPos) = 0;
};

// The presenter every event menu goes through; a Qt menu unless another is installed (nullptr puts the
// Qt menu back).
void SetEventMenuPresenter(std::shared_ptr<EventMenuPresenter> presenter);
EventMenuPresenter &EventMenu_Presenter();
