// The event commands: add, move, delete, the selection commands, text mode and shifting times.
#include "windows/frmEdit.h"

#include "model/ScriptDocument.h"
#include "windows/EditorRows.h"
#include "windows/PlivetApp.h"
#include "windows/PlivetPrompts.h"

#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace plivet {

// Inserts at the current event's ID, or at the start when no row is current, and then fills in the
// new record in place.
void frmEdit::addEvent(int index)
{
    ScriptDocument &script = app_.script();
    startEventCommand();
    const std::int32_t current = currentEventID();
    const int slot = script.Events_Insert(current == NoEvent ? InsertAtStart : current);
    // Without a free place the command ends here, before any record is touched.
    if (slot < 0) {
        app_.prompts().message(this, QStringLiteral("The script cannot take more events."),
                                PlivetPrompts::Icon::Exclamation);
        return;
    }
    ScriptEventRecord &event = script.at(slot);
    // Can only be worked out after the insertion, as it depends on which events now surround the
    // slot.
    event.Time = timeFromNeighbours(script, slot);
    switch (index) {
    case AddText:
    case AddTextButton:
        event.Kind = index == AddText ? EventKind_Text : EventKind_TextButton;
        event.Payload.Text = QStringLiteral("Text");
        event.Payload.Value = 5;
        break;
    case AddPause:
        event.Kind = EventKind_PauseVideo;
        event.Payload.Value = -1;
        break;
    case AddResume:
        event.Kind = EventKind_ResumeVideo;
        event.Payload.Value = 0;
        break;
    case AddSkip:
        event.Kind = EventKind_SkipSeconds;
        event.Payload.Value = 2;
        break;
    default:
        event.Kind = EventKind_Bookmark;
        event.BookmarkName = QStringLiteral("Bookmark");
        break;
    }
    UpdateList(NoEvent, false, false);
}

void frmEdit::moveEvents(bool down)
{
    ScriptDocument &script = app_.script();
    startEventCommand();
    QList<std::int32_t> ids = selectedIDs();
    // The event furthest along the direction of travel has to go first. With A and B selected
    // above C, moving B and then A gives C, A, B; starting with A would only swap the two back and
    // forth.
    if (down)
        std::reverse(ids.begin(), ids.end());
    // The first move that fails ends the loop, so a block that has reached the edge keeps its
    // order instead of being pushed together.
    for (std::int32_t id : ids)
        if (!(down ? script.Events_MoveDown(id, true) : script.Events_MoveUp(id, true)))
            break;
    UpdateList(NoEvent, false, false);
}

void frmEdit::deleteEvents()
{
    bool first = true;
    // The list of IDs is fetched once, before the first deletion, so removing events does not
    // disturb the loop. With nothing selected, startEventCommand is not called.
    for (std::int32_t id : selectedIDs()) {
        if (first)
            startEventCommand();
        first = false;
        app_.script().Events_Delete(id);
    }
    UpdateList(NoEvent, true, true);
}

void frmEdit::clearSelection()
{
    UpdateList(NoEvent, false, true);
    // NoUpdate changes only the current row and leaves the selection alone; -1 means no current
    // row.
    list_->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void frmEdit::invertSelection()
{
    ReadListSelection();
    // The flip is made in the selection records, not in the list box; UpdateList then refreshes
    // the rows. Unused records belong to no event and are skipped.
    for (ScriptListItem &item : listItems_.records())
        if (item.Used)
            item.Selected = !item.Selected;
    UpdateList(NoEvent, false, false);
}

void frmEdit::switchTextMode()
{
    ScriptDocument &script = app_.script();
    startEventCommand();
    // Each event flips on its own, so a mixed selection swaps its kinds rather than becoming
    // uniform. Other kinds stay as they are.
    for (std::int32_t id : selectedIDs()) {
        ScriptEventRecord &event = script.at(script.Events_FindByID(id));
        if (event.Kind == EventKind_Text)
            event.Kind = EventKind_TextButton;
        else if (event.Kind == EventKind_TextButton)
            event.Kind = EventKind_Text;
    }
    UpdateList(NoEvent, false, false);
}

void frmEdit::shiftSelectedTimes(bool subtract)
{
    ScriptDocument &script = app_.script();
    startEventCommand();
    const double amount = boxNumber(text4_->text());
    for (std::int32_t id : selectedIDs()) {
        ScriptEventRecord &event = script.at(script.Events_FindByID(id));
        // Times stop at zero: 3 minus 5 gives 0, not -2.
        event.Time = std::max(0.0, subtract ? event.Time - amount : event.Time + amount);
        // Sorting can move events to other slots, which is why the loop goes by ID and looks up
        // the slot afresh each time; the reference above must not be used after this call.
        script.Events_SortByTime(id);
    }
    UpdateList(NoEvent, false, false);
}

} // namespace plivet
