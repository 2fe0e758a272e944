// The mixer channel: creation wiring, settings and the engine callbacks that apply them, the bus handler
// for settings, effects, packs and event edits, the document and the release.
#include "model/Channel_Class.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/MasterVolume_Class.h"
#include "model/MixerFormat.h"
#include "model/ModelProject.h"
#include "model/MsgWholeNumber.h"
#include "model/SetBassChannelAttributes.h"
#include "seams/UiSeams.h"
#include "tambrel/TambrelBinding.h"
#include "util/NoneValue.h"
#include "util/UtilNumbers.h"
#include "util/UtilPaths.h"
#include "util/UtilTextFiles.h"
#include "util/UtilXmlText.h"
#include "xml/OwnLevelCheck.h"
#include "xml/ProjectLoadReport.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"
#include "xml/UtilXmlBalance.h"
#include "xml/UtilXmlLevel.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kMasterTag = QStringLiteral("Channel_Class");
const QString kCustomPack = QStringLiteral("(Custom)");

constexpr int kVocalRemoverPriority = 10;
// Below every effect and the vocal remover: the channel gain is the last thing on the input mixer.
constexpr int kGainPriority = -1000;
constexpr int kLevelMeterPriority = 0;

// The engine's callbacks, reached through the binding as the program reaches every engine export.
// The program checked the engine at start-up; should the library still be missing here, the channel
// runs without that callback rather than failing.
aul_dsp_proc engineCallback(aul_dsp_proc (*address)())
{
    try {
        return address();
    } catch (const tambrel::BindingError &) {
        return nullptr;
    }
}

aul_fxh installEngineCallback(aul_handle channel, aul_dsp_proc (*address)(), uint32_t userValue, int priority)
{
    const aul_dsp_proc proc = engineCallback(address);
    if (proc == nullptr)
        return 0;
    // The engine's callbacks carry their whole-number setting in the user pointer.
    return aul_dsp_set(channel, proc, reinterpret_cast<void *>(static_cast<uintptr_t>(userValue)), priority);
}

// A user value of the engine's callbacks: a 32-bit whole number, here never negative.
uint32_t userValueOf(double value)
{
    if (!(value > 0))
        return 0;
    return static_cast<uint32_t>(std::min(value, static_cast<double>(INT32_MAX)));
}

void warningBox(const QString &text)
{
    corvanta::MsgBox(text, corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
}

// The keys of a channel's own level whose element is named `name` (lower case), in document order: the
// one written as `name` alone, then, in a project being loaded, those whose opening tag carries
// attributes as well.
QStringList nestedKeysNamed(const UtilXMLLevel &level, const QString &name, bool withAttributes)
{
    QStringList keys;
    for (auto it = level.nested.begin(); it != level.nested.end(); ++it)
        if (it.key() == name || (withAttributes && Util_FirstWord(it.key()) == name))
            keys << it.key();
    std::sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) { return level.nestedAt.value(a) < level.nestedAt.value(b); });
    return keys;
}

// The nested document of the element named `name` at a channel's own level, with the key it stands
// under; a document read by its name only (its opening tag carrying attributes) is noted.
std::pair<QString, QString> nestedNamed(const UtilXMLLevel &level, const QString &name, const QString &elementName, ProjectLoadReport *report)
{
    if (level.nested.contains(name))
        return {name, level.nested.value(name)};
    const QStringList keys = nestedKeysNamed(level, name, report != nullptr);
    if (keys.isEmpty())
        return {};
    report->NoteReadByName(elementName);
    return {keys.front(), level.nested.value(keys.front())};
}

} // namespace

Channel_Class::Channel_Class() = default;

QString Channel_Class::FXPack_NameOf(const QString &filePath)
{
    QString name = Util_GetFileName(filePath);
    if (name.endsWith(QStringLiteral(".pack"), Qt::CaseInsensitive))
        name.chop(5);
    return name;
}

std::shared_ptr<Channel_Class> Channel_Class::Create()
{
    std::shared_ptr<Channel_Class> self(new Channel_Class());
    const std::shared_ptr<ModelProject> project = CurrentModelProject();
    self->project_ = project;

    self->BassMixStreamIN_Handle = aul_mixer_create(kMixerRateHz, kMixerChannels, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    self->BassMixStreamOUT_Handle = aul_mixer_create(kMixerRateHz, kMixerChannels, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    self->levelDSP_ = installEngineCallback(self->BassMixStreamOUT_Handle, tambrel::get_GetLevelDSP_memaddress, 0,
                                            kLevelMeterPriority);

    const std::shared_ptr<MasterVolume_Class> master = project ? project->MasterVolume() : nullptr;
    const aul_handle masterMix = master ? master->BassMixStreamHandle() : 0;
    if (!aul_mixer_add(masterMix, self->BassMixStreamOUT_Handle, 0))
        corvanta::MsgBox(QStringLiteral("Can't add OUT channel to global mixer"));

    self->classID_ = Module1_NewClassID();
    self->msgHandler_ = std::make_shared<MsgHandlerClass>();
    self->msgHandler_->SetOwner(self, &Channel_Class::MsgHandler_MsgReceived);
    if (const std::shared_ptr<MsgSenderClass> bus = project ? project->MsgSender() : nullptr)
        bus->Add_MsgHandlerOBJ(BusPriority, self->msgHandler_);

    self->CDC = std::make_shared<ChannelDataClass>();
    self->CDC->ReceiveMsgs(true, StorePriority);

    self->FXChannelContainerOBJ = std::make_shared<FX_ChainContainer_Class>();
    self->FXChannelContainerOBJ->BassInStream_Handle = self->BassMixStreamIN_Handle;
    self->FXChannelContainerOBJ->BassOutStream_Handle = self->BassMixStreamOUT_Handle;
    self->FXChannelContainerOBJ->AddChannel();
    self->FXChannelContainerOBJ->FX_Start();
    return self;
}

Channel_Class::~Channel_Class()
{
    if (FXChannelContainerOBJ)
        FXChannelContainerOBJ->FX_Stop();
    if (gainDSP_ != 0)
        aul_dsp_remove(BassMixStreamIN_Handle, gainDSP_);
    aul_mixer_remove(BassMixStreamOUT_Handle);
    aul_mixer_remove(BassMixStreamIN_Handle);
    aul_channel_stop(BassMixStreamIN_Handle);
    aul_channel_stop(BassMixStreamOUT_Handle);
    aul_stream_free(BassMixStreamIN_Handle);
    aul_stream_free(BassMixStreamOUT_Handle);
}

void Channel_Class::SetDefaultValues(bool UseChannelCounter)
{
    Gain = 0;
    volume = 80;
    pan = 0;
    Mute = false;
    Voice_Removal = 0;
    Pitch = 0;
    Title = QStringLiteral("Music");
    if (!UseChannelCounter)
        return;
    const std::shared_ptr<ModelProject> project = project_.lock();
    if (!project)
        return;
    const int32_t number = project->TakeChannelCounter(channelMode_);
    Title = (channelMode_ == Mode_Voice ? QStringLiteral("Voice ") : QStringLiteral("Music ")) + QString::number(number);
}

void Channel_Class::SetChannelMode(int32_t mode)
{
    if (channelModeWrites_ > 0)
        corvanta::MsgBox(QStringLiteral("Channel_Class::ChannelMode already called"));
    channelMode_ = mode;
    ++channelModeWrites_;
}

bool Channel_Class::GetLiveStatus()
{
    if (channelMode_ == Mode_Music) {
        corvanta::MsgBox(QStringLiteral("Channel_Class::GetLiveStatus not available for music channels"));
        return false;
    }
    return LiveStatus;
}

void Channel_Class::ApplyMuteSoloVolume()
{
    const std::shared_ptr<ModelProject> project = project_.lock();
    const bool projectSoloed = project && project->util_SoloEnabled();
    // Silent when muted, or when the project's solo state is not this channel's: some other channel is
    // soloed and this one is not.
    const int32_t audible = (Mute || projectSoloed != Solo) ? 0 : volume;
    SetBassChannelAttributes(BassMixStreamOUT_Handle, -1, audible, -101);
}

void Channel_Class::setVoiceRemoval(double newValue)
{
    Voice_Removal = MsgWholeNumber(newValue);
    if (removeVocalsDSP_ != 0) {
        aul_dsp_remove(BassMixStreamIN_Handle, removeVocalsDSP_);
        removeVocalsDSP_ = 0;
    }
    if (newValue != 0) {
        // Percent as the engine's ten-thousandths, held to 0..100 %: a damaged document's value outside
        // it would make the remover saturate the channel.
        const double strength = std::clamp(static_cast<double>(MsgWholeNumber(newValue / 100.0 * 10000.0)), 0.0, 10000.0);
        removeVocalsDSP_ = installEngineCallback(BassMixStreamIN_Handle, tambrel::get_RemoveVocalsDSP_memaddress,
                                                 userValueOf(strength), kVocalRemoverPriority);
    }
}

void Channel_Class::setGain(double newValueDb)
{
    Gain = newValueDb;
    const double factor = Util_DBToGainFactor(Gain);
    if (gainDSP_ != 0) {
        aul_dsp_remove(BassMixStreamIN_Handle, gainDSP_);
        gainDSP_ = 0;
    }
    // Near unity nothing is installed; the engine's user value is the factor in ten-thousandths, cut
    // toward zero (2^(1/6) = 1.12246... gives 11224).
    if (std::abs(factor - 1.0) > 0.0001)
        gainDSP_ = installEngineCallback(BassMixStreamIN_Handle, tambrel::get_GainDSP_memaddress,
                                         userValueOf(std::floor(factor * 10000.0)), kGainPriority);
}

void Channel_Class::refreshSettings()
{
    // Straight into the handler, not over the bus: nobody else is to see these.
    const auto apply = [this](int32_t Msg, double newValue) {
        MsgParametersClass p;
        p.wChannelClassID = classID_;
        p.newValue = newValue;
        MsgHandler_MsgReceived(Msg_AnonymousSender, Msg, p);
    };
    apply(Msg_ChannelEdit_VoiceRemoval, Voice_Removal);
    apply(Msg_ChannelEdit_Volume, volume);
    apply(Msg_ChannelEdit_Pan, pan);
    apply(Msg_ChannelEdit_Mute, Mute ? -1 : 0);
    apply(Msg_ChannelEdit_Gain, Gain);
}

void Channel_Class::MsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    // Its own sends (6006, 6007) come back here like any other message.
    if (!Msg_ConcernsChannel(Msg, Parameters, classID_))
        return;
    if (handleEffectMessage(Msg, Parameters))
        return;

    switch (Msg) {
    case Msg_RefreshAll:
        refreshSettings();
        break;
    case Msg_SoloChanged:
        ApplyMuteSoloVolume();
        break;
    case Msg_ClearChannel:
        CDC->DeleteAllEvents();
        break;
    case Msg_ChannelEdit_Pan:
        pan = MsgWholeNumber(Parameters.newValue);
        SetBassChannelAttributes(BassMixStreamOUT_Handle, -1, -1, pan);
        break;
    case Msg_ChannelEdit_Volume:
        volume = MsgWholeNumber(Parameters.newValue);
        ApplyMuteSoloVolume();
        break;
    case Msg_ChannelEdit_Pitch:
        Pitch = MsgWholeNumber(Parameters.newValue);
        break;
    case Msg_ChannelEdit_VoiceRemoval:
        setVoiceRemoval(Parameters.newValue);
        break;
    case Msg_ChannelEdit_Gain:
        setGain(Parameters.newValue);
        break;
    case Msg_ChannelEdit_Mute:
        Mute = Msg_SwitchIsOn(Parameters.newValue);
        ApplyMuteSoloVolume();
        break;
    case Msg_ChannelEdit_Solo:
        Solo = Msg_SwitchIsOn(Parameters.newValue);
        ApplyMuteSoloVolume();
        break;
    case Msg_ChannelEdit_Title:
        Title = Parameters.newValueString;
        break;
    case Msg_ChannelEdit_LiveStatus:
        // The recorder (priority 90) has already switched the input, or cancelled.
        LiveStatus = Msg_SwitchIsOn(Parameters.newValue);
        break;
    case Msg_FXPack_Load:
        loadEffectPack(Parameters);
        break;
    case Msg_FXPack_Save:
        saveEffectPack(Parameters);
        break;
    case Msg_AddEvent:
        // The ID goes back in the record for the player bridge and the editor, which come later.
        Parameters.EventID = CDC->AddEvent(Parameters.EventType, Parameters.Timepos);
        CDC->SetEventObj(Parameters.EventID, Parameters.waveEventOBJ);
        break;
    case Msg_DeleteEvent:
        CDC->DeleteEvent(Parameters.EventID);
        break;
    case Msg_EventEdit_ResizeRight: {
        std::shared_ptr<CDC_Event_Wave_Class> event;
        CDC->GetEventOBJ(Parameters.EventID, event);
        if (event)
            event->UTIL_ResizeEvent_Right(Parameters.Resize_AddMS);
        break;
    }
    case Msg_EventEdit_ResizeLeft:
        resizeLeft(Parameters);
        break;
    case Msg_EventEdit_MoveHorizontal: {
        int32_t type = 0;
        double timePos = 0;
        if (CDC->GetEventData(Parameters.EventID, type, timePos))
            CDC->SetEvent_TimePos(Parameters.EventID, std::max(0.0, timePos + Parameters.Move_AddMS));
        break;
    }
    case Msg_EventEdit_Split:
        split(Parameters);
        break;
    case Msg_EventEdit_SetGain:
        if (const std::shared_ptr<CDC_Event_Wave_Class> event = waveEvent(Parameters.EventID))
            event->GainFactor = Parameters.newValue;
        break;
    case Msg_EventEdit_SetFadeIn:
        setFadeIn(Parameters);
        break;
    case Msg_EventEdit_SetFadeOut:
        setFadeOut(Parameters);
        break;
    case Msg_EventEdit_SetEventObj:
        CDC->SetEventObj(Parameters.EventID, Parameters.waveEventOBJ);
        break;
    case Msg_Undo_Applied:
        // Channel properties (1) or the whole project (4) were restored.
        if (Parameters.Undo_DataType == 1 || Parameters.Undo_DataType == 4)
            refreshSettings();
        break;
    default:
        break;
    }
}

void Channel_Class::resizeLeft(MsgParametersClass &Parameters)
{
    int32_t type = 0;
    double timePos = 0;
    if (!CDC->GetEventData(Parameters.EventID, type, timePos))
        return;
    // Not before the project's start: the request is cut and the cut value goes back to later handlers.
    if (timePos + Parameters.Resize_AddMS < 0)
        Parameters.Resize_AddMS = MsgWholeNumber(-timePos);
    std::shared_ptr<CDC_Event_Wave_Class> event;
    CDC->GetEventOBJ(Parameters.EventID, event);
    const int32_t change = event ? event->UTIL_ResizeEvent_Left(Parameters.Resize_AddMS) : 0;
    // The left edge moves by what the file start actually moved, so the audio under the rest of the
    // event stays where it was on the timeline.
    CDC->SetEvent_TimePos(Parameters.EventID, timePos + change);
}

void Channel_Class::split(MsgParametersClass &Parameters)
{
    int32_t type = 0;
    double timePos = 0;
    // A split of an event this channel does not hold is ignored (its senders only split what they show).
    if (!CDC->GetEventData(Parameters.EventID, type, timePos))
        return;
    const double splitMs = Parameters.SplitEvent_SplitTimePos;
    const int32_t newID = CDC->AddEvent(type, timePos + splitMs);
    Parameters.SplitEvent_newEventID = newID;
    if (type != ChannelDataClass::EventType_Wave)
        return;

    std::shared_ptr<CDC_Event_Wave_Class> first;
    CDC->GetEventOBJ(Parameters.EventID, first);
    if (!first)
        return;
    // The second part starts as a copy of the whole event, before the first part is cut.
    auto second = std::make_shared<CDC_Event_Wave_Class>();
    second->LoadXMLData(first->GetXMLData(), false);

    first->EndMS = MsgWholeNumber(first->StartMS + splitMs);
    if (first->fadeIn_EndMS >= 0) {
        const int32_t firstLength = first->EndMS - first->StartMS;
        if (first->fadeIn_EndMS > firstLength)
            first->fadeIn_EndMS = firstLength - 1;
        second->fadeIn_EndMS = NoneValue;
    }
    if (first->fadeOut_StartMS >= 0) {
        int32_t secondFadeOut = MsgWholeNumber(first->fadeOut_StartMS - splitMs);
        if (secondFadeOut < 0)
            secondFadeOut = 1;
        first->fadeOut_StartMS = NoneValue;
        second->fadeOut_StartMS = secondFadeOut;
    }
    second->StartMS = first->EndMS;
    CDC->SetEventObj(newID, second);
}

void Channel_Class::sendCoupledFade(int32_t Msg, int32_t EventID, double newValue)
{
    const std::shared_ptr<ModelProject> project = project_.lock();
    const std::shared_ptr<MsgSenderClass> bus = project ? project->MsgSender() : nullptr;
    if (!bus)
        return;
    // A fresh record, delivered in full (to the player bridge and the editor too) before the caller
    // stores its own fade.
    MsgParametersClass p;
    p.wChannelClassID = classID_;
    p.EventID = EventID;
    p.newValue = newValue;
    bus->SendMsg(static_cast<int32_t>(classID_), Msg, p, true);
}

std::shared_ptr<CDC_Event_Wave_Class> Channel_Class::waveEvent(int32_t EventID) const
{
    int32_t type = 0;
    double timePos = 0;
    std::shared_ptr<CDC_Event_Wave_Class> event;
    if (CDC->GetEventData(EventID, type, timePos) && type == ChannelDataClass::EventType_Wave)
        CDC->GetEventOBJ(EventID, event);
    return event;
}

void Channel_Class::setFadeIn(MsgParametersClass &Parameters)
{
    const std::shared_ptr<CDC_Event_Wave_Class> event = waveEvent(Parameters.EventID);
    if (!event)
        return;
    const double length = event->GetEventLength();
    if (Parameters.newValue < 0) {
        event->fadeIn_EndMS = NoneValue;
        return;
    }
    if (Parameters.newValue > length)
        Parameters.newValue = length;
    // A fade-in end past the fade-out start pushes the fade-out to 1 ms after it, or removes it when
    // no room is left.
    if (event->fadeOut_StartMS >= 0 && Parameters.newValue > event->fadeOut_StartMS) {
        const double fadeOutStart = Parameters.newValue + 1 >= length ? NoneValue : Parameters.newValue + 1;
        sendCoupledFade(Msg_EventEdit_SetFadeOut, Parameters.EventID, fadeOutStart);
    }
    event->fadeIn_EndMS = MsgWholeNumber(Parameters.newValue);
}

void Channel_Class::setFadeOut(MsgParametersClass &Parameters)
{
    const std::shared_ptr<CDC_Event_Wave_Class> event = waveEvent(Parameters.EventID);
    if (!event)
        return;
    const double length = event->GetEventLength();
    if (Parameters.newValue < 0) {
        event->fadeOut_StartMS = NoneValue;
        return;
    }
    if (Parameters.newValue >= length)
        Parameters.newValue = NoneValue;
    // A fade-out start before the fade-in end pulls the fade-in to 1 ms before it, or removes it when no
    // room is left. "No fade-out" counts as before every fade-in end here, so a fade-out set at or past
    // the end removes the fade-in as well: the editor's users know it that way.
    if (event->fadeIn_EndMS >= 0 && Parameters.newValue < event->fadeIn_EndMS) {
        const double fadeInEnd = Parameters.newValue - 1 <= 0 ? NoneValue : Parameters.newValue - 1;
        sendCoupledFade(Msg_EventEdit_SetFadeIn, Parameters.EventID, fadeInEnd);
    }
    event->fadeOut_StartMS = MsgWholeNumber(Parameters.newValue);
}

bool Channel_Class::handleEffectMessage(int32_t Msg, MsgParametersClass &Parameters)
{
    if (Msg < Msg_FX_AddFX || Msg > Msg_FX_ChainVolume)
        return false;
    FX_ChainContainer_Class &container = *FXChannelContainerOBJ;
    const std::shared_ptr<FX_Chain_Class> chain = container.Get_FXChainObj_by_ID(Parameters.FX_FxChainID);

    switch (Msg) {
    case Msg_FX_AddFX:
        container.FX_Stop();
        if (chain)
            chain->AddFX(Parameters.FX_FxPriority, Parameters.FX_FxStatus, Parameters.FX_FXDataOBJ);
        container.FX_Start();
        break;
    case Msg_FX_AddFXChain:
        container.FX_Stop();
        container.AddChannel();
        container.FX_Start();
        break;
    case Msg_FX_DeleteFX:
        container.FX_Stop();
        if (chain)
            chain->RemoveFX(Parameters.FX_FxID);
        container.FX_Start();
        break;
    case Msg_FX_RemoveFXChain:
        container.FX_Stop();
        container.RemoveChannel(Parameters.FX_FxChainID);
        container.FX_Start();
        break;
    case Msg_FX_UpdateFX:
        // New parameters reach the running effect; the container is not stopped, so tails ring on.
        if (chain) {
            bool enabled = false;
            int32_t priority = 0;
            std::shared_ptr<FX_Data_Class> effect;
            if (chain->GetFxClass_by_ID(Parameters.FX_FxID, enabled, priority, effect) && effect)
                effect->LoadXMLData(Parameters.FX_XMLDataString);
            chain->UpdateFX_Pars_onStream(Parameters.FX_FxID);
        }
        break;
    case Msg_FX_SetStatus:
        container.FX_Stop();
        if (chain)
            chain->SetFX_Status(Parameters.FX_FxID, Parameters.FX_FxStatus);
        container.FX_Start();
        // Switching an effect on or off keeps the pack's name.
        return true;
    case Msg_FX_ChangePriority:
        container.FX_Stop();
        if (chain)
            chain->ChangeFX_Priority(Parameters.FX_FxID, Parameters.FX_FxPriority);
        container.FX_Start();
        break;
    case Msg_FX_ChainPan:
        if (chain)
            chain->setPan(Parameters.FX_FxChainPanVol_Value);
        break;
    case Msg_FX_ChainVolume:
        if (chain)
            chain->setVolume(Parameters.FX_FxChainPanVol_Value);
        break;
    default:
        return false;
    }
    FXPack_Name = kCustomPack;
    return true;
}

void Channel_Class::loadEffectPack(MsgParametersClass &Parameters)
{
    const QString text = Util_ReadTextFile(Parameters.FXPack_FilePath);
    if (text.isEmpty()) {
        warningBox(QStringLiteral("FXPack: Error loading file"));
        // Later handlers (the strips) must not act on a pack that was not read.
        Parameters.CancelMessage = true;
        return;
    }
    if (!FXChannelContainerOBJ->LoadXMLData(text, true)) {
        warningBox(QStringLiteral("FXPack: Error loading XML data"));
        return;
    }
    FXPack_Name = FXPack_NameOf(Parameters.FXPack_FilePath);
}

void Channel_Class::saveEffectPack(MsgParametersClass &Parameters)
{
    if (!Util_WriteTextFile(Parameters.FXPack_FilePath, FXChannelContainerOBJ->GetXMLData())) {
        warningBox(QStringLiteral("FXPack: Error saving file"));
        Parameters.CancelMessage = true;
        return;
    }
    FXPack_Name = FXPack_NameOf(Parameters.FXPack_FilePath);
}

QString Channel_Class::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(kMasterTag);
    w.Add_Element(QStringLiteral("ID"), classID_);
    w.Add_Element(QStringLiteral("Title"), Title);
    w.Add_Element(QStringLiteral("FXPack_Name"), FXPack_Name);
    w.Add_Element(QStringLiteral("Volume"), volume);
    w.Add_Element(QStringLiteral("Pan"), pan);
    w.Add_Element(QStringLiteral("Mute"), Mute);
    w.Add_Element(QStringLiteral("Solo"), Solo);
    w.Add_Element(QStringLiteral("Gain"), Gain);
    w.Add_Element(QStringLiteral("Voice_Removal"), Voice_Removal);
    w.Add_Element(QStringLiteral("Pitch"), Pitch);
    w.Add_Element(QStringLiteral("LiveStatus"), LiveStatus);
    w.Add_Element(QStringLiteral("ChannelMode"), channelMode_);
    w.Add_Element(QStringLiteral("FX"), FXChannelContainerOBJ->GetXMLData(), true);
    w.Add_Element(QStringLiteral("Events"), CDC->GetXMLData(), true);
    return w.GetXMLString();
}

bool Channel_Class::LoadXMLData(const QString &XMLData, bool AssignNewIDs, bool LoadSubClasses, bool ShowWarnings, ProjectLoadReport *report)
{
    // A stray closing tag would end the level it stands in early and hide everything after it (a
    // chain, the events); left out, the rest reads whole. Other damage is read as far as it goes.
    UtilXMLBalance balance = Util_XMLCheckBalance(XMLData);
    lastLoadDamage_ = balance.balanced                             ? LoadDamage::None
                      : balance.mended && balance.mendKeepsAll ? LoadDamage::Mended
                                                               : LoadDamage::Unreadable;
    lastLoadDamagedParts_.clear();
    if (lastLoadDamage_ == LoadDamage::Unreadable)
        for (const QString &part : OwnLevelCheck::PartsOutOfStep(XMLData))
            lastLoadDamagedParts_ << part.toLower();
    // The channel's own elements are read at its own level only: an effect document nested in it may
    // hold elements of any name (an `Events` among them), which must never stand in for the channel's.
    UtilXMLLevel level = Util_XMLOwnLevel(balance.mended ? *balance.mended : XMLData);
    // The events, nearly all of the text, are read through the index of the document this one was
    // handed out from, when it was (a project's, read whole); a mended copy is a text of its own.
    const std::optional<UTIL_XMLRead::Origin> origin = balance.mended ? std::nullopt : UTIL_XMLRead::OriginOf(XMLData);
    balance.mended.reset();
    UTIL_XMLRead r;
    r.SetLoadReport(report);
    r.SetXMLString(level.shallow);
    r.SetHasMasterTag(true);
    if (!r.MasterTagIs(kMasterTag))
        return false;
    // Event items at the channel's own level are read with its events.
    OwnLevelCheck::NoteElementsNotRead(report, r, level.shallow, true, kMasterTag,
                                       {u"ID", u"Title", u"FXPack_Name", u"Volume", u"Pan", u"Mute", u"Solo", u"Gain", u"Voice_Removal", u"Pitch",
                                        u"LiveStatus", u"ChannelMode", u"FX", u"Events"},
                                       {u"EventData"});

    if (AssignNewIDs) {
        classID_ = Module1_NewClassID();
    } else {
        double id = -1;
        r.ReadElement(QStringLiteral("ID"), id, -1.0);
        if (id == -1)
            return false;
        classID_ = id;
    }

    r.ReadElement(QStringLiteral("Title"), Title, QString());
    r.ReadElement(QStringLiteral("FXPack_Name"), FXPack_Name, QString());
    r.ReadElement(QStringLiteral("Voice_Removal"), Voice_Removal, 0);
    r.ReadElement(QStringLiteral("Pitch"), Pitch, 0);
    r.ReadElement(QStringLiteral("Volume"), volume, 100);
    r.ReadElement(QStringLiteral("Pan"), pan, 0);
    r.ReadElement(QStringLiteral("Mute"), Mute, false);
    r.ReadElement(QStringLiteral("Solo"), Solo, false);
    // Read as 1 dB when missing: stored files rely on it.
    r.ReadElement(QStringLiteral("Gain"), Gain, 1.0);
    r.ReadElement(QStringLiteral("LiveStatus"), LiveStatus, false);
    // Stored directly: a load is not the once-only first assignment.
    r.ReadElement(QStringLiteral("ChannelMode"), channelMode_, -1);
    if (channelMode_ == -1)
        return false;

    if (!LoadSubClasses)
        return true;

    // A fresh container takes the document. The running one is stopped first so that the input mixer
    // is never wired twice, and starts again if the document does not load: the channel then keeps its
    // effects and stays audible.
    const QString fxDocument = nestedNamed(level, QStringLiteral("fx"), QStringLiteral("FX"), report).second;
    auto container = std::make_shared<FX_ChainContainer_Class>();
    container->BassInStream_Handle = BassMixStreamIN_Handle;
    container->BassOutStream_Handle = BassMixStreamOUT_Handle;
    FXChannelContainerOBJ->FX_Stop();
    if (!container->LoadXMLData(fxDocument, AssignNewIDs, report)) {
        FXChannelContainerOBJ->FX_Start();
        return false;
    }
    FXChannelContainerOBJ = std::move(container);

    const auto [eventsKey, eventsDocument] = nestedNamed(level, QStringLiteral("events"), QStringLiteral("Events"), report);
    if (origin)
        UTIL_XMLRead::HandOutPart(eventsDocument, *origin, level.nestedAt.value(eventsKey));
    // Event items written at the channel's own level, outside its event store's document (a hand edit
    // that pasted one in the wrong place): read with the rest rather than lost with the next save.
    std::vector<QString> itemsOutside;
    if (report)
        for (const QString &key : nestedKeysNamed(level, QStringLiteral("eventdata"), true))
            itemsOutside.push_back(level.nested.value(key));
    CDC = std::make_shared<ChannelDataClass>();
    return CDC->LoadXMLData(eventsDocument, AssignNewIDs, ShowWarnings, report, itemsOutside);
}
