// Undo and redo by whole snapshots; typing into the fields of one event gathers into one snapshot.
#include "windows/frmEdit.h"

#include "model/ScriptDocument.h"
#include "windows/PlivetApp.h"

namespace plivet {

UndoClass frmEdit::snapshot() const
{
    return {app_.script().events(), listItems_.usedRecords()};
}

// The next event ID comes from the present script, not from the snapshot, so IDs given out since
// then are not used again.
void frmEdit::restore(UndoClass snapshot)
{
    ScriptDocument &script = app_.script();
    script.replace(std::move(snapshot.events), script.nextEventID());
    listItems_.records() = std::move(snapshot.listItems);
}

void frmEdit::PushUndo(bool ClearRedo)
{
    if (ClearRedo)
        undo_.clearRedo();
    undo_.pushUndo(snapshot());
    modified_ = true;
}

// Forgetting the last edited event makes the next typing start a snapshot of its own.
void frmEdit::startEventCommand()
{
    PushUndo(true);
    LastEditedID = NoEvent;
}

// Typing three letters into one event pushes one snapshot; going to another event and typing there
// pushes the next.
void frmEdit::gatherUndo()
{
    const std::int32_t id = currentEventID();
    if (id != LastEditedID) {
        LastEditedID = id;
        PushUndo(true);
    }
}

void frmEdit::undo()
{
    if (undo_.canUndo()) {
        undo_.pushRedo(snapshot());
        restore(undo_.popUndo());
        modified_ = true;
    }
    UpdateList(NoEvent, false, false);
}

void frmEdit::redo()
{
    if (undo_.canRedo()) {
        // Keeps the redo stack, which the popRedo below still needs.
        PushUndo(false);
        restore(undo_.popRedo());
    }
    UpdateList(NoEvent, false, false);
}

} // namespace plivet
