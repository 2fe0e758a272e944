// The editor's edit commands on the selected events: split at the play cursor, copy to the project's
// clipboard, cut, delete and paste. Each records one undo snapshot of the whole project (with the
// editor's state) before its first change and then asks for the change on the project's bus; the
// channels carry it out and the editor's own bus reactions free, make, place and select the event
// objects.
//
// The bus processes pending window messages and runs the editor's reactions inside each send, so the
// slot table changes under these loops: they take their last index when they start, re-read each slot
// on every step and never hold an event object across a send.
#include "EventsEditor_UserCtrl.h"

#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "project/Clipboard_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "vb/Rounding.h"

namespace {

// Edits never split off a part shorter than this.
constexpr int32_t MinSplitPartMs = 10;

void addProjectUndo(ProjectFile_Class &project, const QString &title)
{
    project.Undo()->AddUndo(title, Undo_Class::DataType_Project, -1, -1);
}

} // namespace

void EventsEditor_UserCtrl::sendEdit(int32_t msg, MsgParametersClass &p, bool asEditor)
{
    if (const auto project = CurrentProject())
        if (const auto bus = project->MsgSender())
            bus->SendMsg(asEditor ? static_cast<int32_t>(classID_) : -1, msg, p, true);
}

bool EventsEditor_UserCtrl::slotSelected(int32_t s) const
{
    const EventSlot &slot = eventSlots_[static_cast<size_t>(s)];
    return slot.InUse && slot.EventObj && slot.EventObj->Selected();
}

void EventsEditor_UserCtrl::pub_CutEvents() { CutSelectedEvents(); }
void EventsEditor_UserCtrl::pub_CopyEvents() { CopySelectedEvents(); }
void EventsEditor_UserCtrl::pub_PasteEvents() { Clipboard_PasteEvents(playerTimePosMS_); }

void EventsEditor_UserCtrl::SplitSelectedEvents()
{
    const auto project = CurrentProject();
    const double splitMs = vb::RoundHalfEven(playerTimePosMS_);
    bool split = false;
    if (project && CountSelectedEvents() > 0) {
        const int32_t last = static_cast<int32_t>(eventSlots_.size()) - 1;
        for (int32_t s = 0; s <= last && s < static_cast<int32_t>(eventSlots_.size()); ++s) {
            if (!slotSelected(s) || !eventSlots_[static_cast<size_t>(s)].EventObj->AllowSplit())
                continue;
            const double channel = eventSlots_[static_cast<size_t>(s)].ChannelClassID;
            const int32_t eventID = eventSlots_[static_cast<size_t>(s)].EventObj->EventID();
            const double startMs = vb::RoundHalfEven(GetEventTimePos(channel, eventID));
            const double endMs = startMs + vb::RoundHalfEven(project->util_GetEvent_Length(channel, eventID));
            if (!(startMs < splitMs && splitMs < endMs) || endMs - splitMs < MinSplitPartMs ||
                splitMs - startMs < MinSplitPartMs)
                continue;
            if (!split)
                addProjectUndo(*project, QStringLiteral("split event"));
            split = true;
            MsgParametersClass p;
            p.EventID = eventID;
            p.wChannelClassID = channel;
            p.SplitEvent_SplitTimePos = splitMs - startMs;
            sendEdit(Msg_EventEdit_Split, p);
        }
    }
    if (!split)
        corvanta::MsgBox(QStringLiteral("No events where splitted, check the help for information\r\n"
                                        "how to use the Split tool"),
                         corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
}

void EventsEditor_UserCtrl::CopySelectedEvents()
{
    const auto project = CurrentProject();
    if (!project || CountSelectedEvents() == 0)
        return;
    auto clipboard = std::make_shared<Clipboard_Class>();
    clipboard->ClipboardMode = Clipboard_Class::Mode_Copied;
    project->SetClipboard(clipboard);
    for (int32_t s = 0; s < static_cast<int32_t>(eventSlots_.size()); ++s) {
        if (!slotSelected(s))
            continue;
        const EventSlot &slot = eventSlots_[static_cast<size_t>(s)];
        clipboard->AddEvent_To_Clipboard(slot.ChannelClassID, slot.EventObj->EventID(), FindChannelRow(slot.ChannelClassID));
    }
    MsgParametersClass p;
    sendEdit(Msg_ClipboardChanged, p);
}

void EventsEditor_UserCtrl::DeleteSelectedEvents(bool IsCut)
{
    const auto project = CurrentProject();
    if (!project || CountSelectedEvents() == 0)
        return;
    bool recorded = false;
    const int32_t last = static_cast<int32_t>(eventSlots_.size()) - 1;
    for (int32_t s = 0; s <= last && s < static_cast<int32_t>(eventSlots_.size()); ++s) {
        if (!slotSelected(s))
            continue;
        if (!recorded)
            addProjectUndo(*project, IsCut ? QStringLiteral("cut events") : QStringLiteral("delete events"));
        recorded = true;
        MsgParametersClass p;
        p.wChannelClassID = eventSlots_[static_cast<size_t>(s)].ChannelClassID;
        p.EventID = eventSlots_[static_cast<size_t>(s)].EventObj->EventID();
        sendEdit(Msg_DeleteEvent, p);
    }
}

void EventsEditor_UserCtrl::CutSelectedEvents()
{
    if (CountSelectedEvents() == 0)
        return;
    CopySelectedEvents();
    DeleteSelectedEvents(true);
}

void EventsEditor_UserCtrl::ClearPasteChannelMap()
{
    pasteChannelMap_.assign(21, PasteChannelMapEntry{});
    pasteChannelMapCount_ = 0;
}

void EventsEditor_UserCtrl::AddPasteChannelMap(double SourceChannelID, double DestChannelID)
{
    if (static_cast<int32_t>(pasteChannelMap_.size()) - 1 < pasteChannelMapCount_)
        pasteChannelMap_.resize(static_cast<size_t>(pasteChannelMapCount_ + 11));
    pasteChannelMap_[static_cast<size_t>(pasteChannelMapCount_)] = {SourceChannelID, DestChannelID};
    ++pasteChannelMapCount_;
}

double EventsEditor_UserCtrl::GetPasteDestChannel(double SourceChannelID) const
{
    for (int32_t i = 0; i < pasteChannelMapCount_; ++i)
        if (pasteChannelMap_[static_cast<size_t>(i)].SourceChannelID == SourceChannelID)
            return pasteChannelMap_[static_cast<size_t>(i)].DestChannelID;
    return -1;
}

bool EventsEditor_UserCtrl::IsPasteDestChannel(double ChannelID) const
{
    for (int32_t i = 0; i < pasteChannelMapCount_; ++i)
        if (pasteChannelMap_[static_cast<size_t>(i)].DestChannelID == ChannelID)
            return true;
    return false;
}

void EventsEditor_UserCtrl::Clipboard_PasteEvents(double TimeMS)
{
    const auto project = CurrentProject();
    if (!project)
        return;
    const auto clipboard = project->Clipboard();
    if (!clipboard || !clipboard->ValidData() || (clipboard->ClipboardMode & Clipboard_Class::PasteBit) == 0)
        return;
    if (channelRowsCount_ == 0) {
        corvanta::MsgBox(QStringLiteral("Please add a channel to paste the events"), corvanta::MsgButtons::OkOnly,
                         corvanta::MsgIcon::Exclamation);
        return;
    }
    const double minMs = clipboard->Helper_GetChannelEvents_MinTimePos();
    const int32_t last = clipboard->GetTotalDataI();

    // Sources go first to the channel now in the row they were copied from, then back to their own
    // channel, then to the first row no other source took.
    ClearPasteChannelMap();
    std::vector<double> unplaced;
    for (int32_t k = 0; k <= last; ++k) {
        double src = 0, timePos = 0;
        int32_t row = -1, type = 0;
        QString xml;
        if (!clipboard->GetEventData(k, src, row, type, timePos, xml) || GetPasteDestChannel(src) != -1)
            continue;
        if (row != -1 && row < channelRowsCount_)
            AddPasteChannelMap(src, channelRows_[static_cast<size_t>(row)].ClassID);
        else
            unplaced.push_back(src);
    }
    for (double src : unplaced) {
        if (GetPasteDestChannel(src) != -1)
            continue;
        if (project->util_ChannelExists(src) && !IsPasteDestChannel(src)) {
            AddPasteChannelMap(src, src);
            continue;
        }
        for (int32_t r = 0; r < channelRowsCount_; ++r) {
            const double row = channelRows_[static_cast<size_t>(r)].ClassID;
            if (!IsPasteDestChannel(row)) {
                AddPasteChannelMap(src, row);
                break;
            }
        }
    }

    if (last >= 0)
        addProjectUndo(*project, QStringLiteral("paste events"));
    DeselectAllExcept(-1);
    for (int32_t k = 0; k <= last; ++k) {
        double src = 0, timePos = 0;
        int32_t row = -1, type = 0;
        QString xml;
        if (!clipboard->GetEventData(k, src, row, type, timePos, xml))
            continue;
        // A source that found no free row has nowhere to go: no channel would take its events.
        const double dest = GetPasteDestChannel(src);
        if (dest == -1)
            continue;
        MsgParametersClass p;
        if (type == 0) {
            p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
            p.waveEventOBJ->LoadXMLData(xml, false);
        }
        p.EventType = type;
        p.Timepos = timePos - minMs + TimeMS;
        p.wChannelClassID = dest;
        p.AddEvent_EvEd_SelectEvent = true;
        sendEdit(Msg_AddEvent, p);
    }
}
