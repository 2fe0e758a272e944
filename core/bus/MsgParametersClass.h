// The record that travels with one bus message. The sender makes a fresh one per message (a few senders
// deliberately send one record twice), and the bus hands this same object to every subscriber, so a
// reply written by an early subscriber is read by later ones and by the sender after SendMsg returns.
// Plain public fields in their declared order; nothing here has behaviour.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class CDC_Event_Wave_Class;
class FX_Data_Class;

class MsgParametersClass {
public:
    bool CancelMessage = false;               // stops the delivery after the subscriber that set it
    double Project_AddChannel_ClassID = 0;    // reply: the channel the project just created
    QString newValueString;                   // a title, a file path
    double newValue = 0;                      // volume, pan, gain, a switch as -1/0, an interval
    double wChannelClassID = 0;               // the channel the message concerns
    double selectNewChannelID = 0;
    QString AddWaveEvent_FilePath;
    QString AddWaveEvent_Title;
    double AddWaveEvent_TimePos = 0;          // ms
    int32_t AddWaveEvent_StartMS = 0;         // start inside the audio file, ms
    bool AddWaveEvent_FixOverlappingEvents = false;
    bool AddEvent_EvEd_SelectEvent = false;
    std::shared_ptr<CDC_Event_Wave_Class> waveEventOBJ;
    int32_t EventType = 0;                    // 0 = wave event
    int32_t EventID = 0;
    double Timepos = 0;                       // ms
    int32_t Player_TimePos = 0;               // ms
    int32_t Player_Seek_AddTimeMS = 0;        // relative step in ms; NoneValue makes the seek absolute
    int32_t Player_Seek_TimePosMS = 0;        // absolute target, ms
    int32_t Player_PlayMode = 0;              // 0 playback, 1 playback under a recording
    int32_t Resize_AddMS = 0;
    int32_t Move_AddMS = 0;
    int32_t SelectEvent_ShiftStatus = 0;      // modifier mask of the selecting click
    double ChangeChannel_SourceChannelID = 0;
    double ChangeChannel_DestChannelID = 0;
    int32_t ChangeChannel_DestChannel_EventID = 0; // reply
    double Mark_TimePos = 0;                  // ms
    QString Mark_Title;
    int32_t Mark_ID = 0;
    double SplitEvent_SplitTimePos = 0;       // ms from the event's start
    int32_t SplitEvent_newEventID = 0;        // reply
    double EventEditorPrivMSG_NewValue = 0;
    double EventEditorPrivMSG_ProgressBarFactor = 0; // 0..1
    QString EventEditorPrivMSG_ProgressBarTitle;
    std::shared_ptr<FX_Data_Class> FX_FXDataOBJ;
    double FX_FxID = 0;
    double FX_FxChainID = 0;
    int32_t FX_FxPriority = 0;
    int32_t FX_FxChainPanVol_Value = 0;
    bool FX_FxStatus = false;
    QString FX_XMLDataString;
    QString FXPack_FilePath;
    int32_t FXPack_ChannelMode = 0;           // 0 music, 1 voice
    int32_t Undo_DataType = 0;
};
