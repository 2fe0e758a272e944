// The binding as the program uses it: the library is found in the program folder, and a missing
// library or a missing export is reported to the caller rather than ending the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "EngineTest.h"

namespace {

// Runs in the death test's child: exits 3 with the binding's error on stderr, 0 when the call worked.
[[noreturn]] void callEngineFrom(const std::string &programDir) {
    setenv("CORVANTA_PROGRAM_DIR", programDir.c_str(), 1);
    try {
        tambrel::GetDLLVersion();
    } catch (const tambrel::BindingError &error) {
        std::fprintf(stderr, "%s", error.what());
        _exit(3);
    }
    _exit(0);
}

} // namespace

TEST(BindingTest, EngineAcceptsTheAudioLayerItIsBuiltWith) {
    engine_test::useBuiltProgramDir();
    EXPECT_EQ(tambrel::GetDLLVersion(), 1001);
}

TEST(BindingTest, MissingLibraryIsReportedToTheCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const engine_test::FolderBesideTheTest empty("engine_binding_empty");
    EXPECT_EXIT(callEngineFrom(empty.path()), ::testing::ExitedWithCode(3), "cannot load .*/libtambrel.so");
}

TEST(BindingTest, MissingExportIsReportedToTheCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A library of that name without the engine's exports: the audio layer itself.
    const engine_test::FolderBesideTheTest folder("engine_binding_impostor");
    const std::string impostor = engine_test::builtProgramDir() + "/libaul.so";
    unlink((folder.path() + "/libtambrel.so").c_str());
    ASSERT_EQ(symlink(impostor.c_str(), (folder.path() + "/libtambrel.so").c_str()), 0);
    EXPECT_EXIT(callEngineFrom(folder.path()), ::testing::ExitedWithCode(3), "no export GetDLLVersion");
}
