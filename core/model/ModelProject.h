// What the audio model (channels, their event stores and events, the master mix) needs of the project
// that holds it: its bus, its master mix, the solo state of all its channels, the counters behind default
// channel titles and the resolution of event file paths. ProjectFile_Class implements it; tests give a
// fake. One project is the program's current one, as the Windows program kept one global project object:
// objects that are made in many places (events loaded from the clipboard, an undo snapshot, a project
// file) find their project here rather than being handed it.
// UI thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class MasterVolume_Class;
class MsgSenderClass;

class ModelProject {
public:
    virtual ~ModelProject() = default;

    // The project's bus (ProjectFile_Class::MsgSender).
    virtual std::shared_ptr<MsgSenderClass> MsgSender() = 0;
    // The master mix that every channel's output mixer joins; null before the project made it.
    virtual std::shared_ptr<MasterVolume_Class> MasterVolume() = 0;
    // True when any channel of the project is soloed.
    virtual bool util_SoloEnabled() = 0;
    // The number for the next default title of a channel of that mode (0 music, 1 voice), after which
    // the project's counter for that mode goes up by one.
    virtual int32_t TakeChannelCounter(int32_t ChannelMode) = 0;
    // The absolute path of an event's file (relative paths lie in the project's audio folder); empty
    // when the path cannot be resolved.
    virtual std::optional<QString> FixAudioFilePath(const QString &FilePath) = 0;
    // Whether an event's file is there to play: its path resolves to an existing plain file that is not
    // hidden, found ignoring letter case as on Windows. A project may answer from what it already found
    // out about the same path while it loads.
    virtual bool AudioFileIsPresent(const QString &FilePath);
};

// The current project, or null when none is installed. The registry holds it weakly: the program's
// main window owns the project, and a released project is simply gone from here.
std::shared_ptr<ModelProject> CurrentModelProject();
void SetCurrentModelProject(const std::shared_ptr<ModelProject> &project);
