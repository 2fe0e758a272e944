// The project's recorder: takes recorded from the capture device into WAV files in the project's audio
// folder and filed as events of the voice channel they were recorded on, and live monitoring of the
// input through the selected voice channel. It subscribes at 90, ahead of the channels, so that it
// can refuse or complete the recording messages before anyone acts on them; it also hears its own
// messages (its 3050 after a take restarts live monitoring through its own handler).
//
// States: idle (no capture), live (a capture without file plays into the selected channel's input
// mixer), recording (a take; heard when the live mixer is set, kept in the mixer at volume 0 when
// not, because the mixer's pulling is what drives the take's encoder).
//
// A take whose file can no longer be written (a full disk) is ended on the next position report, kept
// and filed up to the failure, and the user is told; so is a take that lost blocks to a writer that
// could not keep up (the layer writes silence in their place).
//
// UI thread only. Every send processes pending window messages, so a stop can arrive while the
// recorder is still sending the play of its own start; each step re-reads the state it depends on
// and keeps the take's capture by its own reference.
#pragma once

#include "aul.h"
#include "bus/MsgParametersClass.h"
#include "util/NoneValue.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class AudioInput_Class;
class Channel_Class;
class MsgHandlerClass;
class ProjectFile_Class;
class ProjectLoadReport;

class Recorder_Class : public std::enable_shared_from_this<Recorder_Class> {
public:
    static constexpr int32_t BusPriority = 90;
    // A take needs this much free space on its drive, in MB of 1,048,576 bytes.
    static constexpr double MinFreeMB = 100;
    // Take file numbers tried, 0 to this.
    static constexpr int32_t MaxTakeFileNumber = 10000;

    // Free bytes on the file system of a path; Util_GetDiskFreeBytes unless a test puts in its own.
    using DiskFreeBytesProbe = std::function<double(const QString &path)>;
    // An empty probe puts the default back.
    static void SetDiskFreeBytesProbe(DiskFreeBytesProbe probe);

    // Takes its ClassID and registers on the current project's bus.
    static std::shared_ptr<Recorder_Class> Create();
    // Ends the capture.
    ~Recorder_Class();
    Recorder_Class(const Recorder_Class &) = delete;
    Recorder_Class &operator=(const Recorder_Class &) = delete;

    double ClassID() const { return classID_; }

    // The project's audio folder, where takes are written; set by the project whenever its folder
    // changes (new, saved under a new name, loaded).
    QString AudioPath;
    // Passed to every capture; the default means the configured input device.
    int32_t InputDevice;

    bool isRecording() const { return isRecording_; }
    int32_t recordCounter() const { return recordCounter_; }
    // The voice channel the running or last take was recorded on.
    double RecordingChannelID() const { return recordingChannel_; }
    // The current capture (live, the running take, or the one that last ended); never null.
    std::shared_ptr<const AudioInput_Class> Capture() const { return capture_; }

    // For the voice strip's input meter: the selected voice channel and the current capture's stream.
    void GetLiveData(double &ChannelClassID, aul_handle &Stream) const;

    // Master tag "Recorder_Class": the number of the next take.
    QString GetXMLData() const;
    // False unless the master tag is "Recorder_Class" (any case); a missing counter reads as 1. With a
    // report (a project being loaded), a counter that does not read is noted there.
    bool LoadXMLData(const QString &XMLData, ProjectLoadReport *report = nullptr);

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

private:
    Recorder_Class();

    void liveStatus(MsgParametersClass &Parameters);
    void selectVoiceChannel(MsgParametersClass &Parameters);
    void startRecording(MsgParametersClass &Parameters);
    void stopRecording();
    // The live capture out of its mixer and ended.
    void endLiveCapture();
    // "a<n>- Record <recordCounter>.wav" in AudioPath for the smallest free n; empty when none is free
    // (or there is no audio folder).
    QString GetNewRecordFilePath() const;
    std::shared_ptr<Channel_Class> selectedVoiceChannel() const;
    void send(int32_t Msg, MsgParametersClass &Parameters);

    double classID_ = 0;
    std::weak_ptr<ProjectFile_Class> project_;
    bool isRecording_ = false;
    double selectedVoiceChannel_ = NoneValue;
    // The input mixer the capture is heard through; 0 = no live monitoring.
    aul_handle liveMixer_ = 0;
    double recordingChannel_ = NoneValue;
    double recordStartMs_ = 0;
    int32_t recordCounter_ = 1;
    std::shared_ptr<AudioInput_Class> capture_;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
};
