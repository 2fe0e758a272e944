/*
 * Pairs generated WAV files with wave events on a project, then reads event paths and message
 * boxes back for checking. freshProject has to run first: the take helpers dereference project,
 * and callers pass the channel IDs it stores.
 */
#include "TakesProject.h"

#include "audio_fixtures.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"

#include <gtest/gtest.h>

namespace testing_core {

void TakesProject::freshProject()
{
    project = bed.newProject();
    ASSERT_TRUE(project);
    music = project->Chn_GetChannelObj_by_Index(0)->ClassID();
    voice = project->Chn_GetChannelObj_by_Index(1)->ClassID();
}

QString TakesProject::inAudio(const QString &name) const { return project->GetAudioPath() + QLatin1Char('/') + name; }

int32_t TakesProject::addTake(double channel, const QString &name, double seconds, double timePosMs, uint32_t channels)
{
    // EXPECT is used because ASSERT returns without a value and cannot compile in a function
    // returning int32_t.
    EXPECT_TRUE(testing_fixtures::writeWav(inAudio(name).toStdString(), testing_fixtures::tone(44100, channels, seconds, 440)));
    // The name is both title and relative path; 1.5 seconds becomes an event of 1500 ms, with
    // fractions of a millisecond cut off.
    return addWaveEvent(*project, channel, timePosMs, static_cast<int32_t>(seconds * 1000), name, name);
}

QString TakesProject::filePathOf(double channel, int32_t eventID) const
{
    std::shared_ptr<CDC_Event_Wave_Class> event;
    project->Chn_GetChannelClassObj_by_ID(channel)->CDC->GetEventOBJ(eventID, event);
    return event ? event->FilePath : QString();
}

QString TakesProject::lastBox() const
{
    return bed.ui.messageBoxes->shown.empty() ? QString() : bed.ui.messageBoxes->shown.back().text;
}

} // namespace testing_core
