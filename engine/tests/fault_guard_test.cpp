// The fault guard in child processes: a processor fault inside a guarded function shows its box text
// (innermost guard, thread name) and ends the process with exit code 1000, seen as 232; the guarded
// copy and the crash test report and go on; faults outside the guards reach the earlier handler.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#include "EngineTest.h"

namespace {

// A parent process sees only the low eight bits of an exit code: 1000 - 3 x 256 = 232.
constexpr int kSeenExitCode = 1000 & 0xFF;

// Sanitizers would report the null write themselves, so they are kept out and the real signal is
// raised. The volatile qualifiers keep the compiler from dropping the store or reasoning from the
// known null.
__attribute__((noinline, no_sanitize("address", "undefined", "thread"))) void crashOutsideAnyGuard() {
    volatile int *volatile target = nullptr;
    *target = 1;
}

std::string boxText(const char *place, const char *thread) {
    return std::string("Exception -1073741819 caught at: ") + place + " \nThread: " + thread;
}

// Death tests match stderr against a regular expression, so the brackets in a text such as
// "safeRtlCopyMemory (3)" must be escaped to be taken literally.
std::string regexFor(const std::string &text) {
    std::string escaped;
    for (char c : text) {
        if (std::string("()[]{}.*+?^$|\\").find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

class FaultGuardTest : public EngineTest {
protected:
    void SetUp() override {
        // The threadsafe style starts the test program anew for the child and runs up to the death
        // statement. A bare fork would carry over only the calling thread, and the player's thread
        // would be missing.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EngineTest::SetUp();
    }
};

TEST_F(FaultGuardTest, FaultEndsTheProcessNamingTheInnermostGuardAndTheThread) {
    seams().setFaultInjection("getChannelI");
    // The call is addCC, but the fault lies in the lookup nested inside it, so the box has to name
    // the inner guard.
    EXPECT_EXIT(tambrel::addCC(5, 5), ::testing::ExitedWithCode(kSeenExitCode),
                regexFor(boxText("getChannelI", "Main Thread")));

    seams().setFaultInjection("removeCC");
    EXPECT_EXIT(tambrel::removeCC(Channel), ::testing::ExitedWithCode(kSeenExitCode),
                regexFor(boxText("removeCC", "Main Thread")));

    seams().setFaultInjection("GetLevelDSP");
    EXPECT_EXIT(
        {
            const aul_dsp_proc level = tambrel::get_GetLevelDSP_memaddress();
            std::thread audioThread([level] {
                // The thread is started inside the death statement so that it exists in the child.
                // The engine did not create it, hence the name "Other".
                int16_t frame[2] = {0, 0};
                level(1, 77, frame, 4, nullptr);
            });
            audioThread.join();
        },
        ::testing::ExitedWithCode(kSeenExitCode), regexFor(boxText("GetLevelDSP", "Other")));

    // The event is due at 0, so the pass opens its file on the player's thread, and the box must
    // carry that thread's name.
    seams().setFaultInjection("loadStream");
    EXPECT_EXIT(
        {
            tambrel::player_Play();
            tambrel::addEvent(Channel, 1, 1.0, "/music/a.wav", 0, 0, 1000, 0, 0);
            clock.runPass();
        },
        ::testing::ExitedWithCode(kSeenExitCode), regexFor(boxText("loadStream", "Tambrel Thread")));
}

TEST_F(FaultGuardTest, GuardedCopyReportsItsTagAndGoesOn) {
    EXPECT_EXIT(
        {
            void *unreadable = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            char destination[16] = {};
            tambrel::safeRtlCopyMemory(destination, unreadable, 16, 3);
            std::fprintf(stderr, "went on");
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), regexFor(boxText("safeRtlCopyMemory (3)", "Main Thread") + "\nwent on"));

    char destination[4] = {};
    const char source[4] = {'a', 'b', 'c', 'd'};
    tambrel::safeRtlCopyMemory(destination, source, 4, 1);
    // The length is given because the four copied bytes have no terminator.
    EXPECT_EQ(std::string(destination, 4), "abcd");
}

TEST_F(FaultGuardTest, CrashTestShowsItsOwnBoxAndGoesOn) {
    EXPECT_EXIT(
        {
            tambrel::dbgtrace_crash();
            std::fprintf(stderr, "went on");
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "CRASH: Exception caught\nwent on");
}

TEST_F(FaultGuardTest, TheHostsBoxProgramShowsTheTextBeforeTheProcessEnds) {
    const engine_test::FolderBesideTheTest folder("engine_box_program");
    const std::string script = folder.path() + "/box.sh";
    const std::string shown = folder.path() + "/shown.txt";
    {
        // The inner scope closes the script before it is run: the text is flushed, and Linux
        // refuses to execute a file still open for writing.
        std::ofstream file(script);
        // The delay shows that the engine waits for the box program: if it ended at once, the text
        // would not yet be there when the parent reads it.
        file << "#!/bin/sh\nsleep 0.2\nprintf '%s|%s' \"$1\" \"$2\" > '" << shown << "'\n";
    }
    chmod(script.c_str(), 0755);
    // Removes a result left by an earlier run, which would otherwise pass for this one.
    unlink(shown.c_str());

    tambrel::setMessageBoxProgram(script.c_str());
    seams().setFaultInjection("removeCC");
    EXPECT_EXIT(tambrel::removeCC(Channel), ::testing::ExitedWithCode(kSeenExitCode), "removeCC");
    tambrel::setMessageBoxProgram(nullptr);

    std::ifstream file(shown);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "Error|" + boxText("removeCC", "Main Thread"));
}

// The plain test does without the fixture, because the earlier handler must be in place before the
// first guard runs. In the other order it would replace the engine's handler and nothing would be
// passed on.
TEST(FaultGuardChainTest, FaultOutsideAnyGuardGoesToTheEarlierHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine_test::useBuiltProgramDir();
    EXPECT_EXIT(
        {
            signal(SIGSEGV, [](int) {
                const char text[] = "earlier handler";
                (void)!write(STDERR_FILENO, text, sizeof text - 1);
                // Returning from the handler would repeat the faulting store, so the child ends
                // here with a code of its own.
                _exit(7);
            });
            tambrel::player_GetTimePos(); // the first guard installs the engine's handlers
            crashOutsideAnyGuard();
        },
        ::testing::ExitedWithCode(7), "earlier handler");
}
