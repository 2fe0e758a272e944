// The entry procedure, the start-up steps with their failure boxes, and the shut-down sequence.
#include "app/Module1.h"

#include "app/AppPaths_Class.h"
#include "app/AppSeams.h"
#include "namedmutex/NamedMutex.h"
#include "fx/FX_Module.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"

#include <QFileInfo>

#include <exception>

namespace {

constexpr int32_t ExpectedEngineVersion = 1001;

bool g_foldersRead = false;
NamedMutex g_instanceMutex;

bool endProgram()
{
    corvanta::App().program().endProgram(1);
    return false;
}

// The engine answers 1001 only when it found the audio layer it was built for, and -1 when it found
// another one. The first call loads the library.
bool checkEngineVersion()
{
    using corvanta::MsgBox;
    corvanta::EngineLifeSeam &engine = corvanta::App().engine();
    if (engine.GetDLLVersion() == ExpectedEngineVersion)
        return true;
    if (engine.GetDLLVersion() == -1)
        MsgBox(QStringLiteral("Invalid Bass version for Tambrel.dll"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Critical);
    else
        MsgBox(QStringLiteral("Invalid version of Tambrel.dll"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Critical);
    return false;
}

// Once, at the start that kept them: a later purge no longer looks at these folders.
void tellKeptRecordings(const QStringList &folders)
{
    if (folders.isEmpty())
        return;
    const QString crLf = QStringLiteral("\r\n");
    const QString what = folders.size() == 1 ? QStringLiteral("The recordings of a project that was never saved are kept in:")
                                             : QStringLiteral("The recordings of projects that were never saved are kept in:");
    corvanta::MsgBox(what + crLf + folders.join(crLf) + crLf + crLf + QStringLiteral("Add them to a project with Edit > Add audio file..."),
                     corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Information);
    // They lie in a hidden folder the user cannot click to: Add audio file starts there. Several lie
    // side by side, and the folder that holds them lists them all.
    corvanta::Ui().fileDialogs().showFolderNext(folders.size() == 1 ? folders.front()
                                                                    : QFileInfo(folders.front()).absolutePath());
}

} // namespace

void Module1_StartUp()
{
    if (!g_foldersRead) {
        const QString table = corvanta::programFolder() + QStringLiteral("/paths.cfg");
        if (!AppPaths().LoadPaths(table, true))
            corvanta::MsgBox(QStringLiteral("Can't read the folder table ") + table, corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Critical);
        g_instanceMutex = NamedMutex(QStringLiteral("CorvantaMUTEX")); // whether it was held is not used
        g_foldersRead = true;
    }
    corvanta::App().program().showMainWindow();
}

bool Module1_InitApplication()
{
    using corvanta::MsgBox;
    Util_ChDirToAppPath();
    try {
        if (!checkEngineVersion())
            return endProgram();
        Module1_LoadConfig();
        Module1_CreateFolders();
        tellKeptRecordings(Module1_PurgeTempProjects());
        corvanta::App().engine().initdata();
        if (!Module1_InitBASS())
            return false;
        Module1_LoadDrawStyles();
        FX_Module_InitFxParameterTable();
    } catch (const std::exception &) {
        // Whatever broke (the engine library, one of its functions, a folder lookup, a file), the
        // Windows program showed this one box; the version of the audio layer helps support tell a
        // wrong installation apart.
        MsgBox(QStringLiteral("Error loading Tambrel.dll"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Critical);
        MsgBox(QStringLiteral("Bass version: ") + QString::number(corvanta::App().audioOutput().getVersion(), 16).toUpper());
        return endProgram();
    }
    return true;
}

void Module1_ShutDown()
{
    try {
        Module1_SaveConfig();
    } catch (const std::exception &) {
        // No configuration folder: the settings are lost, the rest of the sequence still has to run.
    }
    corvanta::App().project().releaseProject();
    try {
        corvanta::App().engine().freedata();
    } catch (const std::exception &) {
        // An engine that never loaded has no thread to stop.
    }
    corvanta::App().audioOutput().free();
}

bool Module1_DebugFileExists()
{
    return QFileInfo(corvanta::resolveCaseInsensitive(corvanta::programFolder(), QStringLiteral("debug.txt"))).isFile();
}

void Module1_NoOp() {}
