// The registry of the current project for the audio model.
#include "model/ModelProject.h"

namespace {
std::weak_ptr<ModelProject> g_currentProject;
}

std::shared_ptr<ModelProject> CurrentModelProject()
{
    return g_currentProject.lock();
}

void SetCurrentModelProject(const std::shared_ptr<ModelProject> &project)
{
    g_currentProject = project;
}
