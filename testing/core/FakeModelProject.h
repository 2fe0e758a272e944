// A project for tests of the audio model: its own bus, a master mix made on request, the channels a
// test adds (their solo state is the project's), the two title counters and an audio folder for event
// paths. It installs itself as the model's current project for as long as the test holds it.
#pragma once

#include "model/ModelProject.h"

#include <QString>

#include <memory>
#include <vector>

class Channel_Class;

namespace testing_core {

class FakeModelProject final : public ModelProject {
public:
    // A new project, installed as the current one.
    static std::shared_ptr<FakeModelProject> Install(const QString &audioFolder = QString());
    ~FakeModelProject() override;

    // Makes the master mix (the audio layer must be initialised) on the project's bus.
    void CreateMasterVolume();
    // A channel of that mode (0 music, 1 voice) with its new-channel defaults, held by the project.
    std::shared_ptr<Channel_Class> AddChannel(int32_t mode);

    std::shared_ptr<MsgSenderClass> MsgSender() override { return bus; }
    std::shared_ptr<MasterVolume_Class> MasterVolume() override { return master; }
    bool util_SoloEnabled() override;
    int32_t TakeChannelCounter(int32_t ChannelMode) override;
    // Relative paths inside audioFolder; absolute ones as they are; nothing when failResolving.
    std::optional<QString> FixAudioFilePath(const QString &FilePath) override;

    std::shared_ptr<MsgSenderClass> bus;
    std::shared_ptr<MasterVolume_Class> master;
    std::vector<std::shared_ptr<Channel_Class>> channels;
    int32_t chn_Music_ChannelCounter = 1;
    int32_t chn_Voice_ChannelCounter = 1;
    QString audioFolder;
    bool failResolving = false;
};

} // namespace testing_core
