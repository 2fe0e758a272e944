// Every message number of the project's bus, and the few rules of the catalogue that receivers share.
// The numbers are fixed: they are the protocol between components written at different times, and
// receivers compare them directly. Which fields each message fills, who replies and who receives it in
// which order is documented with the receivers that act on it.
#pragma once

#include "bus/MsgParametersClass.h"
#include "util/NoneValue.h"

#include <cstdint>

// Refresh and solo.
inline constexpr int32_t Msg_RefreshAll = 1000;
inline constexpr int32_t Msg_SoloChanged = 1100;

// Channel structure.
inline constexpr int32_t Msg_AddChannel_Music = 2000;
inline constexpr int32_t Msg_AddChannel_Voice = 2100;
inline constexpr int32_t Msg_DeleteChannel = 2200;
inline constexpr int32_t Msg_ClearChannel = 2300;

// Channel settings and live monitoring.
inline constexpr int32_t Msg_ChannelEdit_Pan = 3000;
inline constexpr int32_t Msg_ChannelEdit_Volume = 3001;
inline constexpr int32_t Msg_ChannelEdit_Pitch = 3002;
inline constexpr int32_t Msg_ChannelEdit_VoiceRemoval = 3003;
inline constexpr int32_t Msg_ChannelEdit_Gain = 3004;
inline constexpr int32_t Msg_ChannelEdit_Mute = 3005;
inline constexpr int32_t Msg_ChannelEdit_Solo = 3006;
inline constexpr int32_t Msg_ChannelEdit_Title = 3007;
inline constexpr int32_t Msg_ChannelEdit_LiveStatus = 3050;
inline constexpr int32_t Msg_ChannelEdit_LiveOffAll = 3051;

// Effects of a channel and effect packs.
inline constexpr int32_t Msg_FX_AddFX = 3500;
inline constexpr int32_t Msg_FX_AddFXChain = 3501;
inline constexpr int32_t Msg_FX_DeleteFX = 3502;
inline constexpr int32_t Msg_FX_RemoveFXChain = 3503;
inline constexpr int32_t Msg_FX_UpdateFX = 3504;
inline constexpr int32_t Msg_FX_SetStatus = 3505;
inline constexpr int32_t Msg_FX_ChangePriority = 3506;
inline constexpr int32_t Msg_FX_ChainPan = 3507;
inline constexpr int32_t Msg_FX_ChainVolume = 3508;
inline constexpr int32_t Msg_FXPack_Load = 3600;
inline constexpr int32_t Msg_FXPack_Save = 3601;

// Selected channel.
inline constexpr int32_t Msg_SelectVoiceChannel = 4001;
inline constexpr int32_t Msg_SelectMusicChannel = 4002;

// Events added and deleted.
inline constexpr int32_t Msg_AddEvent = 5000;
inline constexpr int32_t Msg_AddEvent_Wave = 5001;
inline constexpr int32_t Msg_DeleteEvent = 5002;

// Event edits and selection.
inline constexpr int32_t Msg_EventEdit_ResizeRight = 6000;
inline constexpr int32_t Msg_EventEdit_ResizeLeft = 6001;
inline constexpr int32_t Msg_EventEdit_MoveHorizontal = 6002;
inline constexpr int32_t Msg_EventEdit_MoveVertical = 6003;
inline constexpr int32_t Msg_EventEdit_Split = 6004;
inline constexpr int32_t Msg_EventEdit_SetGain = 6005;
inline constexpr int32_t Msg_EventEdit_SetFadeIn = 6006;
inline constexpr int32_t Msg_EventEdit_SetFadeOut = 6007;
inline constexpr int32_t Msg_EventEdit_SetEventObj = 6008;
inline constexpr int32_t Msg_SelectEvent = 6009;
inline constexpr int32_t Msg_EventEdit_MoveDone = 6010;

// Transport and play position.
inline constexpr int32_t Msg_Player_Play = 7000;
inline constexpr int32_t Msg_Player_Stop = 7001;
inline constexpr int32_t Msg_Player_Seek = 7002;
inline constexpr int32_t Msg_Player_TimePos = 7010;
inline constexpr int32_t Msg_Player_Reload = 7020;

// Master volume.
inline constexpr int32_t Msg_MasterVolume = 7500;
inline constexpr int32_t Msg_MasterMute = 7501;

// Recording.
inline constexpr int32_t Msg_Recorder_Start = 7700;
inline constexpr int32_t Msg_Recorder_Stop = 7701;

// Marks.
inline constexpr int32_t Msg_AddMark = 8000;
inline constexpr int32_t Msg_DeleteMark = 8001;
inline constexpr int32_t Msg_UpdateMark = 8002;

// Clipboard.
inline constexpr int32_t Msg_ClipboardChanged = 9000;

// Undo and redo.
inline constexpr int32_t Msg_Undo_Applied = 10000;
inline constexpr int32_t Msg_Undo_Added = 10001;

// Keyboard shortcuts lock.
inline constexpr int32_t Msg_TextFocus_Lost = 11000;
inline constexpr int32_t Msg_TextFocus_Got = 11001;

// Metronome.
inline constexpr int32_t Msg_Metronome_Enable = 12000;
inline constexpr int32_t Msg_Metronome_UseOnPlayback = 12001;
inline constexpr int32_t Msg_Metronome_UseOnRecording = 12002;
inline constexpr int32_t Msg_Metronome_Interval = 12003;
inline constexpr int32_t Msg_Metronome_File = 12004;
inline constexpr int32_t Msg_Metronome_Volume = 12005;

// The timeline editor's messages; 100000-100009 and 100012 never go on the bus.
inline constexpr int32_t Msg_EvEdPriv_RightClick = 100000;
inline constexpr int32_t Msg_EvEdPriv_Cut = 100001;
inline constexpr int32_t Msg_EvEdPriv_Copy = 100002;
inline constexpr int32_t Msg_EvEdPriv_Delete = 100003;
inline constexpr int32_t Msg_EvEdPriv_Split = 100004;
inline constexpr int32_t Msg_EvEdPriv_SetGain = 100005;
inline constexpr int32_t Msg_EvEdPriv_SetFadeIn = 100006;
inline constexpr int32_t Msg_EvEdPriv_RemoveFadeIn = 100007;
inline constexpr int32_t Msg_EvEdPriv_SetFadeOut = 100008;
inline constexpr int32_t Msg_EvEdPriv_RemoveFadeOut = 100009;
inline constexpr int32_t Msg_EvEdPriv_ShowProgress = 100010;
inline constexpr int32_t Msg_EvEdPriv_HideProgress = 100011;
inline constexpr int32_t Msg_EvEdPriv_CloseButton = 100012;
inline constexpr int32_t Msg_EvEdPriv_ViewMoved = 100013;
inline constexpr int32_t Msg_EvEdPriv_ScrollTo = 100014;
inline constexpr int32_t Msg_EvEdPriv_MovePreview = 100015;
// Sender identifier of components that have no ClassID of their own (the position timer, the undo
// lists, waveform snapshots, the export window and a few window commands).
inline constexpr int32_t Msg_AnonymousSender = -1;

// A channel acts on a message only when it names that channel; a full refresh concerns every channel.
// Windows bound to one channel (effect setup, strips) apply the same test with their channel.
inline bool Msg_ConcernsChannel(int32_t Msg, const MsgParametersClass &Parameters, double channelClassID)
{
    return Msg == Msg_RefreshAll || Parameters.wChannelClassID == channelClassID;
}

// Receivers that mirror a value ignore the echo of their own change: the sender passes its ClassID
// converted to 32 bits.
inline bool Msg_IsOwnEcho(int32_t SenderClass_ID, double ownClassID)
{
    return static_cast<double>(SenderClass_ID) == ownClassID;
}

// The editor's event objects pass these straight to the editor's unregistered subscriber; sent on the
// bus they would reach nobody who understands them.
inline constexpr bool Msg_IsEditorPrivate(int32_t Msg)
{
    return (Msg >= Msg_EvEdPriv_RightClick && Msg <= Msg_EvEdPriv_RemoveFadeOut) || Msg == Msg_EvEdPriv_CloseButton;
}

// Switches travel in newValue as -1 (on) and 0 (off); receivers take any other non-zero value as on,
// except the recorder's live switch, which takes exactly -1.
inline bool Msg_SwitchIsOn(double newValue)
{
    return newValue != 0;
}
