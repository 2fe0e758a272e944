// A program folder without the engine library: the real binding cannot load it, and the start ends
// with the general failure box and the audio layer's version. This file is its own test program
// because a process keeps the engine library once any test has loaded it.
#include "FakeAppProgram.h"
#include "FakeUi.h"
#include "QtPrinters.h"
#include "audio_fixtures.h"

#include "app/AppSeams.h"
#include "app/Module1.h"
#include "util/PortPaths.h"

#include "aul.h"
#include "tambrel/TambrelBinding.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>

namespace {

TEST(StartupWithoutEngine, MissingLibraryEndsWithTheLoadingError)
{
    const std::string empty = testing_fixtures::makeTempDir("corvanta-noengine");
    const QString originalFolder = QDir::currentPath();
    // The binding looks for libtambrel.so in the program folder that this variable names.
    setenv("CORVANTA_PROGRAM_DIR", empty.c_str(), 1);
    testing_core::FakeUi ui;
    auto program = std::make_shared<testing_core::FakeAppProgram>();
    corvanta::App().setProgram(program);

    EXPECT_FALSE(tambrel::libraryUnavailable()) << "nothing was tried yet";
    EXPECT_FALSE(Module1_InitApplication());
    EXPECT_TRUE(program->ended());
    // The failure is remembered: later calls report it without searching the folder again.
    EXPECT_TRUE(tambrel::libraryUnavailable());
    EXPECT_THROW(tambrel::GetDLLVersion(), tambrel::BindingError);
    ASSERT_EQ(ui.messageBoxes->shown.size(), 2u);
    EXPECT_EQ(ui.messageBoxes->shown[0].text, QStringLiteral("Error loading Tambrel.dll"));
    EXPECT_EQ(ui.messageBoxes->shown[0].icon, corvanta::MsgIcon::Critical);
    EXPECT_EQ(ui.messageBoxes->shown[1].text, QStringLiteral("Bass version: ") + QString::number(aul_get_version(), 16).toUpper());
    EXPECT_TRUE(ui.messageBoxes->shown[1].text.startsWith(QStringLiteral("Bass version: 204")));

    corvanta::App().reset();
    QDir::setCurrent(originalFolder);
    testing_fixtures::removeTree(empty);
}

} // namespace
