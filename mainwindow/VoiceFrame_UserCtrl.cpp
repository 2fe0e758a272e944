/*
 * Adds the Live button, the input level meter and the gain row to the shared channel strip. The
 * button and the slider only send messages; kindMessage reacts to these and to the player's and
 * recorder's, and decides which meters run. The input meter is polled: startInputMeter fetches the
 * live stream from the recorder and starts a timer, and inputTick turns the stream's level into
 * bars. Live mode and recording both need that meter, so the end of one must not stop it while the
 * other goes on.
 */
#include "VoiceFrame_UserCtrl.h"

#include "imgButton.h"
#include "meter/VUMeter_UserCtrl.h"
#include "sliders/imgHFill.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"
#include "util/UtilNumbers.h"

#include <QLabel>

#include <cmath>

VoiceFrame_UserCtrl::VoiceFrame_UserCtrl(QWidget *parent) : ChannelStripFrame(Voice, parent)
{
    liveButton_ = makeStripButton(body_, QStringLiteral("Live"), QRect(154, 131, 121, 32), true);
    liveButton_->setToolTip(QStringLiteral("Start/Stop Live mode (Shortcut: 'L')"));
    connect(liveButton_, &imgButton::Click, this, &VoiceFrame_UserCtrl::liveClicked);

    inputMeter_ = new VUMeter_UserCtrl(body_);
    inputMeter_->setGeometry(156, 164, 117, 13);
    inputMeter_->setBackColor(14737632);
    inputMeter_->setBarShapeWidth(1);
    inputMeter_->setBarWidth(2);
    // Must match the upper limit in inputBars, which returns 0 to 40.
    inputMeter_->setMaxValue(40);
    inputMeter_->setColor2(33023);
    inputMeter_->setBorderColor(12632256);
    inputMeter_->setShowEmptyBars(true);
    inputMeter_->setEmptyBarColor(12632256);
    inputTimer_.setInterval(MeterIntervalMs);
    connect(&inputTimer_, &QTimer::timeout, this, &VoiceFrame_UserCtrl::inputTick);

    (new QLabel(QStringLiteral("Gain:"), body_))->move(110, 189);
    gainSlider_ = makeStripFillSlider(body_, QRect(154, 191, 119, 22), 0, 16);
    gainLabel_ = new QLabel(QStringLiteral("0dB"), body_);
    gainLabel_->move(278, 193);
    connect(gainSlider_, &imgHFill::ValueChanged, this, [this](float v) {
        sliderMoved(gainLabel_, QString::number(std::lround(v)) + QStringLiteral("dB"), Msg_ChannelEdit_Gain, v);
    });
    makeStepButtons(QRect(248, 213, 24, 19), QRect(224, 213, 24, 19), QStringLiteral("Increase gain"),
                    QStringLiteral("Reduce gain"), [this](int step) { stepGain(step); }, 1);
}

// Changes only the slider; its ValueChanged handler takes care of the label and the gain message.
void VoiceFrame_UserCtrl::stepGain(int step)
{
    gainSlider_->setValue(gainSlider_->Value() + static_cast<float>(step));
}

void VoiceFrame_UserCtrl::showKindRows(const Channel_Class &channel)
{
    gainSlider_->setValue(static_cast<float>(channel.Gain));
    liveButton_->setValue(channel.LiveStatus);
}

bool VoiceFrame_UserCtrl::recording() const
{
    const std::shared_ptr<ProjectFile_Class> p = project();
    return p && p->Recorder() && p->Recorder()->isRecording();
}

bool VoiceFrame_UserCtrl::currentIsLive() const
{
    const std::shared_ptr<Channel_Class> c = currentChannel();
    return c && c->LiveStatus;
}

void VoiceFrame_UserCtrl::liveClicked()
{
    const std::shared_ptr<Channel_Class> c = currentChannel();
    if (!c) {
        // With no channel there is nothing to switch, so the button is put back to off.
        liveButton_->setValue(false);
        return;
    }
    MsgParametersClass parameters;
    parameters.wChannelClassID = currentChannelID();
    // On is sent as -1, not 1: kindMessage starts the meters only for exactly -1.
    parameters.newValue = liveButton_->Value() ? -1 : 0;
    send(Msg_ChannelEdit_LiveStatus, parameters);
    // The recorder may refuse the switch (the capture failed, a take runs on another channel) or turn
    // it into "off"; the button shows what the channel really does.
    if (const std::shared_ptr<Channel_Class> after = currentChannel())
        liveButton_->setValue(after->LiveStatus);
}

// The stream is stored in any case, but the timer starts only when the recorder's live channel is
// the one shown. A strip showing another channel therefore does not display that channel's input.
void VoiceFrame_UserCtrl::startInputMeter()
{
    const std::shared_ptr<ProjectFile_Class> p = project();
    if (!p || !p->Recorder())
        return;
    double channelID = 0;
    aul_handle stream = 0;
    p->Recorder()->GetLiveData(channelID, stream);
    inputStream_ = stream;
    if (std::lround(channelID) == std::lround(currentChannelID()) && currentChannel())
        inputTimer_.start();
}

// One bar stands for one decibel above -40: -12.4 dB rounds to -12 and gives 28 bars, 0 dB gives
// the full 40, and -50 dB would give -10 and is held at 0.
int32_t VoiceFrame_UserCtrl::inputBars(int32_t left, int32_t right)
{
    return static_cast<int32_t>(Util_Clamp(std::nearbyint(Util_LevelToDB(left, right)) + 40, 0, 40));
}

void VoiceFrame_UserCtrl::inputTick()
{
    // The levels stay 0 when there is no stream, so the meter falls to its value for silence
    // instead of keeping the last reading.
    int32_t left = 0;
    int32_t right = 0;
    if (inputStream_)
        readLevel(inputStream_, left, right);
    const int32_t bars = inputBars(left, right);
    // Runs at every timer tick, so the meter is touched only when the number of bars differs.
    if (bars != inputMeter_->Value())
        inputMeter_->setValue(bars);
}

void VoiceFrame_UserCtrl::kindMessage(int32_t sender, int32_t msg, MsgParametersClass &parameters)
{
    const bool fromOther = sender != static_cast<int32_t>(std::lround(classID()));
    const bool forCurrent = std::lround(parameters.wChannelClassID) == std::lround(currentChannelID());
    switch (msg) {
    case Msg_ChannelEdit_Gain:
        // A gain message from this strip itself is skipped, since its slider already stands at the
        // new value.
        if (forCurrent && fromOther)
            if (const std::shared_ptr<Channel_Class> c = currentChannel()) {
                Refreshing guard(*this);
                showKindRows(*c);
            }
        break;
    case Msg_ChannelEdit_LiveStatus:
        if (fromOther && forCurrent)
            liveButton_->setValue(parameters.newValue != 0);
        // While a recording runs, a change of the live state leaves both meters as they are.
        if (!recording()) {
            if (parameters.newValue == -1) {
                startInputMeter();
                startLevelMeter();
            } else {
                stopInputMeter();
                stopLevelMeter();
            }
        }
        break;
    // The newly selected channel may differ in live state from the one before, so the meters are
    // decided afresh: a live channel starts both, and one that is not live stops the input meter
    // unless a recording needs it.
    case Msg_SelectVoiceChannel:
        if (const std::shared_ptr<ProjectFile_Class> p = project(); p && p->Player() && p->Player()->isPlaying())
            startLevelMeter();
        if (currentIsLive()) {
            startInputMeter();
            startLevelMeter();
        } else if (!recording()) {
            stopInputMeter();
        }
        break;
    case Msg_Player_Stop:
        // A live channel goes on sounding without the player, so its level meter keeps running.
        if (!currentIsLive())
            stopLevelMeter();
        break;
    case Msg_Recorder_Start:
        startInputMeter();
        break;
    case Msg_Recorder_Stop:
        // The input meter outlasts the take when the channel is live.
        if (!currentIsLive())
            stopInputMeter();
        break;
    default:
        break;
    }
}
