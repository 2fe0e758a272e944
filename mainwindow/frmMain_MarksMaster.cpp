// The marks box and the master panel of the main window. The marks box lists the project's marks and
// seeks to the one chosen; while its edit field has the focus it holds the keyboard lock. The master
// panel shows and sets the master volume and mute. Both redraw from the model on the bus: the model's
// subscribers run before the window's. UI thread only.
#include "frmMain.h"

#include "ControlPictures.h"
#include "DisabledLook.h"
#include "MarkEntryDelegate.h"
#include "StdFont.h"
#include "imgButton.h"
#include "sliders/SliderPictures.h"
#include "sliders/imgVScroll.h"

#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgParametersClass.h"
#include "model/MasterVolume_Class.h"
#include "project/CurrentProject.h"
#include "project/MarkList_Class.h"
#include "project/ProjectFile_Class.h"
#include "util/NoneValue.h"
#include "util/UtilTime.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Focus moves of the marks box inside the program: Qt also reports switching to another program and
// opening a popup (the box's own list among them), which are no moves of the focus within the window.
class MarksFocusWatch final : public QObject {
public:
    // The parent owns the watch. The callback gets true when the focus arrives and false when it
    // leaves.
    MarksFocusWatch(QObject *parent, std::function<void(bool got)> onFocus)
        : QObject(parent), onFocus_(std::move(onFocus))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The cast is valid because FocusIn and FocusOut events are both delivered as
            // QFocusEvent.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                onFocus_(event->type() == QEvent::FocusIn);
        }
        // The event is only observed: the base filter returns false, so the watched widget still
        // handles its focus change.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool got)> onFocus_;
};

// The colour has red in its lowest byte, so 0x0000FF gives "#ff0000". The disabled colour is
// written out without that swap, as its six hex digits stand.
QLabel *panelLabel(QWidget *parent, const QString &text, const QRect &place, uint32_t bgr, Qt::Alignment align)
{
    auto *label = new QLabel(text, parent);
    label->setFont(qtFontForEmHeight(QStringLiteral("Trebuchet MS"), 16, 700, false, false, false));
    // Grey while the main window is disabled under a dialog, as the panel's buttons' captions are.
    label->setStyleSheet(QStringLiteral("QLabel { color: #%1%2%3; background: transparent; border: none; }"
                                        " QLabel:disabled { color: #%4; }")
                             .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg(disabledlook::Caption & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    label->setAlignment(align);
    label->setGeometry(place);
    return label;
}

// The pictures are made for the size of the given place, which is also the button's geometry. A
// button resized later would need its pictures made again.
imgButton *pictureButton(QWidget *parent, const QString &caption, const QString &tip, const QRect &place,
                         const StdFont &font, bool switchMode)
{
    auto *button = new imgButton(parent);
    button->InitProperties();
    const QSize size = place.size();
    button->setPicture(imgButton::onNormal, controlPicture(QStringLiteral("imgbutton/on-normal.svg"), size));
    button->setPicture(imgButton::onMouseOver, controlPicture(QStringLiteral("imgbutton/on-mouseover.svg"), size));
    button->setPicture(imgButton::onClick, controlPicture(QStringLiteral("imgbutton/on-click.svg"), size));
    button->setPicture(imgButton::offNormal, controlPicture(QStringLiteral("imgbutton/off-normal.svg"), size));
    button->setPicture(imgButton::offMouseOver, controlPicture(QStringLiteral("imgbutton/off-mouseover.svg"), size));
    button->setPicture(imgButton::offClick, controlPicture(QStringLiteral("imgbutton/off-click.svg"), size));
    button->setFont(font);
    button->setCaption(caption);
    button->setToolTip(tip);
    button->setMode(switchMode ? 1 : 0);
    // A switch starts up (not muted); a click button always shows its "on" set.
    button->setValue(!switchMode);
    button->setGeometry(place);
    return button;
}

} // namespace

// Creates the slider and the mute button that the master volume handler uses without a null check,
// so it has to run before that handler can receive a message.
void frmMain::buildMarksAndMaster()
{
    marksCombo_->setEnabled(true);
    marksCombo_->setToolTip(QStringLiteral("Marks"));
    // Enter in the edit field adds no entry of its own: the entries come only from the project's
    // mark list, through refillMarks.
    marksCombo_->setInsertPolicy(QComboBox::NoInsert);
    // Setting a delegate does not pass on its ownership, so the view is made its parent and
    // deletes it.
    marksCombo_->view()->setItemDelegate(new MarkEntryDelegate(marksCombo_->view()));
    // This signal comes only from a choice by the user, also when the same entry is picked again.
    // The index changes made by refillMarks do not raise it and so cause no seek.
    connect(marksCombo_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        MarksCombo_Click();
        // A picked mark is no text being typed: the box lets the keys go, so that the shortcuts work
        // again and Ctrl+V pastes the events at the mark rather than text into the box.
        if (marksCombo_->hasFocus() || (marksCombo_->lineEdit() && marksCombo_->lineEdit()->hasFocus()))
            setFocus(Qt::OtherFocusReason);
    });
    auto *watch = new MarksFocusWatch(this, [this](bool got) {
        MsgParametersClass p;
        sendOnBus(got ? Msg_TextFocus_Got : Msg_TextFocus_Lost, p);
    });
    // Focus events can arrive at the box or at its edit field, so one watch serves both. The edit
    // field exists only while the box is editable.
    marksCombo_->installEventFilter(watch);
    if (marksCombo_->lineEdit())
        marksCombo_->lineEdit()->installEventFilter(watch);

    // The master panel replaces its place holder's caption.
    for (QLabel *old : masterPanel_->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    // The selector names this one frame, so that the frames and labels placed inside it do not
    // inherit its background. The two frames below get object names for the same reason.
    masterPanel_->setStyleSheet(QStringLiteral("QFrame#Pic_MasterVol { background: #f0f0f1; border: none; }"));
    auto *shape = new QFrame(masterPanel_);
    shape->setObjectName(QStringLiteral("MasterShape"));
    shape->setStyleSheet(QStringLiteral("QFrame#MasterShape { background: #f0f0fa; border: 1px solid #808080; }"));
    shape->setGeometry(0, 11, 93, 321);
    // Among siblings the later one is drawn on top, so the order of creation matters: outline,
    // title background, then the labels.
    auto *titleBack = new QFrame(masterPanel_);
    titleBack->setObjectName(QStringLiteral("MasterTitle"));
    titleBack->setStyleSheet(QStringLiteral("QFrame#MasterTitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                            "stop:0 #fdfdfd, stop:1 #dcdce6); border: 1px solid #9a9aa8; border-radius: 3px; }"));
    titleBack->setGeometry(10, 0, 71, 25);
    panelLabel(masterPanel_, QStringLiteral("Master"), QRect(16, 0, 61, 22), 0x000000, Qt::AlignCenter);
    panelLabel(masterPanel_, QStringLiteral("Volume:"), QRect(20, 27, 62, 22), 0x404040, Qt::AlignLeft | Qt::AlignVCenter);

    masterSlider_ = new imgVScroll(masterPanel_);
    masterSlider_->setEmpty_Img(sliderPicture(QStringLiteral("level-tile-unlit")));
    masterSlider_->setFilled_Img(sliderPicture(QStringLiteral("level-tile-lit")));
    // The range 0 to 100 is the one Button_MasterVol_Click clamps to, so both controls send values
    // on the same scale.
    masterSlider_->setMinValue(0);
    masterSlider_->setMaxValue(100);
    masterSlider_->setUseIntValue(true);
    masterSlider_->setShowBorder(true);
    masterSlider_->setBorderColor(0xC0C0C0);
    masterSlider_->setBackColor(0xFAFAFB);
    // Set before the signal is connected, so this starting position is not sent on the bus as a
    // volume change.
    masterSlider_->setValue(90);
    masterSlider_->setGeometry(28, 51, 38, 224);
    connect(masterSlider_, &PictureSlider::ValueChanged, this, [this](float value) {
        MsgParametersClass p;
        p.newValue = value;
        sendOnBus(Msg_MasterVolume, p);
    });

    StdFont palatino;
    palatino.Name = QStringLiteral("Palatino Linotype");
    palatino.Size = 12;
    // The numbers passed on below choose the direction in Button_MasterVol_Click: 0 raises the
    // volume and 1 lowers it.
    masterButtons_[0] = pictureButton(masterPanel_, QStringLiteral("+"), QStringLiteral("Increase Master Volume"), QRect(12, 279, 33, 23), palatino, false);
    masterButtons_[1] = pictureButton(masterPanel_, QStringLiteral("-"), QStringLiteral("Decrease Master Volume"), QRect(48, 279, 33, 23), palatino, false);
    connect(masterButtons_[0], &imgButton::Click, this, [this] { Button_MasterVol_Click(0); });
    connect(masterButtons_[1], &imgButton::Click, this, [this] { Button_MasterVol_Click(1); });
    StdFont arial;
    arial.Name = QStringLiteral("Arial");
    arial.Size = 12;
    arial.Bold = true;
    masterMute_ = pictureButton(masterPanel_, QStringLiteral("Mute"), QStringLiteral("Mute master"), QRect(9, 303, 75, 24), arial, true);
    connect(masterMute_, &imgButton::Click, this, [this] {
        MsgParametersClass p;
        // Mute travels as -1 for on and 0 for off; the receiving handler takes every value other
        // than 0 as on.
        p.newValue = masterMute_->Value() ? -1 : 0;
        sendOnBus(Msg_MasterMute, p);
    });
}

// Rebuilds the whole list instead of changing single entries, so one method serves added, deleted,
// renamed and moved marks. Without a project the list is left empty.
void frmMain::refillMarks()
{
    // Kept because clearing the box also empties its edit field, and a mark may arrive while the
    // user is typing.
    const QString text = marksCombo_->currentText();
    marksCombo_->clear();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (project && project->MarkList()) {
        // The loop has no count to go by: it ends when no mark is found at the index. Each entry
        // carries its mark's ID, which MarksCombo_Click reads back.
        int32_t id = 0;
        double timePos = 0;
        QString title;
        for (int32_t i = 0; project->MarkList()->GetMark_by_Index(i, id, timePos, title); ++i)
            marksCombo_->addItem(markCaption(title, timePos), id);
    }
    // The list opens as wide as its longest caption, not only as wide as the narrow box, but never
    // wider than the screen: a longer entry is drawn with its title shortened (MarkEntryDelegate).
    QAbstractItemView *list = marksCombo_->view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < marksCombo_->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(marksCombo_->itemText(i)));
    // Room for the frame on both sides, the scroll bar and some air around the text. With a frame
    // of 1, a bar of 17 and characters of 6 this is 2 + 17 + 24 = 43.
    const int chrome = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * metrics.averageCharWidth();
    // When the box has no screen, the largest int leaves the width without a limit.
    int screenWidth = std::numeric_limits<int>::max();
    if (const QScreen *screen = marksCombo_->screen())
        screenWidth = screen->availableGeometry().width();
    // With 43 added, a widest caption of 200 gives 243, and one of 3000 is held to 1920 on a
    // screen of that width. The list is not made narrower than the box.
    list->setMinimumWidth(std::max(marksCombo_->width(), std::min(widest + chrome, screenWidth)));
    // Adding to an empty box makes the first entry current, which would show a mark nobody chose.
    // Choosing no entry empties the edit field, so the kept text has to be put back last.
    marksCombo_->setCurrentIndex(-1);
    marksCombo_->setEditText(text);
}

void frmMain::Marks_MsgHandler_MsgReceived(int32_t, int32_t Msg, MsgParametersClass &Parameters)
{
    switch (Msg) {
    case Msg_RefreshAll:
    case Msg_AddMark:
    case Msg_DeleteMark:
    case Msg_UpdateMark:
        refillMarks();
        break;
    case Msg_Undo_Applied:
        // Undo steps for other kinds of data leave the list alone.
        if (Parameters.Undo_DataType == 2)
            refillMarks();
        break;
    default:
        break;
    }
}

void frmMain::MarksCombo_Click()
{
    const int index = marksCombo_->currentIndex();
    // A choice is also ignored while the marks subscriber is still handling a message, when the
    // list may be in the middle of a refill.
    if (index < 0 || subscribers_[SubscriberMarks]->InsideEventHandle())
        return;
    seekToMark(marksCombo_->itemData(index).toInt());
}

// Shared with the mark submenus, so a mark reads the same in the box and in the menus. The
// fraction of a millisecond is dropped: 83500.7 is formatted as 83500.
QString frmMain::markCaption(const QString &title, double timePosMs)
{
    return title + QStringLiteral("  (") + Util_FormatTimeMS(static_cast<int32_t>(std::trunc(timePosMs)), false) + QStringLiteral(")");
}

// Looks the mark up again by its ID, so the seek uses its present position. A mark deleted in the
// meantime is passed over without a message.
void frmMain::seekToMark(int32_t markID)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    double timePos = 0;
    QString title;
    if (!project || !project->MarkList() || !project->MarkList()->GetMark_by_ID(markID, timePos, title))
        return;
    MsgParametersClass p;
    // NoneValue leaves the relative field unset, so that the message carries only the absolute
    // position.
    p.Player_Seek_AddTimeMS = NoneValue;
    p.Player_Seek_TimePosMS = static_cast<int32_t>(std::trunc(timePos));
    sendOnBus(Msg_Player_Seek, p);
}

// Steps from the volume held by the model, not from the slider's position. The slider is not
// touched here: it follows when the message reaches MasterVol_MsgHandler_MsgReceived.
void frmMain::Button_MasterVol_Click(int index)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project || !project->MasterVolume())
        return;
    const int step = index == 0 ? 10 : index == 1 ? -10 : 0;
    MsgParametersClass p;
    // From 95 a step up gives 105 and is held to 100; from 5 a step down gives -5 and is held to
    // 0.
    p.newValue = std::clamp(project->MasterVolume()->GetVolume() + step, 0, 100);
    sendOnBus(Msg_MasterVolume, p);
}

void frmMain::MasterVol_MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)
{
    if (Msg == Msg_MasterVolume) {
        const auto value = static_cast<float>(Parameters.newValue);
        // A change made with the slider comes back here as a message with the value it already
        // shows. Skipping equal values ends that round trip.
        if (masterSlider_->Value() != value)
            masterSlider_->setValue(value);
    } else if (Msg == Msg_MasterMute && SenderClass_ID != static_cast<int32_t>(classID_)) {
        // Reached only for mute messages from other senders: after a click on the button itself,
        // it already shows the new state.
        masterMute_->setValue(Parameters.newValue != 0);
    }
}
