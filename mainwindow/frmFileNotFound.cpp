// The missing-file dialog, laid out in the form's twips.
#include "frmFileNotFound.h"

#include "FixedFrame.h"
#include "OwnedWindow.h"
#include "Twips.h"

#include "DialogCommon.h"
#include "seams/UiSeams.h"
#include "util/UtilMouse.h"
#include "util/UtilPaths.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Builds a modal dialog that reports an audio file that can't be loaded and returns the user's
// choice as a number. ShowDialog presets the result to Ignore and blocks in exec(); the button
// handlers and reject() hide the window, which ends that loop, and Retry and Replace store their
// own result first. A path picked for Replace travels separately in NewFilePath. QtFileNotFound
// keeps one dialog for repeated use and passes calls on to it.
frmFileNotFound_DIALOG::frmFileNotFound_DIALOG(QWidget *owner)
    // Without a parent: a project load keeps the owner disabled, which would disable a child window too.
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , owner_(owner)
{
    setWindowTitle(QStringLiteral("Error loading file"));
    setFixedSize(TwipsSize(5370, 1980));
    setFixedFrame(this);

    applyFormFont(this);
    auto *label1 = new QLabel(QStringLiteral("The following file could not be loaded:"), this);
    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    label1->setFont(bold);
    // Only the corner of this rectangle counts; adjustSize() then fits the label to its bold text,
    // so the font has to be set before.
    label1->move(TwipsRect(60, 60, 0, 0).topLeft());
    label1->adjustSize();
    Label2 = new QLabel(this);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(TwipsRect(60, 300, 5235, 1155));

    RetryButton = new QPushButton(QStringLiteral("&Retry"), this);
    RetryButton->setGeometry(TwipsRect(240, 1560, 1215, 375));
    ReplaceButton = new QPushButton(QStringLiteral("R&eplace"), this);
    ReplaceButton->setGeometry(TwipsRect(1980, 1560, 1215, 375));
    IgnoreButton = new QPushButton(QStringLiteral("&Ignore"), this);
    IgnoreButton->setGeometry(TwipsRect(3840, 1560, 1215, 375));
    // No default button: Enter presses only the focused one.
    for (QPushButton *button : {RetryButton, ReplaceButton, IgnoreButton})
        button->setAutoDefault(false);

    connect(RetryButton, &QPushButton::clicked, this, &frmFileNotFound_DIALOG::RetryButton_Click);
    connect(ReplaceButton, &QPushButton::clicked, this, &frmFileNotFound_DIALOG::ReplaceButton_Click);
    connect(IgnoreButton, &QPushButton::clicked, this, &frmFileNotFound_DIALOG::IgnoreButton_Click);
}

int32_t frmFileNotFound_DIALOG::ShowDialog(const QString &ErrFilePath)
{
    // The dialog is reused, so without this reset a close box after an earlier Retry would report
    // Retry again.
    result_ = corvanta::FileNotFoundSeam::Ignore;
    Label2->setText(ErrFilePath);
    if (owner_) {
        SetOwnerWindow(this, owner_);
        // Centres on the owner: one at (100, 100) sized 1000 by 600 has its centre at (599, 399),
        // so a 358 by 132 dialog, centre (178, 65), goes to (421, 334).
        move(owner_->geometry().center() - rect().center());
    }
    exec();
    return result_;
}

void frmFileNotFound_DIALOG::RetryButton_Click()
{
    result_ = corvanta::FileNotFoundSeam::Retry;
    hide();
}

// Stores nothing: the result is still the Ignore that ShowDialog set.
void frmFileNotFound_DIALOG::IgnoreButton_Click() { hide(); }

void frmFileNotFound_DIALOG::ReplaceButton_Click()
{
    const QList<corvanta::FileType> types = audioFileTypes();
    const QString chosen = corvanta::Ui().fileDialogs().openFile(QStringLiteral("Load audio file"), types);
    // The click that closed the file dialog must not reach the window below.
    Util_WaitWhileMouseDown(1);
    Util_ChDirToAppPath();
    // A cancelled choice leaves this dialog open with its result unchanged, so the user can pick
    // again.
    if (chosen.isEmpty())
        return;
    // Not cleared by ShowDialog, so it belongs to the current call only when the result is
    // Replace.
    NewFilePath = chosen;
    result_ = corvanta::FileNotFoundSeam::Replace;
    hide();
}

void frmFileNotFound_DIALOG::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_R:
        RetryButton_Click();
        return;
    case Qt::Key_E:
        ReplaceButton_Click();
        return;
    case Qt::Key_I:
        IgnoreButton_Click();
        return;
    case Qt::Key_Escape:
        return; // Escape does nothing here: no button is the cancel button
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmFileNotFound_DIALOG::reject()
{
    // The close box: the result stands as it is (Ignore unless a button set it).
    hide();
}

QtFileNotFound::QtFileNotFound(QWidget *owner)
    : window_(new frmFileNotFound_DIALOG(owner))
{
}

// The dialog has no Qt parent to delete it; if it is already gone, the pointer is null and the
// delete does nothing.
QtFileNotFound::~QtFileNotFound() { delete window_.data(); }

int32_t QtFileNotFound::ShowDialog(const QString &errFilePath)
{
    return window_ ? window_->ShowDialog(errFilePath) : Ignore;
}

QString QtFileNotFound::NewFilePath() const { return window_ ? window_->NewFilePath : QString(); }

void QtFileNotFound::Unload()
{
    // Hides without destroying, so a later ShowDialog can use the same window.
    if (window_)
        window_->hide();
}
