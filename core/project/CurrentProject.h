// The one program-wide reference to the open project. Every component finds the project (and through
// it the bus it registers on) here, never through a reference of its own, so New and Open can put a
// fresh project object in place and everything made afterwards joins the new one.
//
// The reference is strong. Replacing it only drops this reference: a delivery that is still running on
// the previous project (a click processed while the bus pumped events can run New or Open) holds its
// own strong reference through the bus and the project's methods, so the old object ends when that
// delivery returns, not under its feet.
// UI thread only.
#pragma once

#include <memory>

class ProjectFile_Class;

// Null before the first project and after the shut-down released it.
std::shared_ptr<ProjectFile_Class> CurrentProject();

// Makes `project` the current one (null releases it). The project must be current before its
// InitializeClass runs, since everything that method creates registers on the current project's bus.
void SetCurrentProject(std::shared_ptr<ProjectFile_Class> project);
