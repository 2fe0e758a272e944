// Channel and event lists: capacity and growth, replacing and removing entries, what an update does
// to the streams of an event, the lifecycle of the engine and the debug dump.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "EngineTest.h"
#include "audio_fixtures.h"

using tambrel::addCC;
using tambrel::addEvent;

namespace {
// The default position of 100000 ms lies far ahead of the player, so an event added this way opens
// no stream unless a test asks for an earlier time.
int32_t addPlain(int32_t channelId, int32_t eventId, int32_t timePosMs = 100000, const char *path = "/music/a.wav") {
    return addEvent(channelId, eventId, 1.0, path, timePosMs, 0, 1000, 0, 0);
}
} // namespace

using EventListTest = EngineTest;

TEST_F(EventListTest, ThirtySecondEventGrowsTheListToSixtyOneEntries) {
    // This is the highest index, not a count: 0 to 30 gives 31 entries, so 31 events fit and the
    // next one raises the limit to 60.
    EXPECT_EQ(seams().eventListMaxI(), 30);
    for (int32_t id = 1; id <= 31; ++id)
        ASSERT_EQ(addPlain(Channel, id), -1);
    EXPECT_EQ(eventIndex(Channel, 1), 0);
    EXPECT_EQ(eventIndex(Channel, 31), 30);
    EXPECT_EQ(seams().eventListMaxI(), 30);

    ASSERT_EQ(addPlain(Channel, 32), -1);
    EXPECT_EQ(seams().eventListMaxI(), 60);
    EXPECT_EQ(eventIndex(Channel, 32), 31);
    EXPECT_EQ(event(31).eventId, 32);
}

TEST_F(EventListTest, AddingAKnownKeyUpdatesThatEntry) {
    addPlain(Channel, 7, 1000);
    addPlain(Channel, 8, 2000);
    // The key is the channel together with the event id. An update through addEvent returns -1
    // just as an insertion does, so the return value does not tell the two apart.
    ASSERT_EQ(addEvent(Channel, 7, 0.5, "/music/b.wav", 3000, 10, 900, 100, 200), -1);

    EXPECT_EQ(eventIndex(Channel, 7), 0);
    // The two additions took entries 0 and 1, so entry 2 would be the one wrongly filled.
    EXPECT_EQ(event(2).used, 0) << "the update took a second entry";
    const tambrel::EventEntryView updated = event(0);
    EXPECT_EQ(updated.timePosMs, 3000);
    EXPECT_EQ(updated.startMs, 10);
    EXPECT_EQ(updated.endMs, 900);
    EXPECT_EQ(updated.fadeInEndMs, 100);
    EXPECT_EQ(updated.fadeOutStartMs, 200);
    EXPECT_DOUBLE_EQ(updated.gain, 0.5);
    EXPECT_EQ(updated.filePath, "/music/b.wav");
}

TEST_F(EventListTest, UnknownKeysChangeNothing) {
    // Both halves of the key have to match: the calls below miss once by event id and once by
    // channel, and each returns 0.
    addPlain(Channel, 1);
    EXPECT_EQ(tambrel::updateEvent(Channel, 2, 1.0, "/x.wav", 0, 0, 10, 0, 0), 0);
    EXPECT_EQ(tambrel::updateEvent(Channel + 1, 1, 1.0, "/x.wav", 0, 0, 10, 0, 0), 0);
    tambrel::removeEvent(Channel, 2);
    EXPECT_EQ(event(0).used, -1);
    EXPECT_EQ(event(0).filePath, "/music/a.wav");
}

TEST_F(EventListTest, LongPathIsCutOnACharacterBoundary) {
    // 2049 two-byte characters: 4098 bytes, over the 4095 kept.
    std::string path = "/";
    for (int i = 0; i < 2049; ++i)
        path += "\xC3\xA9";
    addEvent(Channel, 1, 1.0, path.c_str(), 0, 0, 10, 0, 0);
    const std::string kept = event(0).filePath;
    // The leading slash and 2047 two-byte characters make 1 + 4094 = 4095 bytes. 0xC3 is the first
    // byte of the character, so a string ending in it would hold half of one.
    EXPECT_EQ(kept.size(), 4095u);
    EXPECT_EQ(kept, path.substr(0, 4095));
    EXPECT_NE(static_cast<unsigned char>(kept.back()), 0xC3u) << "half a character at the end";
}

// An update while streams are open: the playing stream always goes (the player reopens it at the new
// offset); the file opened ahead goes only when the file changes, and Windows paths ignore case.
struct UpdateCase {
    const char *newPath;
    bool preloadKept;
};

class EventUpdateTest : public EngineTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(EventUpdateTest, KeepsThePreloadOnlyForTheSameFile) {
    // The first event is due at once and gets a playing stream; the second, 3000 ms away, is only
    // opened ahead. The two kinds of stream can then be checked separately.
    addEvent(Channel, 1, 1.0, "/music/Sounding.wav", 0, 0, 10000, 0, 0);
    addEvent(Channel, 2, 1.0, "/music/Ahead.wav", 3000, 0, 10000, 0, 0);
    tambrel::player_Play(); // the seek inside it preloads both
    ASSERT_TRUE(clock.runPass());
    const uint32_t playing = event(0).stream;
    const uint32_t ahead = event(1).preload;
    ASSERT_NE(playing, 0u);
    ASSERT_NE(ahead, 0u);

    // Nothing in this update differs from the stored event, and the playing stream is freed all
    // the same.
    EXPECT_EQ(tambrel::updateEvent(Channel, 1, 1.0, "/music/Sounding.wav", 0, 0, 10000, 0, 0), -1);
    EXPECT_TRUE(audio.stream(playing).freed);
    EXPECT_EQ(event(0).stream, 0u);

    EXPECT_EQ(tambrel::updateEvent(Channel, 2, 1.0, GetParam().newPath, 3000, 0, 10000, 0, 0), -1);
    EXPECT_EQ(event(1).preload != 0, GetParam().preloadKept);
    EXPECT_EQ(audio.stream(ahead).freed, !GetParam().preloadKept);
    // The stored path takes the new spelling even when the preload is kept, as with
    // "/MUSIC/ahead.WAV".
    EXPECT_EQ(event(1).filePath, GetParam().newPath);
}

INSTANTIATE_TEST_SUITE_P(Paths, EventUpdateTest,
                         ::testing::Values(UpdateCase{"/music/Ahead.wav", true}, UpdateCase{"/MUSIC/ahead.WAV", true},
                                           UpdateCase{"/music/Other.wav", false}));

TEST_F(EventListTest, ClearingFreesEveryStreamAndKeepsTheCapacity) {
    // Forty events pass the first 31 entries, so the limit has grown to 60 before the clearing.
    // Only event 1 is due at 0; the others wait at 2000 ms, near enough to be opened ahead.
    for (int32_t id = 1; id <= 40; ++id)
        addPlain(Channel, id, id == 1 ? 0 : 2000);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    const uint32_t sounding = event(0).stream;
    const uint32_t ahead = event(1).preload;
    ASSERT_NE(sounding, 0u);
    ASSERT_NE(ahead, 0u);

    EXPECT_EQ(tambrel::ClearEventList(), -1);
    EXPECT_TRUE(audio.stream(sounding).freed);
    EXPECT_TRUE(audio.stream(ahead).freed);
    // The two handles above are samples; this count covers the preloads of the remaining events
    // too.
    EXPECT_EQ(audio.liveStreams(), 0);
    EXPECT_EQ(seams().eventListMaxI(), 60);
    EXPECT_EQ(event(0).used, 0);
    // The transport is still running, so further passes would show a player that holds on to an
    // event it should have forgotten.
    ASSERT_TRUE(clock.runPasses(3));
    EXPECT_EQ(audio.liveStreams(), 0) << "a cleared event played on";

    addPlain(Channel, 99);
    EXPECT_EQ(eventIndex(Channel, 99), 0);
}

TEST_F(EventListTest, RemovingAnEventFreesItsStreams) {
    addPlain(Channel, 1, 0);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    const uint32_t sounding = event(0).stream;
    ASSERT_NE(sounding, 0u);
    tambrel::removeEvent(Channel, 1);
    EXPECT_TRUE(audio.stream(sounding).freed);
    EXPECT_EQ(event(0).used, 0);
    // The handle in the entry has to be cleared along with the stream, or whoever reads the entry
    // next would find a freed handle.
    EXPECT_EQ(event(0).stream, 0u);
}

using ChannelListTest = EngineTest;

TEST_F(ChannelListTest, AddingAKnownChannelReplacesItsMixer) {
    ASSERT_EQ(addCC(2, 600), -1);
    ASSERT_EQ(addCC(Channel, 777), -1);
    // The fixture's own channel sits at index 0, so channel 2 makes two entries and the
    // replacement adds none.
    EXPECT_EQ(seams().maxChannelsI(), 2);
    EXPECT_EQ(channel(0).channelId, Channel);
    EXPECT_EQ(channel(0).mixHandle, 777u);
}

TEST_F(ChannelListTest, TakesAtMostOneHundredChannels) {
    // Ids 2 to 100 are 99 channels; with the fixture's channel the list is exactly full, and the
    // next unknown id gets 0.
    for (int32_t id = 2; id <= 100; ++id)
        ASSERT_EQ(addCC(id, 600u + static_cast<uint32_t>(id)), -1);
    EXPECT_EQ(seams().maxChannelsI(), 100);
    EXPECT_EQ(addCC(101, 9999), 0);
    EXPECT_EQ(seams().maxChannelsI(), 100);
    EXPECT_EQ(addCC(50, 5050), -1) << "a known channel is still replaced when the list is full";
}

TEST_F(ChannelListTest, ClearingReusesEntriesFromTheStart) {
    addCC(2, 600);
    addCC(3, 700);
    EXPECT_EQ(tambrel::ClearChannelList(), -1);
    EXPECT_EQ(channel(0).used, 0);
    ASSERT_EQ(addCC(9, 900), -1);
    // Clearing marks the entries unused but leaves this figure at 3. It tells how far the list has
    // been filled, not how many channels are live, which is what the used mark is for.
    EXPECT_EQ(seams().maxChannelsI(), 3);
    EXPECT_EQ(channel(0).channelId, 9);
    EXPECT_EQ(channel(0).used, -1);
}

TEST_F(ChannelListTest, RemovingMovesTheLastEntryIntoTheGap) {
    addCC(2, 600);
    addCC(3, 700);
    addCC(4, 800);
    // The order 1, 2, 3, 4 becomes 1, 4, 3, and removing 4 then gives 1, 3. An index is therefore
    // good only until the next removal and must be looked up again by channel id.
    tambrel::removeCC(2);
    EXPECT_EQ(seams().maxChannelsI(), 3);
    EXPECT_EQ(channel(1).channelId, 4);
    EXPECT_EQ(channel(1).mixHandle, 800u);
    EXPECT_EQ(channel(1).used, -1);

    tambrel::removeCC(4);
    EXPECT_EQ(seams().maxChannelsI(), 2);
    EXPECT_EQ(channel(0).channelId, Channel);
    EXPECT_EQ(channel(1).channelId, 3);
    tambrel::removeCC(42);
    EXPECT_EQ(seams().maxChannelsI(), 2);
}

using EngineLifecycleTest = EngineTest;

TEST_F(EngineLifecycleTest, FreeThenInitGivesEmptyListsAndAFreshPlayerAtZero) {
    addPlain(Channel, 1, 0);
    tambrel::player_SetTimePos(400);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    ASSERT_GT(audio.liveStreams(), 0);

    // The clock is released first because freedata waits for the player thread to end, and a
    // thread parked on the stepped clock would never get there.
    clock.runFree();
    tambrel::freedata();
    EXPECT_EQ(audio.liveStreams(), 0);
    // Without a set-up engine the limit reads -1, which differs from the 30 of an empty list.
    EXPECT_EQ(seams().eventListMaxI(), -1);
    EXPECT_EQ(tambrel::addCC(5, 5), 0) << "lists exist while not set up";

    tambrel::initdata();
    EXPECT_EQ(seams().eventListMaxI(), 30);
    EXPECT_EQ(seams().maxChannelsI(), 0);
    // The position of 400 set before the teardown must not carry over into the new player.
    EXPECT_EQ(tambrel::player_GetTimePos(), 0);
    EXPECT_EQ(tambrel::player_IsPlaying(), 0);
    // A fresh player thread runs the passes (the clock now runs free): a sounding event starts.
    tambrel::addCC(Channel, Mixer);
    tambrel::addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 100000, 0, 0);
    tambrel::player_Play();
    EXPECT_EQ(tambrel::player_IsPlaying(), -1);
    // The passes now come from the player's own thread, so the test polls for up to 2000 waits of
    // 1 ms and stops as soon as the stream appears.
    for (int tries = 0; tries < 2000 && event(0).stream == 0; ++tries)
        usleep(1000);
    EXPECT_NE(event(0).stream, 0u);
}

TEST_F(EngineLifecycleTest, VersionIsAcceptedOnlyForLevelTwoFour) {
    // The upper 16 bits must be exactly 0x0204 and the lower 16 may hold anything. 0x00000204 has
    // the right digits in the wrong half and is refused.
    const std::pair<uint32_t, int32_t> cases[] = {
        {0x02040000u, 1001}, {0x0204FFFFu, 1001}, {0x02030000u, -1}, {0x02050000u, -1}, {0x00000204u, -1}};
    for (const auto &[version, expected] : cases) {
        audio.version = version;
        EXPECT_EQ(tambrel::GetDLLVersion(), expected) << std::hex << version;
    }
}

using DebugDumpTest = EngineTest;

TEST_F(DebugDumpTest, WritesBothListsInIndexOrderAndChangesNothing) {
    // The dump prints handles as signed numbers, so this one shows as 0xFFFFFFF0 - 2^32 = -16.
    addCC(2, 0xFFFFFFF0u);
    addEvent(2, 11, 1.0, "/music/a.wav", 0, 0, 5000, 0, 0);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    const uint32_t playing = event(0).stream;
    ASSERT_NE(playing, 0u);

    const std::string folder = testing_fixtures::makeTempDir("engine-dump");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The dump goes to the current folder under a fixed name, so the test moves into a temporary
    // folder for the call and back before it checks anything.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    tambrel::dbg_PrintEventList();
    ASSERT_EQ(chdir(previous), 0);

    std::ifstream file(folder + "/dbg-eventlist.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "----- Channel list ------\r\n"
                          "\r\nChannelId: 1\r\nBassMix Handle: 500 \r\n"
                          "\r\nChannelId: 2\r\nBassMix Handle: -16 \r\n"
                          "\r\n\r\n----- Event list ------\r\n"
                          "\r\nItem: 0 \r\n  TimePos: 0 \r\n  ID: 11 \r\n  ChannelID: 2 \r\n");
    // The dump leaves a playing stream where it was: nothing leaks, nothing is opened twice.
    EXPECT_EQ(event(0).stream, playing);
    ASSERT_TRUE(clock.runPass());
    EXPECT_EQ(event(0).stream, playing);
    // A single opened path after the extra pass shows that neither the dump nor the player opened
    // the file again.
    EXPECT_EQ(audio.openedPaths().size(), 1u);
    testing_fixtures::removeTree(folder);
}

TEST_F(DebugDumpTest, TraceLogOnceSwitchedOnHoldsTheLastFunctionEachThreadLeft) {
    const std::string documents = testing_fixtures::makeTempDir("engine-trace");
    { std::ofstream(documents + "/Velmaro.1234.log") << "old"; }
    { std::ofstream(documents + "/keep.log") << "other"; }
    // The variable is needed only while tracing is set up; the log still lands in this folder
    // after it is unset.
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    seams().traceInit();
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_NE(access((documents + "/Velmaro.1234.log").c_str(), F_OK), 0) << "an old log was kept";
    EXPECT_EQ(access((documents + "/keep.log").c_str(), F_OK), 0);

    tambrel::initdata(); // set up already: it only records the host thread, and traces its leaving
    // The file name carries the thread id, so the calling thread finds its own log.
    std::ifstream file(documents + "/Velmaro." + std::to_string(gettid()) + ".log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // The comparison is exact, since the file holds one entry and not a growing history.
    EXPECT_EQ(text.str(), "Leave func: initdata");
    testing_fixtures::removeTree(documents);
}
