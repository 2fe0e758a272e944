// Where the project reaches its waveform snapshot cache: the save writes the cache file into the audio
// folder the project ends up in, the load reads it before the project document and trims it once the
// channels are loaded, before the refresh that makes the views build their events.
#include "BusProbe.h"
#include "FakeWaveSnapshotCache.h"
#include "ProjectTestBed.h"

#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include <gtest/gtest.h>

using namespace testing_core;

namespace {

TEST(ProjectWaveCache, SaveWritesIntoTheNewAudioFolderAndLoadReadsFirstAndTrimsBeforeTheRefresh)
{
    ProjectTestBed bed;
    FakeWaveSnapshotCacheInstalled installed;
    auto project = bed.newProject();
    const QString file = bed.path(QStringLiteral("Demo.audioproj"));
    ASSERT_TRUE(project->SaveProject(file));
    const QString cacheFile = bed.path(QStringLiteral("Demo - Audio files/wavecache.dat"));
    ASSERT_EQ(installed.cache->calls.size(), 1u);
    EXPECT_EQ(installed.cache->calls[0].what, QStringLiteral("save"));
    EXPECT_EQ(installed.cache->calls[0].file, cacheFile);
    project.reset();
    SetCurrentProject(nullptr);

    installed.cache->calls.clear();
    installed.cache->loadResult = false; // a cache file that does not load changes nothing for the project
    auto reopened = bed.initializedProject();
    BusProbe probe(*reopened->MsgSender(), 10);
    int trimsBeforeRefresh = -1;
    probe.onMsg = [&](int32_t msg, MsgParametersClass &) {
        if (msg == Msg_RefreshAll && trimsBeforeRefresh < 0)
            trimsBeforeRefresh = static_cast<int>(installed.cache->calls.size());
    };
    ASSERT_TRUE(reopened->LoadProject(file));
    const auto &calls = installed.cache->calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, QStringLiteral("load"));
    EXPECT_EQ(calls[0].file, cacheFile);
    EXPECT_EQ(calls[0].channels, 0) << "read before the project document";
    EXPECT_EQ(calls[1].what, QStringLiteral("trim"));
    EXPECT_EQ(calls[1].channels, 5) << "trimmed once the channels are loaded";
    EXPECT_EQ(trimsBeforeRefresh, 2);
}

} // namespace
