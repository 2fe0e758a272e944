// The master mixers, their release and the master volume and mute.
#include "model/MasterVolume_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/MixerFormat.h"
#include "model/ModelProject.h"
#include "model/MsgWholeNumber.h"
#include "model/SetBassChannelAttributes.h"

MasterVolume_Class::MasterVolume_Class()
    : classID_(Module1_NewClassID())
{
}

std::shared_ptr<MasterVolume_Class> MasterVolume_Class::Create()
{
    std::shared_ptr<MasterVolume_Class> self(new MasterVolume_Class());

    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &MasterVolume_Class::MsgHandler_MsgReceived);
    const std::shared_ptr<ModelProject> project = CurrentModelProject();
    if (const std::shared_ptr<MsgSenderClass> bus = project ? project->MsgSender() : nullptr)
        bus->Add_MsgHandlerOBJ(BusPriority, self->msgHandler_);

    self->realMixHandle_ = aul_mixer_create(kMixerRateHz, kMixerChannels, AUL_MIXER_NONSTOP);
    self->bassMixStreamHandle_ = aul_mixer_create(kMixerRateHz, kMixerChannels, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    aul_mixer_add(self->realMixHandle_, self->bassMixStreamHandle_, 0);
    // Playing from now on: silence until channels join, and live input, meters and effect tails run
    // whether the transport plays or not.
    aul_channel_play(self->realMixHandle_, false);
    self->volume_ = 100;
    return self;
}

MasterVolume_Class::~MasterVolume_Class()
{
    // Failures are ignored: a mixer the layer refused at creation is 0 here.
    aul_mixer_remove(bassMixStreamHandle_);
    aul_channel_stop(realMixHandle_);
    aul_channel_stop(bassMixStreamHandle_);
    aul_stream_free(bassMixStreamHandle_);
    aul_stream_free(realMixHandle_);
}

void MasterVolume_Class::MsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    // Every master message counts, whatever channel the record names.
    switch (Msg) {
    case Msg_MasterVolume:
        if (!muted_)
            SetBassChannelAttributes(bassMixStreamHandle_, -1, MsgWholeNumber(Parameters.newValue), -101);
        volume_ = MsgWholeNumber(Parameters.newValue);
        break;
    case Msg_MasterMute:
        // Only exactly True (-1) mutes; any other value, 1 included, unmutes.
        if (Parameters.newValue == -1) {
            SetBassChannelAttributes(bassMixStreamHandle_, -1, 0, -101);
            muted_ = true;
        } else {
            SetBassChannelAttributes(bassMixStreamHandle_, -1, volume_, -101);
            muted_ = false;
        }
        break;
    default:
        break;
    }
}
