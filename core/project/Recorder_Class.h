// The project's recorder: recording takes and live monitoring on voice channels. It subscribes at 90,
// ahead of the channels, so that it can refuse or complete recording messages before anyone acts on
// them.
//
// So far it holds what the project sets and saves: the audio folder the takes go to, the number of
// the next take (its whole document) and whether a take is running. Captures, live monitoring and the
// handling of the recording messages belong here too and are not yet written.
// UI thread only.
#pragma once

#include "bus/MsgParametersClass.h"

#include <QString>

#include <cstdint>
#include <memory>

class MsgHandlerClass;

class Recorder_Class : public std::enable_shared_from_this<Recorder_Class> {
public:
    static constexpr int32_t BusPriority = 90;

    // Takes its ClassID and registers on the current project's bus.
    static std::shared_ptr<Recorder_Class> Create();
    Recorder_Class(const Recorder_Class &) = delete;
    Recorder_Class &operator=(const Recorder_Class &) = delete;

    double ClassID() const { return classID_; }

    // The project's audio folder, where takes are written; set by the project whenever its folder
    // changes (new, saved under a new name, loaded).
    QString AudioPath;

    bool isRecording() const { return isRecording_; }
    int32_t recordCounter() const { return recordCounter_; }

    // Master tag "Recorder_Class": the number of the next take.
    QString GetXMLData() const;
    // False unless the master tag is "Recorder_Class" (any case); a missing counter reads as 1.
    bool LoadXMLData(const QString &XMLData);

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

private:
    Recorder_Class();

    double classID_ = 0;
    bool isRecording_ = false;
    int32_t recordCounter_ = 1;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
};
