// The file commands (New, Open, Save, Save as...), the question before unsaved edits are lost, and the
// last file kept between sessions.
#include "windows/frmEdit.h"

#include "model/ScriptDocument.h"
#include "model/ScriptPaths.h"
#include "model/TimeText.h"
#include "model/VideoDemoFile.h"
#include "video/VideoBackend.h"
#include "windows/frmEdit_Plivet.h"
#include "windows/PlivetApp.h"
#include "windows/PlivetDialogs.h"
#include "windows/PlivetPrompts.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QScrollBar>

namespace plivet {

void frmEdit::CreateNewFile()
{
    LastEditedID = NoEvent;
    undo_.clearRedo();
    undo_.clearUndo();
    app_.player().dropRunner();
    app_.script() = ScriptDocument(30);
    listItems_.records().clear();
    UpdateList(NoEvent, false, false);
    app_.replaceClock();
    modified_ = false;
}

bool frmEdit::loadScript(const QString &path, bool quiet)
{
    app_.player().dropRunner();
    const VideoDemoLoadResult result = Module1_VideoDemo_Load(path, app_.script());
    if (!result.ok) {
        if (!quiet)
            app_.prompts().message(this, result.message, PlivetPrompts::Icon::Critical);
        return false;
    }
    undo_.clearRedo();
    undo_.clearUndo();
    LastEditedID = NoEvent;
    pendingTimeID_ = NoEvent;
    text3UpdateList_.stop();
    modified_ = false;
    UpdateList(NoEvent, true, true);
    relative_->setChecked(result.relativePath);
    // A refused path is shown as stored, so the user sees which video to choose again, but is never
    // handed to the player: the old video goes, and the video is reported as a missing one is.
    const bool refused = !result.refusedVideoPath.isEmpty();
    text5_->setText(refused ? result.refusedVideoPath : result.videoPath);
    if (refused || result.videoPath.isEmpty()) {
        // A script without a video shows none, so none is saved with it either.
        showNoVideo();
        if (refused)
            app_.prompts().message(this, QStringLiteral("Error loading video"), PlivetPrompts::Icon::Critical);
    } else {
        LoadVideoButton_Click();
    }
    return true;
}

void frmEdit::showNoVideo()
{
    app_.video().Close();
    label6_->setText(Module1_Time_Format(0, false));
    hscroll2_->setMaximum(0);
}

bool frmEdit::saveTo(const QString &path)
{
    // The video saved with the script is the one the player shows (the video control keeps its last
    // file name after a close).
    const QString video = app_.backend().isOpen() ? app_.video().FileName() : QString();
    const VideoDemoSaveResult result = Module1_VideoDemo_Save(path, app_.script(), video, relative_->isChecked(), QString());
    if (!result.ok) {
        app_.prompts().message(this, result.message, PlivetPrompts::Icon::Critical);
        return false;
    }
    modified_ = false;
    return true;
}

void frmEdit::setCaptionFor(const QString &path)
{
    CurFile = path;
    setWindowTitle("Editor - " + path);
}

void frmEdit::Command14_Click(int index)
{
    switch (index) {
    case FileSave:
        if (!CurFile.isEmpty()) {
            saveTo(CurFile);
            return;
        }
        [[fallthrough]];
    case FileSaveAs: {
        const QString path = showSaveScriptDialog(this, app_.prompts());
        if (!path.isEmpty() && saveTo(path)) {
            setCaptionFor(path);
            // The player plays this script now, under its new name.
            app_.player().setWindowTitle("Plivet [" + Module1_Path_RemoveExtension(path) + "]");
        }
        return;
    }
    case FileOpen: {
        if (!maybeSave(this))
            return;
        const QString path = showOpenDialog(this, app_.prompts(), QStringLiteral("Video Demonstration file"), ScriptExtension);
        if (path.isEmpty() || !loadScript(path, false))
            return;
        setCaptionFor(path);
        app_.player().setWindowTitle("Plivet [" + Module1_Path_RemoveExtension(path) + "]");
        app_.player().button_UpdateVideo_Click();
        return;
    }
    case FileNew:
        if (!maybeSave(this))
            return;
        CreateNewFile();
        CurFile.clear();
        setWindowTitle(QStringLiteral("Editor"));
        app_.player().setWindowTitle(QStringLiteral("Plivet"));
        // A new script has no video yet: the old one's path would be saved with it unseen.
        text5_->clear();
        showNoVideo();
        UpdateList(NoEvent, true, true);
        return;
    default:
        return;
    }
}

bool frmEdit::maybeSave(QWidget *owner)
{
    if (!modified_)
        return true;
    const QString name = CurFile.isEmpty() ? QStringLiteral("the new script") : QFileInfo(CurFile).fileName();
    switch (app_.prompts().askSaveChanges(owner, "Save the changes to " + name + "?")) {
    case PlivetPrompts::SaveAnswer::Save:
        Command14_Click(FileSave);
        return !modified_;
    case PlivetPrompts::SaveAnswer::Discard:
        return true;
    case PlivetPrompts::SaveAnswer::Cancel:
        break;
    }
    return false;
}

QString frmEdit::lruPath() const
{
    return QDir(app_.configFolder()).filePath(QStringLiteral("lru.txt"));
}

void frmEdit::SaveLRUFile()
{
    if (app_.configFolder().isEmpty() || !QDir().mkpath(app_.configFolder()))
        return;
    QSaveFile file(lruPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(CurFile.toUtf8() + "\r\n");
        file.commit();
    }
}

void frmEdit::LoadLRUFile()
{
    QFile file(lruPath());
    if (app_.configFolder().isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QString line = QString::fromUtf8(file.read(4096)).section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    if (line.isEmpty() || !QFileInfo(line).isFile() || !loadScript(line, true))
        return;
    setCaptionFor(line);
}

} // namespace plivet
