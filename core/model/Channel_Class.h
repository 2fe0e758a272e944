// One strip of the mixer, a music channel (mode 0) or a voice channel (mode 1). It owns two decoding
// mixers of the audio layer: the input mixer, into which the engine plays the channel's events, and the
// output mixer, a source of the master decode mixer. The effect container sits between them. On the
// input mixer go the effects, the engine's vocal remover (music, priority 10) and the engine's gain
// (voice, priority -1000, so after everything else); on the output mixer the engine's level meter, and
// the volume (with mute and solo) and pan as attributes that the master mixer applies when it pulls.
// The channel owns its event store, answers the bus at priority 80 for messages that name it, persists
// as the `Channel_Class` document and loads and saves effect packs.
// UI thread only. Its handler may re-enter itself (6006 and 6007 send each other over the bus, and every
// send processes pending window messages), so each step leaves the event consistent before it sends.
// The installed engine callbacks run on the layer's threads and read only their user values.
#pragma once

#include "aul.h"
#include "bus/MsgParametersClass.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CDC_Event_Wave_Class;
class ChannelDataClass;
class FX_ChainContainer_Class;
class ModelProject;
class MsgHandlerClass;
class ProjectLoadReport;

class Channel_Class : public std::enable_shared_from_this<Channel_Class> {
public:
    static constexpr int32_t BusPriority = 80;
    static constexpr int32_t StorePriority = 20;
    static constexpr int32_t Mode_Music = 0;
    static constexpr int32_t Mode_Voice = 1;

    // Builds both mixers, the level meter, joins the master decode mixer of the current project (a box
    // "Can't add OUT channel to global mixer" when that fails; the channel then exists unheard), takes
    // its ClassID, subscribes to the project's bus and makes its store and its container with one chain,
    // wired. Applies no volume, pan, gain or vocal removal: the refresh messages that follow do.
    static std::shared_ptr<Channel_Class> Create();
    // Releases, ignoring every failure: effects and wiring, the gain callback, both mixers out of their
    // mixers, stopped and freed (which drops the callbacks still on them).
    ~Channel_Class();
    Channel_Class(const Channel_Class &) = delete;
    Channel_Class &operator=(const Channel_Class &) = delete;

    std::shared_ptr<ChannelDataClass> CDC;
    aul_handle BassMixStreamIN_Handle = 0;
    aul_handle BassMixStreamOUT_Handle = 0;
    std::shared_ptr<FX_ChainContainer_Class> FXChannelContainerOBJ;
    int32_t volume = 0;     // percent, 0..100
    int32_t pan = 0;        // percent, -100 (left) .. 100 (right)
    bool Mute = false;
    bool Solo = false;
    // The effect pack last loaded or saved; "(Custom)" after a later effect edit.
    QString FXPack_Name;
    // The name of the pack stored at a path: its file name with a final ".pack" (any case) cut, dots
    // before it kept ("take 2.5.pack" is "take 2.5"). The strips list and show packs by this name too,
    // so a pack reads the same in the list and on the channel.
    static QString FXPack_NameOf(const QString &filePath);
    int32_t Voice_Removal = 0; // percent (music channels)
    int32_t Pitch = 0;         // stored and saved, applied nowhere
    QString Title;
    double Gain = 0;           // dB at 6 dB per doubling (voice channels)
    bool LiveStatus = false;

    double ClassID() const { return classID_; }

    // The new-channel defaults; with UseChannelCounter the title takes the project's next number for
    // this channel's mode. Solo, LiveStatus and FXPack_Name are left alone.
    void SetDefaultValues(bool UseChannelCounter);

    int32_t ChannelMode() const { return channelMode_; }
    // Meant to be written once, right after creation; a second write says so and is taken anyway.
    void SetChannelMode(int32_t mode);

    // A voice channel's live status; a music channel has none (a box, False).
    bool GetLiveStatus();

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

    // Master tag "Channel_Class", nesting the container's and the store's documents.
    QString GetXMLData() const;
    // Reads the settings (nothing is applied to the mixers: the refresh that follows a load does that);
    // with LoadSubClasses also the effects and the events. False for another master tag, a missing ID
    // (without AssignNewIDs), a missing ChannelMode, or effects or events that do not load. Effects that
    // do not load leave the channel's own effects as they were. Event items found in the document outside
    // its event store's document are read into the store. With a report (a project being loaded), what
    // is not read as it stood is noted there.
    bool LoadXMLData(const QString &XMLData, bool AssignNewIDs, bool LoadSubClasses, bool ShowWarnings, ProjectLoadReport *report = nullptr);

    // What the last LoadXMLData found wrong with the document's tags, for its caller to report: a
    // mended document (closing tags that closed nothing were left out, all else was read) or one whose
    // tags do not pair up (or whose mend may have moved elements), of which parts may not have been read.
    enum class LoadDamage { None, Mended, Unreadable };
    LoadDamage LastLoadDamage() const { return lastLoadDamage_; }
    // With Unreadable: the elements of the channel's own level in which the tags fall out of step
    // (lower case, "fx", "events"), an empty name for the channel's own settings.
    const QStringList &LastLoadDamagedParts() const { return lastLoadDamagedParts_; }

    // The engine callbacks installed now, 0 when none: the strips read the meter's; the gain and the
    // vocal remover come and go with the settings.
    aul_fxh LevelDSP_Handle() const { return levelDSP_; }
    aul_fxh GainDSP_Handle() const { return gainDSP_; }
    aul_fxh RemoveVocalsDSP_Handle() const { return removeVocalsDSP_; }

private:
    Channel_Class();

    void ApplyMuteSoloVolume();
    void refreshSettings();
    void setVoiceRemoval(double newValue);
    void setGain(double newValueDb);
    void resizeLeft(MsgParametersClass &Parameters);
    void split(MsgParametersClass &Parameters);
    // Null when the ID names no event or an event that is not a wave.
    std::shared_ptr<CDC_Event_Wave_Class> waveEvent(int32_t EventID) const;
    void setFadeIn(MsgParametersClass &Parameters);
    void setFadeOut(MsgParametersClass &Parameters);
    void sendCoupledFade(int32_t Msg, int32_t EventID, double newValue);
    bool handleEffectMessage(int32_t Msg, MsgParametersClass &Parameters);
    void loadEffectPack(MsgParametersClass &Parameters);
    void saveEffectPack(MsgParametersClass &Parameters);

    double classID_ = 0;
    LoadDamage lastLoadDamage_ = LoadDamage::None;
    QStringList lastLoadDamagedParts_;
    int32_t channelMode_ = 0;
    int32_t channelModeWrites_ = 0;
    aul_fxh levelDSP_ = 0;
    aul_fxh gainDSP_ = 0;
    aul_fxh removeVocalsDSP_ = 0;
    std::weak_ptr<ModelProject> project_;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
};
