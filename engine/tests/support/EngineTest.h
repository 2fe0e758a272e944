// EngineTest.h — the fixture of the engine's tests: the engine loaded through the binding, set up
// with a stepped clock and a recording fake of the audio layer, and taken down after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FakeAudioLibrary.h"
#include "tambrel/EngineSeams.h"
#include "tambrel/TambrelBinding.h"
#include "tambrel/testing/SteppedPlayerClock.h"

namespace engine_test {

// Tests run from the build's tests folder; the library is in the program folder next to it.
void useBuiltProgramDir();
std::string builtProgramDir();
// A folder beside the test executable, the same for a test and for its re-executed death-test child.
// Removed with what it holds when the object goes; a death-test child ends without destructors, so
// only the test itself removes it.
class FolderBesideTheTest {
public:
    explicit FolderBesideTheTest(const char *name);
    ~FolderBesideTheTest();
    FolderBesideTheTest(const FolderBesideTheTest &) = delete;
    FolderBesideTheTest &operator=(const FolderBesideTheTest &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace engine_test

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const tambrel::TestingSeams &seams() const { return *testing; }
    tambrel::EventEntryView event(int32_t index) const;
    tambrel::ChannelEntryView channel(int32_t index) const;
    int32_t eventIndex(int32_t channelId, int32_t eventId) const;

    // A sounding event needs a channel: channel 1 with mixer 500 is there from the start.
    static constexpr int32_t Channel = 1;
    static constexpr uint32_t Mixer = 500;

    tambrel::SteppedPlayerClock clock;
    FakeAudioLibrary audio;
    const tambrel::TestingSeams *testing = nullptr;
};
