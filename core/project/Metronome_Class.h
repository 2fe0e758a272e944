// The project's metronome settings: on or off, whether it clicks during playback and during recording,
// the beat interval, the click volume and the click file. It subscribes at 35, so that the engine is
// armed before the player bridge (30) starts playing for the same message.
//
// So far it holds the settings with their defaults and their document, which the project file and
// whole-project snapshots nest, and which the main window reads when it sets itself up for a project.
// The click stream, the arming of the engine and the settings messages belong here too and are not
// yet written.
// UI thread only.
#pragma once

#include "bus/MsgParametersClass.h"

#include <QString>

#include <cstdint>
#include <memory>

class MsgHandlerClass;

class Metronome_Class : public std::enable_shared_from_this<Metronome_Class> {
public:
    static constexpr int32_t BusPriority = 35;

    // Interval 750 ms, volume 100, clicks while recording only, the program's own click file; takes its
    // ClassID and registers on the current project's bus.
    static std::shared_ptr<Metronome_Class> Create();
    Metronome_Class(const Metronome_Class &) = delete;
    Metronome_Class &operator=(const Metronome_Class &) = delete;

    double ClassID() const { return classID_; }

    // Master tag "Metronome_Class".
    QString GetXMLData() const;
    // False, nothing changed, for another master tag. UndoMode reads the interval only.
    bool LoadXMLData(const QString &XMLData, bool UndoMode);

    bool Metronome_Enabled() const { return enabled_; }
    double Metronome_TimeMs() const { return timeMs_; }
    bool Metronome_PlayerEnabled() const { return playerEnabled_; }
    bool Metronome_RecorderEnabled() const { return recorderEnabled_; }
    int32_t Metronome_Volume() const { return volumePercent_; }
    QString Metronome_FilePath() const { return filePath_; }

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

private:
    Metronome_Class();

    double classID_ = 0;
    bool enabled_ = false;
    bool playerEnabled_ = false;
    bool recorderEnabled_ = true;
    double timeMs_ = 750;
    int32_t volumePercent_ = 100;
    QString filePath_;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
};
