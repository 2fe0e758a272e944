// A fresh project of the test bed with its music and voice channels, and WAV takes filed in its audio
// folder under relative names, as recordings are: what the compression tests start from.
#pragma once

#include "ProjectTestBed.h"

#include <QString>

#include <cstdint>
#include <memory>

class ProjectFile_Class;

namespace testing_core {

struct TakesProject {
    // Replaces the project with a new one; music and voice are its first two channels.
    void freshProject();

    QString inAudio(const QString &name) const;

    // A tone take of the given length in the audio folder and its event on the channel.
    int32_t addTake(double channel, const QString &name, double seconds, double timePosMs = 0, uint32_t channels = 2);

    // The file an event plays, empty when the channel has no such event.
    QString filePathOf(double channel, int32_t eventID) const;

    // The text of the last message box shown, empty when none was.
    QString lastBox() const;

    ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    double music = 0, voice = 0;
};

} // namespace testing_core
