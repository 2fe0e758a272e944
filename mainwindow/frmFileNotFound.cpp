// The missing-file dialog. Sizes are the form's twips at 96 DPI (15 twips a pixel).
#include "frmFileNotFound.h"

#include "FixedFrame.h"
#include "OwnedWindow.h"

#include "DialogCommon.h"
#include "seams/UiSeams.h"
#include "util/UtilMouse.h"
#include "util/UtilPaths.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

frmFileNotFound_DIALOG::frmFileNotFound_DIALOG(QWidget *owner)
    // Without a parent: a project load keeps the owner disabled, which would disable a child window too.
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , owner_(owner)
{
    setWindowTitle(QStringLiteral("Error loading file"));
    setFixedSize(5370 / 15, 1980 / 15);
    setFixedFrame(this);

    applyFormFont(this);
    auto *label1 = new QLabel(QStringLiteral("The following file could not be loaded:"), this);
    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    label1->setFont(bold);
    label1->move(60 / 15, 60 / 15);
    label1->adjustSize();
    Label2 = new QLabel(this);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(60 / 15, 300 / 15, 5235 / 15, 1155 / 15);

    RetryButton = new QPushButton(QStringLiteral("&Retry"), this);
    RetryButton->setGeometry(240 / 15, 1560 / 15, 1215 / 15, 375 / 15);
    ReplaceButton = new QPushButton(QStringLiteral("R&eplace"), this);
    ReplaceButton->setGeometry(1980 / 15, 1560 / 15, 1215 / 15, 375 / 15);
    IgnoreButton = new QPushButton(QStringLiteral("&Ignore"), this);
    IgnoreButton->setGeometry(3840 / 15, 1560 / 15, 1215 / 15, 375 / 15);
    // No default button: Enter presses only the focused one.
    for (QPushButton *button : {RetryButton, ReplaceButton, IgnoreButton})
        button->setAutoDefault(false);

    connect(RetryButton, &QPushButton::clicked, this, &frmFileNotFound_DIALOG::RetryButton_Click);
    connect(ReplaceButton, &QPushButton::clicked, this, &frmFileNotFound_DIALOG::ReplaceButton_Click);
    connect(IgnoreButton, &QPushButton::clicked, this, &frmFileNotFound_DIALOG::IgnoreButton_Click);
}

int32_t frmFileNotFound_DIALOG::ShowDialog(const QString &ErrFilePath)
{
    result_ = corvanta::FileNotFoundSeam::Ignore;
    Label2->setText(ErrFilePath);
    if (owner_) {
        SetOwnerWindow(this, owner_);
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

void frmFileNotFound_DIALOG::IgnoreButton_Click() { hide(); }

void frmFileNotFound_DIALOG::ReplaceButton_Click()
{
    const QList<corvanta::FileType> types = audioFileTypes();
    const QString chosen = corvanta::Ui().fileDialogs().openFile(QStringLiteral("Load audio file"), types);
    // The click that closed the file dialog must not reach the window below.
    Util_WaitWhileMouseDown(1);
    Util_ChDirToAppPath();
    if (chosen.isEmpty())
        return;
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

QtFileNotFound::~QtFileNotFound() { delete window_.data(); }

int32_t QtFileNotFound::ShowDialog(const QString &errFilePath)
{
    return window_ ? window_->ShowDialog(errFilePath) : Ignore;
}

QString QtFileNotFound::NewFilePath() const { return window_ ? window_->NewFilePath : QString(); }

void QtFileNotFound::Unload()
{
    if (window_)
        window_->hide();
}
