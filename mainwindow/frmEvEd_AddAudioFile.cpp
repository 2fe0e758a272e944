// The "Add audio file" dialog, laid out in the form's twips.
#include "frmEvEd_AddAudioFile.h"

#include "FixedFrame.h"
#include "OwnedWindow.h"
#include "Twips.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"
#include "DialogCommon.h"
#include "seams/UiSeams.h"
#include "util/UtilPaths.h"
#include "util/UtilTime.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Hands the widget back with its own type, so that a control can be created, placed and stored in
// its member in one expression.
template <class Widget>
Widget *placed(Widget *widget, const QRect &rect)
{
    widget->setGeometry(rect);
    return widget;
}

} // namespace

frmEvEd_AddAudioFile::frmEvEd_AddAudioFile(std::function<void(int32_t)> closed, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , closed_(std::move(closed))
{
    setWindowTitle(QStringLiteral("Add audio file"));
    setFixedSize(TwipsSize(4635, 1800));
    setFixedFrame(this);
    setModal(false);
    // The form's 8.25-point sans serif; labels run to the boxes, as the stand-in font is a little wider.
    applyFormFont(this);

    placed(new QLabel(QStringLiteral("Title:"), this), TwipsRect(60, 180, 780, 195));
    Text1 = placed(new QLineEdit(this), TwipsRect(840, 120, 3735, 315));
    Text1->setMaxLength(80);
    placed(new QLabel(QStringLiteral("Channel:"), this), TwipsRect(60, 600, 780, 195));
    Combo1 = placed(new QComboBox(this), TwipsRect(840, 540, 3735, 315));
    Combo1->setEditable(true);
    // Typed text never becomes an entry, so the list holds nothing but the project's channels and
    // Command1_Click can test a text against it.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    placed(new QLabel(QStringLiteral("Position:"), this), TwipsRect(60, 1020, 780, 255));
    Text2 = placed(new QLineEdit(this), TwipsRect(840, 960, 3735, 315));
    Text2->setMaxLength(10);
    Command1 = placed(new QPushButton(QStringLiteral("Add"), this), TwipsRect(2940, 1380, 795, 375));
    Command2 = placed(new QPushButton(QStringLiteral("Cancel"), this), TwipsRect(3780, 1380, 795, 375));
    // With auto-default off on both buttons, Enter in a text box presses neither of them.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    // The wait panel covers the whole window while a file is copied.
    WaitPic = placed(new QWidget(this), TwipsRect(0, 0, 5295, 1800));
    // A plain child widget paints no background of its own; without this the controls beneath
    // would show through the panel.
    WaitPic->setAutoFillBackground(true);
    placed(new QLabel(QStringLiteral("Please wait"), WaitPic), TwipsRect(180, 120, 2415, 255));
    placed(new QLabel(QStringLiteral("Loading file..."), WaitPic), TwipsRect(180, 420, 2415, 255));
    WaitPic->hide();

    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const std::shared_ptr<Tambrel_Class> player = project ? project->Player() : nullptr;
    // Without a project or a player the proposed position is 0.
    Text2->setText(Util_MSToTimeString(player ? player->GetTimePos() : 0));
    if (project) {
        for (int32_t i = 0; i < project->Chn_GetChannelClass_TotalN(); ++i) {
            // Null channels are skipped, so a row may differ from the channel's index; the ClassID
            // stored with the entry is what identifies the channel later.
            if (const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelObj_by_Index(i))
                Combo1->addItem(channel->Title, static_cast<int32_t>(channel->ClassID()));
        }
    }
    // An empty list leaves no current entry, which Command1_Click refuses.
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);

    connect(Command1, &QPushButton::clicked, this, &frmEvEd_AddAudioFile::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmEvEd_AddAudioFile::Command2_Click);
}

void frmEvEd_AddAudioFile::SetFilePath(const QString &NewValue)
{
    filePath_ = NewValue;
    // The title box cuts a file name longer than its 80 characters; filePath_ keeps the full path.
    Text1->setText(Util_GetFileName(NewValue));
}

// Checks the channel, the position and the project first, and each failed check returns with the
// dialog still open and nothing changed in the project. After that the order is copy, undo entry,
// add message, close.
void frmEvEd_AddAudioFile::Command1_Click()
{
    buttonClicked_ = 1;
    // Text typed into the combo that names no entry picks nothing.
    const int index = Combo1->findText(Combo1->currentText(), Qt::MatchExactly);
    if (Combo1->currentIndex() < 0 || index < 0) {
        corvanta::MsgBox(QStringLiteral("Please select a channel from the list"));
        return;
    }
    bool valid = false;
    const int32_t positionMs = Util_TimeStringToMS(Text2->text(), valid, false);
    if (!valid) {
        corvanta::MsgBox(QStringLiteral("Invalid value: ") + Text2->text(), corvanta::MsgButtons::OkOnly,
                         corvanta::MsgIcon::Exclamation);
        return;
    }
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;

    WaitPic->raise();
    WaitPic->show();
    // Paints at once: the copy below holds up the event loop, so an ordinary update would be drawn
    // only after the wait was over.
    WaitPic->repaint();
    // The returned path replaces the chosen one before the message is filled, so the event refers
    // to the file that the copy step settled on.
    filePath_ = Util_CopyToAudioFolderIfRemovable(filePath_, project->GetAudioPath());

    const double channel = Combo1->itemData(index).toInt();
    // Recorded ahead of the message, so the undo entry precedes the change it belongs to.
    project->Undo()->AddUndo(QStringLiteral("add audio file"), Undo_Class::DataType_ChannelEvents, channel, -1);

    MsgParametersClass add;
    add.AddWaveEvent_FilePath = filePath_;
    add.AddWaveEvent_TimePos = positionMs;
    add.AddWaveEvent_Title = Text1->text();
    add.wChannelClassID = channel;
    project->MsgSender()->SendMsg(-1, Msg_AddEvent_Wave, add);
    close();
}

void frmEvEd_AddAudioFile::Command2_Click()
{
    // Set before close(), because closeEvent passes this value to the callback.
    buttonClicked_ = 0;
    close();
}

void frmEvEd_AddAudioFile::reject()
{
    // Escape is the Cancel button.
    Command2_Click();
}

void frmEvEd_AddAudioFile::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (closedReported_)
        return;
    // Raised before the callback runs: should the callback close the window again, for instance
    // through Unload(), the outcome is still reported once.
    closedReported_ = true;
    if (closed_)
        closed_(buttonClicked_);
}

QtAddAudioFile::QtAddAudioFile(std::function<void(int32_t)> closed, QWidget *owner)
    // Without a parent: the owner is disabled while the dialog is open, and a disabled parent would
    // disable its child windows too.
    : window_(new frmEvEd_AddAudioFile(std::move(closed), nullptr))
    , owner_(owner)
{
    // The window deletes itself after closing and the QPointer then turns null, which is why the
    // methods below test window_ before using it.
    window_->setAttribute(Qt::WA_DeleteOnClose);
}

QtAddAudioFile::~QtAddAudioFile()
{
    // Deferred deletion lets the holder be dropped from inside the closed callback, while
    // closeEvent is still running. No close event is sent on this path, so the callback is not
    // called by it.
    if (window_)
        window_->deleteLater();
}

void QtAddAudioFile::SetFilePath(const QString &filePath)
{
    if (window_)
        window_->SetFilePath(filePath);
}

void QtAddAudioFile::Show()
{
    if (!window_)
        return;
    // If the owner is null or already destroyed, the dialog is shown without being tied to it or
    // centred.
    if (owner_) {
        SetOwnerWindow(window_, owner_);
        window_->move(owner_->geometry().center() - window_->rect().center());
    }
    // Returns at once; the outcome arrives later through the callback.
    window_->show();
}

void QtAddAudioFile::Unload()
{
    // Goes through closeEvent, so the callback is told unless it was already.
    if (window_)
        window_->close();
}

frmEvEd_AddAudioFile *QtAddAudioFile::window() const { return window_; }
