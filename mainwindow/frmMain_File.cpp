// The main window's project file commands: New, Open, Save, Save as, the save question, the recent
// files and the caption.
#include "frmMain.h"

#include "app/LRU_Class.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilMouse.h"
#include "util/UtilPaths.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

using corvanta::MsgAnswer;
using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

// Does nothing when no project is open. The local shared pointer keeps the project alive until the
// call returns, even if the current project is replaced meanwhile.
void stopIfPlayingOrRecording()
{
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        project->util_StopIfPlayingOrRecording();
}

const QList<corvanta::FileType> &projectFileTypes()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid for both dialogs.
    static const QList<corvanta::FileType> types = {
        {QStringLiteral("Audio Project"), QStringLiteral("*.audioproj")},
        {QStringLiteral("All files"), QStringLiteral("*.*")},
    };
    return types;
}

} // namespace

// Turns a full path into a menu text: "C:\songs\my first song.audioproj" becomes "My First Song".
// The name is cut at its first dot, so "demo.v2.audioproj" becomes "Demo".
QString frmMain::recentDisplayName(const QString &path)
{
    QString name = path;
    // With one kind of separator a single search finds the last folder. A path without any gives
    // -1, and mid(0) then keeps the whole name.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // One capital letter anywhere means the name has its own spelling, which is kept: "myBand
    // live" stays as it is.
    if (name != name.toLower())
        return name;
    bool wordStart = true;
    for (QChar &c : name) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart)
            c = c.toUpper();
        // Any character that is no space ends the word start, so "2nd take" becomes "2nd Take" and
        // not "2Nd Take".
        wordStart = false;
    }
    return name;
}

// True means that the caller may replace the project. False means that the user cancelled or that
// the save did not succeed, and the caller has to leave the project open.
bool frmMain::AskSaveIfModified()
{
    stopIfPlayingOrRecording();
    // The modified state is read only after the stop, so that a take filed by stopping counts as a
    // change.
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project || !project->wasModified)
        return true;
    switch (MsgBox(QStringLiteral("The project was modified, would you like to save first ?"), MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case MsgAnswer::Yes:
        // The result of the save is the answer: cancelling the Save dialog of a project without a
        // path also cancels New or Open.
        return SaveProject();
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}

// Has to run before the current project is replaced, because the message goes out through that
// project's own sender.
void frmMain::stopAndTurnLiveOff()
{
    stopIfPlayingOrRecording();
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject()) {
        MsgParametersClass liveOff;
        project->MsgSender()->SendMsg(static_cast<int32_t>(classID_), Msg_ChannelEdit_LiveOffAll, liveOff);
    }
}

void frmMain::reportNewProjectFailure()
{
    // The empty project stays, without a folder for recordings: the user is told, so that a
    // recording is not attempted into nowhere and New can be tried again.
    MsgBox(QStringLiteral("Error creating project"), MsgButtons::OkOnly, MsgIcon::Exclamation);
}

// Live inputs go off before the question is asked, so they stay off even when the user cancels and
// keeps the old project.
void frmMain::NewProject()
{
    stopAndTurnLiveOff();
    if (AskSaveIfModified()) {
        // The reset precedes Create and InitializeClass, so that any class ID taken in them is
        // counted from the reset state.
        Module1_ResetClassIDCounter();
        SetCurrentProject(ProjectFile_Class::Create());
        // The project is made current first, so that code run by its initialization already finds
        // it through CurrentProject().
        CurrentProject()->InitializeClass();
        if (!CurrentProject()->CreateNewProject())
            reportNewProjectFailure();
    }
    UpdateCaption();
}

// Returns an empty path when nothing was chosen, which both callers take as a cancel. The window
// is disabled for as long as the dialog is up.
QString frmMain::projectDialogPath(bool save)
{
    SetEnabled(false);
    const QString path = save ? corvanta::Ui().fileDialogs().saveFile(QStringLiteral("Save project"), projectFileTypes(), QString())
                              : corvanta::Ui().fileDialogs().openFile(QStringLiteral("Load project"), projectFileTypes());
    // The wait comes before the window is enabled, so that a mouse button still held from the
    // dialog does not act on the window beneath.
    Util_WaitWhileMouseDown(1);
    SetEnabled(true);
    // A file dialog can change the process's current directory, so it is set again after a cancel
    // too.
    Util_ChDirToAppPath();
    return path;
}

bool frmMain::ShowOpenProjectDialog()
{
    stopIfPlayingOrRecording();
    if (!AskSaveIfModified())
        return false;
    const QString path = projectDialogPath(false);
    if (path.isEmpty())
        return false;
    return OpenProject(path);
}

// Does not ask about unsaved changes: callers run AskSaveIfModified first. The old project is
// replaced before loading starts, so a failed load cannot return to it.
bool frmMain::OpenProject(const QString &path)
{
    stopAndTurnLiveOff();
    Module1_ResetClassIDCounter();
    SetCurrentProject(ProjectFile_Class::Create());
    CurrentProject()->InitializeClass();
    const bool loaded = CurrentProject()->LoadProject(path);
    if (loaded) {
        // Only a file that loaded joins the recent files here.
        LRU().AddFile(path);
        RefreshRecentFilesMenu();
        if (CurrentProject()->ReadOnly())
            MsgBox(QStringLiteral("The folder of this project cannot be written:") + QStringLiteral("\r\n") + CurrentProject()->GetAudioPath()
                       + QStringLiteral("\r\n\r\nThe project opens read-only: Save asks where to save a copy."),
                   MsgButtons::OkOnly, MsgIcon::Information);
    } else {
        MsgBox(QStringLiteral("Error loading project"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        // A project that failed to load is not kept as it is: the New command takes over, while
        // this method still returns false.
        NewProject();
    }
    UpdateCaption();
    return loaded;
}

bool frmMain::SaveProject()
{
    stopIfPlayingOrRecording();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return false;
    const QString path = project->ProjectPath();
    // A project without a path and a read-only one both need a new place, so the Save as result is
    // returned instead.
    if (path.isEmpty() || project->ReadOnly())
        return SaveProjectAs();
    const bool saved = project->SaveProject(path);
    LRU().AddFile(path);
    RefreshRecentFilesMenu();
    UpdateCaption();
    return saved;
}

bool frmMain::SaveProjectAs()
{
    stopIfPlayingOrRecording();
    const QString path = projectDialogPath(true);
    // Stays false after a cancelled dialog, which AskSaveIfModified passes on as "do not go on".
    bool saved = false;
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!path.isEmpty() && project) {
        saved = project->SaveProject(path);
        LRU().AddFile(path);
        RefreshRecentFilesMenu();
    }
    UpdateCaption();
    return saved;
}

void frmMain::UpdateCaption()
{
    QString caption = QStringLiteral("Corvanta ");
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject()) {
        if (!project->ProjectPath().isEmpty())
            caption += QLatin1Char('[') + project->ProjectPath() + QLatin1Char(']');
    }
    setWindowTitle(caption);
}

// The recent list counts from 1 and the menu items from 0, hence index - 1 below.
void frmMain::RefreshRecentFilesMenu()
{
    int shown = 0;
    for (int index = 1; index <= LRU().TotalItems(); ++index) {
        QString path;
        int32_t id = 0;
        LRU().GetFile_ByIndex(index, path, id);
        if (path.isEmpty())
            break;
        QAction *item = mnuRecent_[static_cast<size_t>(index - 1)];
        item->setText(recentDisplayName(path));
        // The item carries the list's ID, so a click finds its file by ID and not by its place in
        // the menu.
        item->setData(QString::number(id));
        item->setToolTip(path);
        item->setVisible(true);
        shown = index;
    }
    recentMenu_->setEnabled(shown > 0);
    // With 3 files shown, hiding starts at item 3, the fourth. With none it starts at item 1: the
    // first item stays visible inside the disabled menu.
    for (int i = std::max(shown, 1); i < RecentItems; ++i)
        mnuRecent_[static_cast<size_t>(i)]->setVisible(false);
}

void frmMain::mnuRecent_Click(int index)
{
    bool ok = false;
    const int32_t id = mnuRecent_[static_cast<size_t>(index)]->data().toString().toInt(&ok);
    if (!ok)
        return;
    const QString path = LRU().GetFile_ByID(id);
    // A file that has gone is ignored before the save question, so the user is not asked to save
    // for an open that cannot happen.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!AskSaveIfModified())
        return;
    OpenProject(path);
}
