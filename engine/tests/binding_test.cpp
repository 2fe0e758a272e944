// The binding as the program uses it: the library is found in the program folder, and a missing
// library or a missing export is reported to the caller rather than ending the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "EngineTest.h"

TEST(BindingTest, EngineAcceptsTheAudioLayerItIsBuiltWith) {
    engine_test::useBuiltProgramDir();
    EXPECT_EQ(tambrel::GetDLLVersion(), 1001);
}

TEST(BindingTest, MissingLibraryIsReportedToTheCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string empty = engine_test::folderBesideTheTest("engine_binding_empty");
    EXPECT_EXIT(
        {
            setenv("CORVANTA_PROGRAM_DIR", empty.c_str(), 1);
            try {
                tambrel::GetDLLVersion();
            } catch (const tambrel::BindingError &error) {
                std::fprintf(stderr, "%s", error.what());
                _exit(3);
            }
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "cannot load .*/libtambrel.so");
}

TEST(BindingTest, MissingExportIsReportedToTheCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A library of that name without the engine's exports: the audio layer itself.
    const std::string folder = engine_test::folderBesideTheTest("engine_binding_impostor");
    const std::string impostor = engine_test::builtProgramDir() + "/libaul.so";
    unlink((folder + "/libtambrel.so").c_str());
    ASSERT_EQ(symlink(impostor.c_str(), (folder + "/libtambrel.so").c_str()), 0);
    EXPECT_EXIT(
        {
            setenv("CORVANTA_PROGRAM_DIR", folder.c_str(), 1);
            try {
                tambrel::GetDLLVersion();
            } catch (const tambrel::BindingError &error) {
                std::fprintf(stderr, "%s", error.what());
                _exit(3);
            }
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "no export GetDLLVersion");
}
