/*
 * Adds the music rows to the shared channel strip and keeps them in step with the current channel.
 * A slider move goes to sliderMoved with the row's label and message id; changes come back through
 * kindMessage, which sets the rows again. The text in the file box is worked out from the
 * channel's events on each refresh, so it has to be refreshed whenever events change. Loading a
 * file runs from the file dialog through a decoding test and the audio folder step to sendAt,
 * which records the undo step and sends the add message.
 */
#include "MusicFrame_UserCtrl.h"

#include "DialogCommon.h"
#include "frmEvEd_LoadMusicFile.h"

#include "imgButton.h"
#include "sliders/SliderPictures.h"
#include "sliders/imgHFill.h"
#include "sliders/imgHScroll.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilAudio.h"
#include "util/UtilMouse.h"
#include "util/UtilPaths.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

MusicFrame_UserCtrl::MusicFrame_UserCtrl(QWidget *parent) : ChannelStripFrame(Music, parent)
{
    auto *heading = new QLabel(QStringLiteral("Music file:"), body_);
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    heading->move(108, 55);
    fileBox_ = new QLineEdit(QStringLiteral("(none)"), body_);
    fileBox_->setReadOnly(true);
    fileBox_->setGeometry(108, 75, 177, 21);
    fileBox_->setToolTip(QStringLiteral("Current music file"));
    sendFocusMessages(fileBox_);
    imgButton *load = makeStripButton(body_, QStringLiteral("..."), QRect(288, 74, 33, 23), false);
    load->setToolTip(QStringLiteral("Load music file"));
    connect(load, &imgButton::Click, this, &MusicFrame_UserCtrl::loadMusicFile);

    (new QLabel(QStringLiteral("Voice Removal:"), body_))->move(106, 183);
    voiceRemovalSlider_ = makeStripFillSlider(body_, QRect(152, 207, 119, 22), 0, 100);
    voiceRemovalLabel_ = new QLabel(QStringLiteral("0%"), body_);
    voiceRemovalLabel_->move(276, 209);
    connect(voiceRemovalSlider_, &imgHFill::ValueChanged, this, [this](float v) {
        sliderMoved(voiceRemovalLabel_, QString::number(std::lround(v)) + QLatin1Char('%'), Msg_ChannelEdit_VoiceRemoval, v);
    });
    makeStepButtons(QRect(250, 229, 24, 19), QRect(226, 229, 24, 19), QStringLiteral("Increase voice removal"),
                    QStringLiteral("Reduce voice removal"), [this](int step) { stepVoiceRemoval(step); }, 10);

    // The pitch row lies outside the visible frame: the channel stores the value and applies it nowhere.
    pitchSlider_ = new imgHScroll(body_);
    pitchSlider_->setBackgroundIMG(sliderPicture(QStringLiteral("knob-track")));
    pitchSlider_->setButtonIMG(sliderPicture(QStringLiteral("knob")));
    pitchSlider_->setGeometry(452, 361, 119, 22);
    pitchSlider_->setMinValue(-4);
    pitchSlider_->setMaxValue(4);
    pitchSlider_->setUseIntValue(true);
    pitchSlider_->hide();
    pitchLabel_ = new QLabel(body_);
    pitchLabel_->hide();
    connect(pitchSlider_, &imgHScroll::ValueChanged, this, [this](float v) {
        const long n = std::lround(v);
        // Zero counts as positive for the sign: 2.6 reads "+3", 0 reads "+0" and -2 reads "-2",
        // where the minus comes from the number itself.
        sliderMoved(pitchLabel_, (n >= 0 ? QStringLiteral("+") : QString()) + QString::number(n), Msg_ChannelEdit_Pitch, v);
    });
}

// Works on the slider, not on the channel: the label and the message are left to the ValueChanged
// handler, and the range to the 0 to 100 given to the slider at its creation.
void MusicFrame_UserCtrl::stepVoiceRemoval(int step)
{
    voiceRemovalSlider_->setValue(voiceRemovalSlider_->Value() + static_cast<float>(step));
}

// The sliders are set from `channel`, but refreshMusicFile looks at currentChannel(), so the rows
// agree only when the channel passed is the current one.
void MusicFrame_UserCtrl::showKindRows(const Channel_Class &channel)
{
    voiceRemovalSlider_->setValue(static_cast<float>(channel.Voice_Removal));
    pitchSlider_->setValue(static_cast<float>(channel.Pitch));
    refreshMusicFile();
}

QString MusicFrame_UserCtrl::musicFileName() const
{
    const std::shared_ptr<Channel_Class> c = currentChannel();
    if (!c || !c->CDC)
        return QStringLiteral("(none)");
    std::shared_ptr<CDC_Event_Wave_Class> earliest;
    double earliestPos = 0;
    // Visits every event by id, with -1 as the end mark. The search does not rely on the events
    // being in time order, so it cannot stop at the first match.
    for (int32_t id = c->CDC->GetFirstEvent_ID(); id != -1; id = c->CDC->GetNextEvent_ID(id)) {
        int32_t type = 0;
        double pos = 0;
        // An event whose data cannot be read is passed over like one of another type; only type 0
        // is fetched as a wave event.
        if (!c->CDC->GetEventData(id, type, pos) || type != 0)
            continue;
        std::shared_ptr<CDC_Event_Wave_Class> event;
        c->CDC->GetEventOBJ(id, event);
        // The comparison is strict, so of two events at the same position the one visited first
        // wins: with positions 5000, 1200 and 1200 the second event is kept. `earliestPos` means
        // nothing until `earliest` is set, hence the test for null before it.
        if (event && (!earliest || pos < earliestPos)) {
            earliest = event;
            earliestPos = pos;
        }
    }
    return earliest ? QFileInfo(earliest->FilePath).fileName() : QStringLiteral("(none)");
}

void MusicFrame_UserCtrl::refreshMusicFile()
{
    fileBox_->setText(musicFileName());
}

// The sender is not looked at, so messages that this strip sent itself are handled too.
void MusicFrame_UserCtrl::kindMessage(int32_t, int32_t msg, MsgParametersClass &parameters)
{
    switch (msg) {
    case Msg_AddEvent:
    case Msg_AddEvent_Wave:
    case Msg_DeleteEvent:
    case Msg_EventEdit_ResizeRight:
    case Msg_EventEdit_ResizeLeft:
    case Msg_EventEdit_MoveHorizontal:
    case Msg_EventEdit_MoveVertical:
        // Done for an event change on any channel, without comparing ids: the name is read anew
        // from the current channel, so a change elsewhere just gives the same text.
        refreshMusicFile();
        break;
    case Msg_ChannelEdit_VoiceRemoval:
    case Msg_ChannelEdit_Pitch:
        // Channel ids travel as doubles and are compared as rounded whole numbers.
        if (std::lround(parameters.wChannelClassID) == std::lround(currentChannelID()))
            if (const std::shared_ptr<Channel_Class> c = currentChannel()) {
                // The guard must stand before the sliders are set, because showKindRows takes none
                // itself and these values come from the channel, not from the user's hand.
                Refreshing guard(*this);
                showKindRows(*c);
            }
        break;
    case Msg_Recorder_Start:
        startLevelMeter();
        break;
    case Msg_Undo_Applied:
        if (parameters.Undo_DataType == 0)
            refreshMusicFile();
        break;
    default:
        break;
    }
}

void MusicFrame_UserCtrl::sendAt(const QString &filePath, double timePos)
{
    // The undo step is added before the message goes out, while the new event is not yet in the
    // channel. An open project is required here; loadMusicFile tests for one at its start.
    project()->Undo()->AddUndo(QStringLiteral("load music file"), Undo_Class::DataType_ChannelEvents, currentChannelID(), -1);
    MsgParametersClass parameters;
    parameters.wChannelClassID = currentChannelID();
    parameters.AddWaveEvent_FilePath = filePath;
    parameters.AddWaveEvent_TimePos = timePos;
    send(Msg_AddEvent_Wave, parameters);
}

void MusicFrame_UserCtrl::loadMusicFile()
{
    const std::shared_ptr<ProjectFile_Class> p = project();
    if (!p || !currentChannel())
        return;
    p->util_StopIfPlayingOrRecording();
    corvanta::MainWindowSeam &main = corvanta::Ui().mainWindow();
    main.SetEnabled(false);
    const QString file = corvanta::Ui().fileDialogs().openFile(QStringLiteral("Load music file"), audioFileTypes());
    // The double-click that chose the file must not reach the timeline or the strip below it.
    Util_WaitWhileMouseDown(1);
    // Enabling the window and setting the directory come before the test for an empty name, so
    // that a cancelled file dialog goes through them as well.
    main.SetEnabled(true);
    Util_ChDirToAppPath();
    if (file.isEmpty())
        return;
    // Only whether a decoder reads it: a decoding stream needs no output device.
    const aul_handle test = Util_OpenAudioStream(file, AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
    if (!test) {
        corvanta::MsgBox(QStringLiteral("Invalid audio file"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
        return;
    }
    // The stream served only as a test and is freed at once; from here on just the path is used.
    aul_stream_free(test);
    // The event gets the path returned here, which may differ from the file chosen.
    const QString stored = Util_CopyToAudioFolderIfRemovable(file, p->GetAudioPath());
    // The length is in milliseconds: at 999 the file goes to 0 without a question, at 1000 the
    // position is asked for.
    if (p->util_GetMusicChannels_MaxLength() < 1000) {
        sendAt(stored, 0);
        return;
    }
    const double timePos = askPosition ? askPosition() : frmEvEd_LoadMusicFile::ask(*p);
    // Zero is a valid position, and only a negative one means cancelled. The current channel is
    // tested again because it may have changed while the question was open.
    if (timePos >= 0 && currentChannel())
        sendAt(stored, timePos);
}
