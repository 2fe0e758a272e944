// The checks of the edited boxes and their apply: a position or audio span that does not read stops the
// apply with a message, a fade that does not read is switched off, values out of range are brought into
// range in the boxes, and the changes go out on the bus with one undo step per run of edits to the same
// event (a move to another channel always gets its own).
#include "browser/frmBrowseAudio.h"

#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilNumbers.h"
#include "util/UtilPaths.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

// Reads the boxes into EventObj, which ApplyEventProperties passes in as a working copy, so a
// false return halfway leaves the stored event untouched. Boxes corrected before that point keep
// their new text. Position and channel come back through the two references because they travel as
// move messages, not inside the event object.
bool frmBrowseAudio::ValidateEventProperties(double &NewPosition, double &NewChannelID, CDC_Event_Wave_Class &EventObj)
{
    const auto fail = [](const QString &what, const QLineEdit *box) {
        MsgBox(QStringLiteral("Invalid '%1' value: \r\n").arg(what) + box->text(), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    };
    if (comboEventChannel_->currentIndex() < 0) {
        MsgBox(QStringLiteral("Please select a channel"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    }
    NewChannelID = comboEventChannel_->currentData().toDouble();
    // The slider shows a rounded and clamped gain, so it is converted back only when edited;
    // otherwise the stored factor would be overwritten by that rounded value.
    if (edited_[FGain])
        EventObj.GainFactor = Util_DBToGainFactor(gain_->value());
    int32_t ms = 0;
    if (edited_[FPosition]) {
        if (!readTime(textPosition_, ms))
            return fail(QStringLiteral("position"), textPosition_);
        NewPosition = ms;
    }
    if (edited_[FTitle]) {
        // An empty title just warns. The text is stored as typed, without the trimming used for
        // the test.
        if (textTitle_->text().trimmed().isEmpty())
            MsgBox(QStringLiteral("Warning: Title is empty"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        EventObj.Title = textTitle_->text();
    }
    if (edited_[FAudioStart] || edited_[FAudioEnd] || edited_[FLength]) {
        int32_t start = 0, length = 0, end = 0;
        if (!readTime(textAudioStart_, start))
            return fail(QStringLiteral("Audio start"), textAudioStart_);
        // Length leads and the end box follows it. The end box is read just when the length does
        // not read: start 2000 and end 1500 give max(-500, 10), so the event becomes 10 ms long
        // and ends at 2010.
        if (!readTime(textLength_, length)) {
            if (!readTime(textAudioEnd_, end))
                return fail(QStringLiteral("Audio end"), textAudioEnd_);
            length = std::max(end - start, 10);
            setBox(textLength_, length, true);
        } else if (length < 10) {
            length = 10;
            setBox(textLength_, length, true);
        }
        // The sum is taken in 64 bits because two large int32 values could overflow before the
        // comparison; past this check start + length fits the 32-bit fields.
        if (static_cast<int64_t>(start) + length > INT32_MAX)
            return fail(QStringLiteral("Audio end"), textAudioEnd_);
        setBox(textAudioEnd_, start + length, true);
        EventObj.StartMS = start;
        EventObj.EndMS = start + length;
    }
    // Taken from EventObj, so it is the new span when the block above ran and the stored one
    // otherwise. Both fades are measured against it.
    const int32_t length = EventObj.EndMS - EventObj.StartMS;
    // A changed length also brings the fade in here, since a shorter event may no longer hold it:
    // 8000 ms in a 5000 ms event is cut to 5000. Zero is stored as NoneValue.
    if (edited_[FFadeIn] || edited_[FLength]) {
        int32_t fadeIn = 0;
        if (!readTime(textFadeIn_, fadeIn) && edited_[FFadeIn]) {
            MsgBox(QStringLiteral("Invalid 'Fade In' value:\r\n") + textFadeIn_->text() + QStringLiteral("Fade in effect will be disabled"),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            fadeIn = 0;
        }
        fadeIn = std::min(fadeIn, length);
        setBox(textFadeIn_, std::max(fadeIn, 0), true);
        EventObj.fadeIn_EndMS = fadeIn > 0 ? fadeIn : NoneValue;
    }
    // Must follow the fade in block, because it compares with the fadeIn_EndMS just settled there.
    if (edited_[FFadeOut] || edited_[FFadeIn] || edited_[FLength]) {
        int32_t fadeOut = 0;
        if (!readTime(textFadeOut_, fadeOut) && edited_[FFadeOut]) {
            MsgBox(QStringLiteral("Invalid 'Fade Out' value:\r\n") + textFadeOut_->text() + QStringLiteral("Fade out effect will be disabled"),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            fadeOut = 0;
        }
        if (fadeOut > 0) {
            // A fade out starting before the fade in ends is pushed 10 ms behind it, and one that
            // then lies past the event is switched off. With length 5000 and fade in 4995, a fade
            // out at 3000 becomes 5005 and ends up as 0.
            if (EventObj.fadeIn_EndMS > 0 && fadeOut < EventObj.fadeIn_EndMS)
                fadeOut = EventObj.fadeIn_EndMS + 10;
            if (fadeOut > length)
                fadeOut = 0;
        }
        setBox(textFadeOut_, std::max(fadeOut, 0), true);
        EventObj.fadeOut_StartMS = fadeOut > 0 ? fadeOut : NoneValue;
    }
    return true;
}

// Does nothing unless an event is shown and a box is marked, so other methods can call it freely
// before they act. The sent messages can rebuild the list or hide the event, so callers must look
// up rows and check eventShown() again afterwards.
void frmBrowseAudio::ApplyEventProperties()
{
    if (!eventShown() || std::none_of(std::begin(edited_), std::end(edited_), [](bool e) { return e; }))
        return;
    // A copy, not a reference: the messages below can make refresh() clear entries_.
    EventEntry row = entries_[static_cast<size_t>(selectedEntry_)];
    const auto channel = project_->Chn_GetChannelClassObj_by_ID(row.ChannelClassID);
    std::shared_ptr<CDC_Event_Wave_Class> old;
    if (channel)
        channel->CDC->GetEventOBJ(row.EventID, old);
    if (!old)
        return;
    // The edited copy starts as the stored event: only the boxes the user changed replace its values.
    auto edited = std::make_shared<CDC_Event_Wave_Class>(*old);
    double newPosition = row.TimePos;
    double newChannelID = row.ChannelClassID;
    const bool propertiesPropagate = propertiesReady_;
    // Validation writes corrected times into the boxes; with the flag down markEdited ignores
    // those writes. The earlier value is put back before the result is tested, so a failed check
    // leaves the boxes editable.
    propertiesReady_ = false;
    const bool valid = ValidateEventProperties(newPosition, newChannelID, *edited);
    propertiesReady_ = propertiesPropagate;
    if (!valid)
        return;
    if (!project_->util_EventExists(row.ChannelClassID, row.EventID))
        return;
    if (edited_[FFile]) {
        // A file inside the project's audio folder is stored by its name alone.
        const QString path = labelFile_->text();
        // cleanPath evens out separators and a trailing slash, and letter case is ignored, so
        // different spellings of the audio folder still match.
        const bool inAudioFolder = QDir::cleanPath(Util_GetFolderPath(path)).compare(QDir::cleanPath(project_->GetAudioPath()),
                                                                                    Qt::CaseInsensitive) == 0;
        edited->FilePath = inAudioFolder ? Util_GetFileName(path) : path;
    }
    const auto undo = project_->Undo();
    const int32_t sender = static_cast<int32_t>(classID_);
    if (newChannelID != row.ChannelClassID) {
        if (!project_->util_ChannelExists(newChannelID))
            return;
        // Source and destination channel both change, so the step covers the project instead of
        // one channel's events.
        undo->AddUndo(QStringLiteral("edit event"), Undo_Class::DataType_Project, -1, -1);
        MsgParametersClass p;
        p.EventID = row.EventID;
        p.ChangeChannel_SourceChannelID = row.ChannelClassID;
        p.ChangeChannel_DestChannelID = newChannelID;
        project_->MsgSender()->SendMsg(sender, Msg_EventEdit_MoveVertical, p);
        // The event has a new ID in its new channel, delivered through the same parameter object.
        // Later messages must use it.
        row.EventID = p.ChangeChannel_DestChannel_EventID;
        row.ChannelClassID = newChannelID;
        // The browser skips a refresh for its own move message, so the row is corrected by hand.
        // Without this the refresh after the final message would search for the old channel and ID
        // and lose the event.
        if (eventShown())
            entries_[static_cast<size_t>(selectedEntry_)] = row;
    } else {
        // The current undo step is reused while it carries EditSpecialID and belongs to this
        // event: a gain change followed by a title change is undone together, while editing
        // another event adds a step.
        if (!(undo->CurUndo_SpecialID() == EditSpecialID && lastUndoChannelID_ == row.ChannelClassID &&
              lastUndoEventID_ == row.EventID)) {
            lastUndoChannelID_ = row.ChannelClassID;
            lastUndoEventID_ = row.EventID;
            undo->AddUndo(QStringLiteral("edit event"), Undo_Class::DataType_ChannelEvents, row.ChannelClassID, EditSpecialID);
        }
    }
    // The message takes a distance, not a target: from 1000 to 2500 sends 1500. An unedited
    // position gives 0 and no message.
    const int32_t move = static_cast<int32_t>(std::lround(newPosition - row.TimePos));
    if (move != 0) {
        MsgParametersClass p;
        p.wChannelClassID = row.ChannelClassID;
        p.EventID = row.EventID;
        p.Move_AddMS = move;
        project_->MsgSender()->SendMsg(sender, Msg_EventEdit_MoveHorizontal, p);
    }
    MsgParametersClass p;
    p.wChannelClassID = row.ChannelClassID;
    p.EventID = row.EventID;
    p.waveEventOBJ = edited;
    // Cleared before sending, so the marks are gone even if the refresh set off by this message no
    // longer finds the event under the filter.
    std::fill(std::begin(edited_), std::end(edited_), false);
    // Sent last because this is the own edit message that the browser answers with refresh(),
    // which then picks up the moved time and channel as well.
    project_->MsgSender()->SendMsg(sender, Msg_EventEdit_SetEventObj, p);
}
