// Snapshot undo: taking, trimming and restoring entries, and the messages around them.
#include "project/Undo_Class.h"

#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/MarkList_Class.h"
#include "project/Metronome_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"
#include "project/UndoData_Class.h"
#include "seams/UiSeams.h"

namespace {

// Types whose snapshot is read from one channel. AddUndo turns these away when the channel does
// not exist; marks, project and metronome entries pass whatever ID they carry, such as -1.
bool boundToChannel(int32_t DataType)
{
    return DataType == Undo_Class::DataType_ChannelEvents || DataType == Undo_Class::DataType_ChannelProperties ||
           DataType == Undo_Class::DataType_ChannelFX;
}

// Has to name the same types for which restore loads an editor document, since takeSnapshot fills
// that document only when this is true.
bool withEditorState(int32_t DataType)
{
    return DataType == Undo_Class::DataType_ChannelEvents || DataType == Undo_Class::DataType_Project;
}

// Without a bus nothing is sent and Parameters stays as the caller filled it.
void sendAnonymous(ProjectFile_Class &project, int32_t Msg, MsgParametersClass &Parameters)
{
    if (const std::shared_ptr<MsgSenderClass> bus = project.MsgSender())
        bus->SendMsg(Msg_AnonymousSender, Msg, Parameters, true);
}

} // namespace

// Serves both directions: AddUndo files the state before a change, and undoOrRedo files the
// current state in the opposite list before it restores. An entry whose channel or object is
// missing is still filed, with no project document.
void Undo_Class::takeSnapshot(ProjectFile_Class &project, int32_t Mode, const QString &Title, int32_t DataType,
                              double wChannelClassID, int32_t SpecialID)
{
    const auto entry = std::make_shared<UndoData_Class>();
    // A reference, so the increment at the end advances the counter of the chosen list; undo and
    // redo entries are numbered separately.
    int32_t &counter = Mode == UndoData_Class::Mode_Undo ? undoCounter_ : redoCounter_;
    entry->Mode = Mode;
    entry->SetTitle(Title);
    entry->SetUndoDataType(DataType);
    entry->Set_wChannelClassID(wChannelClassID);
    entry->ID = counter;
    entry->SetSpecialID(SpecialID);

    // May be null; the types that read from a channel test it before use.
    const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelClassObj_by_ID(wChannelClassID);
    switch (DataType) {
    case DataType_ChannelEvents:
        if (channel && channel->CDC)
            entry->SetXMLData(channel->CDC->GetXMLData());
        break;
    case DataType_ChannelProperties:
        if (channel)
            entry->SetXMLData(channel->GetXMLData());
        break;
    case DataType_Marks:
        if (const std::shared_ptr<MarkList_Class> marks = project.MarkList())
            entry->SetXMLData(marks->GetXMLData());
        break;
    case DataType_ChannelFX:
        if (channel && channel->FXChannelContainerOBJ)
            entry->SetXMLData(channel->FXChannelContainerOBJ->GetXMLData());
        break;
    case DataType_Project:
        entry->SetXMLData(project.GetXMLData());
        break;
    case DataType_Metronome:
        if (const std::shared_ptr<Metronome_Class> metronome = project.Metronome())
            entry->SetXMLData(metronome->GetXMLData());
        break;
    default:
        break;
    }
    if (withEditorState(DataType))
        entry->SetEventsEditorXMLData(corvanta::Ui().eventsEditor().GetXMLData());

    // The list is ordered by ID and the counter only rises, so the newest entry is at the end and
    // the oldest at the beginning. With a counter of 7 the entry is filed as 7 and the next one
    // becomes 8.
    list(Mode)[entry->ID] = entry;
    ++counter;
}

// Writes the entry's documents back into the model; false when the target no longer exists, a
// document does not load or the type is unknown.
bool Undo_Class::restore(ProjectFile_Class &project, const UndoData_Class &entry)
{
    const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelClassObj_by_ID(entry.wChannelClassID());
    corvanta::EventsEditorSeam &editor = corvanta::Ui().eventsEditor();
    switch (entry.UndoDataType()) {
    case DataType_ChannelEvents: {
        // A channel that is gone keeps the editor as it is too: its rows would name a channel the model
        // no longer has.
        if (!channel || !channel->CDC)
            return false;
        // Both results are taken before they are combined: a direct && would skip the editor's
        // document when the events fail to load.
        const bool eventsLoaded = channel->CDC->LoadXMLData(entry.XMLData(), false, false);
        const bool editorLoaded = editor.LoadXMLData(entry.EventsEditorXMLData());
        return eventsLoaded && editorLoaded;
    }
    case DataType_ChannelProperties:
        return channel && channel->LoadXMLData(entry.XMLData(), false, false, false);
    case DataType_Marks: {
        const std::shared_ptr<MarkList_Class> marks = project.MarkList();
        return marks && marks->LoadXMLData(entry.XMLData(), false);
    }
    case DataType_ChannelFX:
        return channel && channel->FXChannelContainerOBJ && channel->FXChannelContainerOBJ->LoadXMLData(entry.XMLData(), false);
    case DataType_Project: {
        // The project is loaded before the editor, and the editor is loaded even if the project
        // fails, as for channel events.
        const bool projectLoaded = project.LoadXMLData(entry.XMLData(), false, false, false);
        const bool editorLoaded = editor.LoadXMLData(entry.EventsEditorXMLData());
        return projectLoaded && editorLoaded;
    }
    case DataType_Metronome: {
        const std::shared_ptr<Metronome_Class> metronome = project.Metronome();
        return metronome && metronome->LoadXMLData(entry.XMLData(), true);
    }
    default:
        return false;
    }
}

// Must be called before the change is made, because the snapshot is the model's state at this
// moment and is what Undo brings back.
void Undo_Class::AddUndo(const QString &Title, int32_t DataType, double wChannelClassID, int32_t SpecialID)
{
    // Sending can run other code that lets go of this object; the reference keeps it until the
    // method returns.
    const std::shared_ptr<Undo_Class> keepAlive = shared_from_this();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    if (boundToChannel(DataType) && !project->util_ChannelExists(wChannelClassID))
        return;

    takeSnapshot(*project, UndoData_Class::Mode_Undo, Title, DataType, wChannelClassID, SpecialID);
    // A new change makes the redo entries obsolete. They go before the limit is checked, so the
    // loop drops the oldest undo entries only for the undo list's own size. Undo and Redo need no
    // trimming, as they take one entry out and put one in.
    redoList_.clear();
    while (undoList_.size() + redoList_.size() > static_cast<size_t>(MaxEntries))
        undoList_.erase(undoList_.begin());

    MsgParametersClass added;
    sendAnonymous(*project, Msg_Undo_Added, added);
    project->wasModified = true;
}

void Undo_Class::Undo()
{
    undoOrRedo(UndoData_Class::Mode_Undo);
}

void Undo_Class::Redo()
{
    undoOrRedo(UndoData_Class::Mode_Redo);
}

// Takes the newest entry of one list, files the present state in the other and then restores the
// entry, so the opposite command can reverse the step. Does nothing while a take is being
// recorded.
void Undo_Class::undoOrRedo(int32_t fromMode)
{
    const std::shared_ptr<Undo_Class> keepAlive = shared_from_this();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    if (const std::shared_ptr<Recorder_Class> recorder = project->Recorder(); recorder && recorder->isRecording())
        return;
    if (const std::shared_ptr<Tambrel_Class> player = project->Player(); player && player->isPlaying()) {
        MsgParametersClass stop;
        sendAnonymous(*project, Msg_Player_Stop, stop);
    }
    project->wasModified = true;

    // Read after the stop: its delivery may have changed the lists.
    List &from = list(fromMode);
    if (from.empty())
        return;
    // Held by its own reference, since the erase below drops the list's.
    const std::shared_ptr<UndoData_Class> entry = std::prev(from.end())->second;
    from.erase(std::prev(from.end()));

    const int32_t toMode = fromMode == UndoData_Class::Mode_Undo ? UndoData_Class::Mode_Redo : UndoData_Class::Mode_Undo;
    // Has to precede restore, which overwrites the state saved here. If Undo takes entry 5, the
    // present state goes to the redo list under the same title, type, channel and special ID, and
    // Redo later swaps them back.
    takeSnapshot(*project, toMode, entry->Title(), entry->UndoDataType(), entry->wChannelClassID(), entry->SpecialID());

    if (!restore(*project, *entry))
        corvanta::MsgBox(QStringLiteral("Error restoring state"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);

    // Also after a failure: the other components then show whatever the model holds now.
    MsgParametersClass applied;
    applied.wChannelClassID = entry->wChannelClassID();
    // Receivers choose by type what to refresh: the player bridge, for one, reloads its lists only
    // for 0 and 4.
    applied.Undo_DataType = entry->UndoDataType();
    sendAnonymous(*project, Msg_Undo_Applied, applied);
}

// An entry titled "Move" reads "Undo Move"; the text is empty when there is nothing to undo.
QString Undo_Class::CurUndo_Title() const
{
    return undoList_.empty() ? QString() : QStringLiteral("Undo ") + std::prev(undoList_.end())->second->Title();
}

QString Undo_Class::CurRedo_Title() const
{
    return redoList_.empty() ? QString() : QStringLiteral("Redo ") + std::prev(redoList_.end())->second->Title();
}

// An empty list gives 0, while an entry without a mark gives -1.
int32_t Undo_Class::CurUndo_SpecialID() const
{
    return undoList_.empty() ? 0 : std::prev(undoList_.end())->second->SpecialID();
}

// Likewise 0 for an empty list, and the stored ID otherwise, which is -1 for entries without a
// channel.
double Undo_Class::CurUndo_ChannelID() const
{
    return undoList_.empty() ? 0 : std::prev(undoList_.end())->second->wChannelClassID();
}
