/*
 * Walks the user through one compression, from the question to the end of the run.
 * CompressCurrentProject asks, builds the window on the stack, shows it and starts the run; the
 * compression then reports back through the showFile, showDestination and showProgress overrides
 * until it returns and the window closes itself. Showing the window disables the others and
 * closing it restores them, so show must come before the start.
 */
#include "frmCompressProject.h"

#include "FixedFrame.h"

#include "DialogCommon.h"

#include "meter/VUMeter_UserCtrl.h"
#include "project/CurrentProject.h"
#include "seams/UiSeams.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Compress project");

} // namespace

frmCompressProject::frmCompressProject(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    applyFormFont(this);
    setFixedSize(361, 133);
    setFixedFrame(this);

    // Captions and tops pair up by index, not by height: "File:" is second in the list but sits
    // highest, at 10.
    const char *captions[] = {"Source:", "File:", "Dest:", "Progress:"};
    const int tops[] = {30, 10, 50, 74};
    for (size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        Label1[i]->setGeometry(8, tops[i], 56, 16);
    }
    Label_FileN = new QLabel(QStringLiteral("1/1"), this);
    Label_FileN->setGeometry(68, 10, 120, 16);
    Label_SrcFile = new QLabel(this);
    Label_SrcFile->setGeometry(68, 30, 285, 16);
    Label_DestFile = new QLabel(this);
    Label_DestFile->setGeometry(68, 50, 285, 16);
    ProgressBar = new VUMeter_UserCtrl(this);
    ProgressBar->setGeometry(68, 72, 285, 20);
    ProgressBar->setBarShapeWidth(3);
    ProgressBar->setBarWidth(4);
    ProgressBar->setColor1(16744576);
    ProgressBar->setColor2(12582912);
    ProgressBar->setMaxValue(100);
    ProgressBar->setValue(0);
    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setGeometry(273, 100, 80, 25);
    connect(Command1, &QPushButton::clicked, this, &frmCompressProject::Command1_Click);
}

frmCompressProject::~frmCompressProject()
{
    // Covers a window destroyed without an accepted close; after a normal close the flag is
    // already down and this does nothing.
    RestoreOtherForms();
}

// ---- Window events ----------------------------------------------------------------------------------

void frmCompressProject::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres on the owner: one at (100, 100) sized 800 x 600 has its centre at (499, 399), and
    // this window's own is (180, 66), so it moves to (319, 333).
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    DisableOtherForms();
}

void frmCompressProject::closeEvent(QCloseEvent *event)
{
    // The close box and the system menu are refused; only the program closes the window.
    if (!closingByProgram_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    // The other windows are enabled again before the focus moves, as a disabled window cannot take
    // it.
    RestoreOtherForms();
    corvanta::Ui().mainWindow().SetFocus(); // a failure to focus is ignored
}

void frmCompressProject::reject()
{
    // Escape is the close box's way out; it does nothing either.
    if (closingByProgram_)
        QDialog::reject();
}

void frmCompressProject::closeByProgram()
{
    // QDialog::closeEvent calls reject() on a visible dialog, so the flag has to stay up for the
    // whole of close(), which delivers the event before it returns.
    closingByProgram_ = true;
    close();
    closingByProgram_ = false;
}

void frmCompressProject::Command1_Click()
{
    // Only passes the request on; the window stays until the compression has returned to
    // StartCompression.
    compression_.Cancel();
}

void frmCompressProject::DisableOtherForms()
{
    // A second show must not save again: the states read then would all be "disabled".
    if (othersDisabled_)
        return;
    othersDisabled_ = true;
    savedStates_.clear();
    // All states are read before any window is disabled. With one pass, an enabled window owned by
    // an earlier one would already read as disabled, and would stay so after the run.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == this)
            continue;
        savedStates_.emplace_back(window, window->isEnabled());
    }
    for (auto &[window, enabled] : savedStates_)
        window->setEnabled(false);
    // An owner disabled takes its owned windows with it; this one stays usable.
    setEnabled(true);
}

void frmCompressProject::RestoreOtherForms()
{
    if (!othersDisabled_)
        return;
    othersDisabled_ = false;
    // Puts back the saved state instead of plain true, so a window disabled before the run stays
    // disabled; one destroyed meanwhile has a null pointer and is skipped.
    for (auto &[window, enabled] : savedStates_)
        if (window)
            window->setEnabled(enabled);
    savedStates_.clear();
}

// ---- The run ----------------------------------------------------------------------------------------

void frmCompressProject::StartCompression()
{
    compression_.StartCompression(CurrentProject());
    closeByProgram();
}

void frmCompressProject::showFile(int number, int count, const QString &sourceName)
{
    Label_FileN->setText(QStringLiteral("%1/%2").arg(number).arg(count));
    Label_SrcFile->setText(sourceName);
    // Emitted after the labels are set, so a listener finds the new file's texts in place.
    emit fileStarted(number, count);
}

void frmCompressProject::showDestination(const QString &destinationName)
{
    Label_DestFile->setText(destinationName);
}

void frmCompressProject::showProgress(int percent)
{
    ProgressBar->setValue(percent);
}

void frmCompressProject::CompressCurrentProject(QWidget *owner)
{
    const corvanta::MsgAnswer answer = corvanta::MsgBox(
        QStringLiteral("This will convert all the recorded audio files to windows media audio (WMA) files.") + kCrLf +
            QStringLiteral("This will reduce the space used by the project, but will increase the cpu usage ") + kCrLf +
            QStringLiteral("during playback.") + kCrLf +
            QStringLiteral("Continue ? (you can later use the undo function to remove the changes)"),
        corvanta::MsgButtons::YesNo, corvanta::MsgIcon::Question, kTitle);
    if (answer != corvanta::MsgAnswer::Yes)
        return;
    frmCompressProject window(owner);
    window.show();
    window.StartCompression();
}
