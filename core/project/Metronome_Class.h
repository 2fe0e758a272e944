// The project's metronome: whether it is on, whether it clicks during plain playback and during
// recording, the beat interval, the click volume and the click file with its stream. The engine's player
// thread plays the clicks by restarting that stream at every beat; this class only arms or disarms the
// engine whenever playing starts or a setting changes. It subscribes at 35, so that the engine is armed
// before the player bridge (30) starts playing for the same message.
//
// The click stream plays on the output by itself, outside every mixer, so the master volume does not
// touch it. The settings change only through the bus (12000-12005) and through a document (the project
// file, an undo); there are no setters.
// UI thread only. The engine's player thread reads the armed values without a lock; a stream freed
// while the engine is still armed with it is refused by the audio layer, and that beat is silent.
#pragma once

#include "aul.h"
#include "bus/MsgParametersClass.h"

#include <QString>

#include <cstdint>
#include <memory>

class MsgHandlerClass;
class ProjectFile_Class;
class ProjectLoadReport;

class Metronome_Class : public std::enable_shared_from_this<Metronome_Class> {
public:
    static constexpr int32_t BusPriority = 35;
    // Beat intervals outside 10..250 beats per minute are refused and the interval in force is kept:
    // the engine divides by the interval on every pass, and the setup window offers no more than this.
    static constexpr double MinIntervalMs = 60000.0 / 250;
    static constexpr double MaxIntervalMs = 60000.0 / 10;

    // Interval 750 ms, volume 100, clicks while recording only, the program's own click file opened as
    // the click stream; takes its ClassID and registers on the current project's bus.
    static std::shared_ptr<Metronome_Class> Create();
    // Frees the click stream.
    ~Metronome_Class();
    Metronome_Class(const Metronome_Class &) = delete;
    Metronome_Class &operator=(const Metronome_Class &) = delete;

    double ClassID() const { return classID_; }

    // Master tag "Metronome_Class".
    QString GetXMLData() const;
    // False, nothing changed, for another master tag. UndoMode reads the interval only. Otherwise every
    // setting is read and the click file reopened; the engine is armed again only by the next play.
    // With a report (a project being loaded), values that do not read are noted there.
    bool LoadXMLData(const QString &XMLData, bool UndoMode, ProjectLoadReport *report = nullptr);

    bool Metronome_Enabled() const { return enabled_; }
    double Metronome_TimeMs() const { return timeMs_; }
    bool Metronome_PlayerEnabled() const { return playerEnabled_; }
    bool Metronome_RecorderEnabled() const { return recorderEnabled_; }
    // 0 when the click file could not be opened: the beats then pass silently.
    aul_handle Metronome_StreamHandle() const { return streamHandle_; }
    int32_t Metronome_Volume() const { return volumePercent_; }
    QString Metronome_FilePath() const { return filePath_; }

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

private:
    Metronome_Class();

    static bool intervalAllowed(double intervalMs);
    // Frees the stream in use and opens filePath_ in its place; the volume is applied only when asked,
    // since a new metronome leaves the stream at the layer's full volume.
    void reopenClickStream(bool applyVolume);
    // The file a stored click path names on this system.
    static QString clickFileOnThisSystem(const QString &storedPath);
    // Arms the engine for a play mode (0 playback, 1 playback under a recording).
    void arm(int32_t PlayMode) const;
    // Arms again for the mode in force now, after a setting changed.
    void rearm() const;

    double classID_ = 0;
    std::weak_ptr<ProjectFile_Class> project_;
    bool enabled_ = false;
    bool playerEnabled_ = false;
    bool recorderEnabled_ = true;
    double timeMs_ = 750;
    int32_t volumePercent_ = 100;
    QString filePath_;
    aul_handle streamHandle_ = 0;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
};
