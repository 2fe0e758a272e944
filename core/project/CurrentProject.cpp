// The current project, also announced to the audio model, which finds its project through a registry
// of its own.
#include "project/CurrentProject.h"

#include "app/AppSeams.h"
#include "model/ModelProject.h"
#include "project/ProjectFile_Class.h"

#include <utility>

namespace {

// What the shut-down releases: this reference (the project then closes its lock file, its windows
// and, channel by channel, its mixers).
class CurrentProjectRelease final : public corvanta::AppProjectSeam {
public:
    void releaseProject() override { SetCurrentProject(nullptr); }
};

std::shared_ptr<ProjectFile_Class> &currentProject()
{
    static std::shared_ptr<ProjectFile_Class> project;
    return project;
}

} // namespace

std::shared_ptr<ProjectFile_Class> CurrentProject()
{
    return currentProject();
}

void SetCurrentProject(std::shared_ptr<ProjectFile_Class> project)
{
    if (project) {
        static const auto release = std::make_shared<CurrentProjectRelease>();
        corvanta::App().setProject(release);
    }
    SetCurrentModelProject(project);
    // Swapped out before the old one is dropped: its release (lock file, windows, channels) may look
    // for the current project and must find the new one.
    std::shared_ptr<ProjectFile_Class> previous = std::exchange(currentProject(), std::move(project));
    previous.reset();
}
