// The fake project's channels, counters and paths.
#include "FakeModelProject.h"

#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "model/MasterVolume_Class.h"
#include "util/UtilPaths.h"

namespace testing_core {

std::shared_ptr<FakeModelProject> FakeModelProject::Install(const QString &audioFolder)
{
    auto project = std::make_shared<FakeModelProject>();
    project->bus = std::make_shared<MsgSenderClass>();
    project->audioFolder = audioFolder;
    // The bus and folder are filled in first, so whoever reaches the current project finds them
    // set. The master mix is still null here, until CreateMasterVolume runs.
    SetCurrentModelProject(project);
    return project;
}

FakeModelProject::~FakeModelProject()
{
    // Channels leave the master mix before it goes, as a project releases them.
    channels.clear();
    master.reset();
}

void FakeModelProject::CreateMasterVolume()
{
    master = MasterVolume_Class::Create();
}

std::shared_ptr<Channel_Class> FakeModelProject::AddChannel(int32_t mode)
{
    std::shared_ptr<Channel_Class> channel = Channel_Class::Create();
    channel->SetChannelMode(mode);
    channel->SetDefaultValues(true);
    // The channel joins the list only once its mode and defaults are set, so util_SoloEnabled does
    // not count it before then.
    channels.push_back(channel);
    return channel;
}

bool FakeModelProject::util_SoloEnabled()
{
    for (const auto &channel : channels)
        if (channel->Solo)
            return true;
    return false;
}

int32_t FakeModelProject::TakeChannelCounter(int32_t ChannelMode)
{
    // The reference makes the increment below change the member itself: the first voice call
    // returns 1 and leaves 2, with the music counter untouched. Any mode other than voice counts
    // as music.
    int32_t &counter = ChannelMode == Channel_Class::Mode_Voice ? chn_Voice_ChannelCounter : chn_Music_ChannelCounter;
    return counter++;
}

std::optional<QString> FakeModelProject::FixAudioFilePath(const QString &FilePath)
{
    // Tested before the path is looked at, so absolute paths fail too.
    if (failResolving)
        return std::nullopt;
    if (Util_IsAbsolutePath(FilePath))
        return FilePath;
    return Util_JoinPath(audioFolder, FilePath);
}

} // namespace testing_core
