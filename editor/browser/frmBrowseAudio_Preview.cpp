// The preview: the shown event alone, from its audio start to its audio end, through the master decode
// mixer on a stream of its own (after the pending edits are applied); and playing the project from the
// event's position.
#include "browser/frmBrowseAudio.h"

#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/MasterVolume_Class.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilAudio.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>

using corvanta::MsgBox;

// Can be called with no preview open. The handle is set to 0 after freeing, so a second call does
// not free it again.
void frmBrowseAudio::freePreview()
{
    if (previewStream_ != 0) {
        aul_stream_free(previewStream_);
        previewStream_ = 0;
    }
}

// Plays from the boxes rather than the stored event, so the edits are applied first and the
// validation has already corrected the times it checked.
void frmBrowseAudio::PlayEvent()
{
    if (!eventShown()) {
        MsgBox(SelectEventText);
        return;
    }
    project_->util_StopIfPlayingOrRecording();
    Stop();
    ApplyEventProperties();
    previewStream_ = Util_OpenAudioStream(labelFile_->text(), AUL_STREAM_DECODE);
    if (previewStream_ == 0)
        return;
    int32_t start = 0, end = 0;
    if (!readTime(textAudioStart_, start))
        start = 0;
    if (!readTime(textAudioEnd_, end)) {
        // A length of UINT64_MAX is the library's error value; it becomes 0 here instead of being
        // converted to a huge time.
        const uint64_t bytes = aul_channel_get_length(previewStream_, AUL_POS_BYTE);
        end = bytes == UINT64_MAX ? 0 : static_cast<int32_t>(std::lround(aul_channel_bytes_to_seconds(previewStream_, bytes) * 1000));
    }
    if (end - start < MinPreviewMS) {
        MsgBox(QStringLiteral("Event too small. Change the length to fix the problem"));
        return;
    }
    // The decode stream is positioned before the mixer starts pulling from it. For 2000 to 5000 it
    // seeks to second 2, and the mixer is given 3 seconds' worth of bytes as the length.
    aul_channel_set_position(previewStream_, aul_channel_seconds_to_bytes(previewStream_, start / 1000.0), AUL_POS_BYTE);
    aul_mixer_add_ex(project_->MasterVolume()->BassMixStreamHandle(), previewStream_, 0, 0,
                     aul_channel_seconds_to_bytes(previewStream_, (end - start) / 1000.0));
}

void frmBrowseAudio::Stop()
{
    freePreview();
    project_->util_StopIfPlayingOrRecording();
}

// Jumps the project's player to the typed position and starts it, so the whole project plays, not
// the event alone.
void frmBrowseAudio::PlayFromEvent()
{
    if (!eventShown()) {
        MsgBox(SelectEventText);
        return;
    }
    project_->util_StopIfPlayingOrRecording();
    // Read before the apply, so an unreadable position is reported once here and stops the method
    // before anything is changed.
    int32_t position = 0;
    if (!readTime(textPosition_, position)) {
        MsgBox(QStringLiteral("Invalid 'position' value: \r\n") + textPosition_->text());
        return;
    }
    ApplyEventProperties();
    const int32_t sender = static_cast<int32_t>(classID_);
    MsgParametersClass seek;
    seek.Player_Seek_TimePosMS = position;
    seek.Player_Seek_AddTimeMS = NoneValue;
    // Seek goes out before play, so that playback starts at the event. Msg_Player_Play also frees
    // a running preview through the browser's own handler.
    project_->MsgSender()->SendMsg(sender, Msg_Player_Seek, seek);
    MsgParametersClass play;
    project_->MsgSender()->SendMsg(sender, Msg_Player_Play, play);
}
