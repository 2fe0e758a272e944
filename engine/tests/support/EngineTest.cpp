// EngineTest.cpp — set-up and tear-down of the engine around each test.
#include "EngineTest.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace engine_test {

// Runs the engine on a stepped clock and a recording audio layer for the length of one test. SetUp
// puts both in place through the testing seams before initdata, and TearDown takes them out only
// after freedata, since both are members of the fixture. The helpers below read the engine's
// entries back by index.
void useBuiltProgramDir() { setenv("CORVANTA_PROGRAM_DIR", TAMBREL_TEST_PROGRAM_DIR, 0); }
std::string builtProgramDir() { return TAMBREL_TEST_PROGRAM_DIR; }

FolderBesideTheTest::FolderBesideTheTest(const char *name) {
    char exe[4096];
    // readlink adds no terminating zero, so the string is cut by the returned length.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string folder(exe, static_cast<size_t>(length > 0 ? length : 0));
    path_ = folder.substr(0, folder.rfind('/')) + "/" + name;
    // An existing folder just makes this fail unnoticed, so a re-executed child shares it.
    mkdir(path_.c_str(), 0755);
}

FolderBesideTheTest::~FolderBesideTheTest() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace engine_test

void EngineTest::SetUp() {
    engine_test::useBuiltProgramDir();
    testing = tambrel::testingSeams();
    testing->setPlayerClock(&clock);
    testing->setAudioLibrary(&audio);
    tambrel::initdata();
    // A failure here returns before the channel is added; TearDown still runs.
    ASSERT_TRUE(clock.waitUntilParked());
    tambrel::addCC(Channel, Mixer);
}

void EngineTest::TearDown() {
    // The player thread must not stay parked while freedata waits for it to end.
    clock.runFree();
    tambrel::freedata();
    testing->setPlayerClock(nullptr);
    testing->setAudioLibrary(nullptr);
    testing->setFaultInjection(nullptr);
}

tambrel::EventEntryView EngineTest::event(int32_t index) const {
    tambrel::EventEntryView view;
    EXPECT_TRUE(testing->eventEntry(index, &view)) << "no event entry " << index;
    return view;
}

tambrel::ChannelEntryView EngineTest::channel(int32_t index) const {
    tambrel::ChannelEntryView view;
    EXPECT_TRUE(testing->channelEntry(index, &view)) << "no channel entry " << index;
    return view;
}

int32_t EngineTest::eventIndex(int32_t channelId, int32_t eventId) const {
    // The maximum is itself an index, hence <=.
    for (int32_t i = 0; i <= testing->eventListMaxI(); ++i) {
        tambrel::EventEntryView view;
        if (testing->eventEntry(i, &view) && view.used != 0 && view.channelId == channelId && view.eventId == eventId)
            return i;
    }
    return -1;
}
