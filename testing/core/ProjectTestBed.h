// A place for tests of the project object: the seams faked, the audio layer on its "no sound" output,
// a temporary folder with the named folders a project needs ("newprojects" for new projects, "presets"
// with the effect pack folders) registered as the program's folder table, and helpers that make a
// project the way New does (counter reset, object current, then initialised). Everything is undone
// when the bed goes: the current project released, the folder table emptied, the folder removed.
#pragma once

#include "FakeUi.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <ostream>

class ProjectFile_Class;

namespace testing_core {

class ProjectTestBed {
public:
    ProjectTestBed();
    ~ProjectTestBed();
    ProjectTestBed(const ProjectTestBed &) = delete;
    ProjectTestBed &operator=(const ProjectTestBed &) = delete;

    // Counter reset, a new object made current, InitializeClass.
    std::shared_ptr<ProjectFile_Class> initializedProject();
    // The same, then CreateNewProject (expected to succeed).
    std::shared_ptr<ProjectFile_Class> newProject();
    // The same, then LoadProject(path); null when the load failed.
    std::shared_ptr<ProjectFile_Class> openedProject(const QString &path);

    // A path inside the bed's folder (nothing is created).
    QString path(const QString &relative) const;
    // The texts of the message boxes shown so far, in order.
    QStringList messages() const;

    FakeUi ui;
    QTemporaryDir folder;
    QString root;
    QString newProjects;
    QString presets;
};

// Files a wave event of `lengthMs` straight into a channel, as the project's 5001 would send it;
// returns the ID the channel gave it.
int32_t addWaveEvent(ProjectFile_Class &project, double channelID, double timePosMs, int32_t lengthMs,
                     const QString &title = {}, const QString &filePath = {});

// What an opened project holds, counted the way the file stores it.
struct Held {
    int32_t channels = 0, chains = 0, effects = 0, events = 0, marks = 0;
    bool operator==(const Held &) const = default;
};
Held heldBy(const ProjectFile_Class &project);
std::ostream &operator<<(std::ostream &os, const Held &h);

} // namespace testing_core
