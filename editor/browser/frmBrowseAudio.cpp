#include "browser/frmBrowseAudio.h"

#include "FixedFrame.h"
#include "OwnedWindow.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "model/MasterVolume_Class.h"
#include "project/Clipboard_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "seams/FileDialogSeam.h"
#include "seams/MainWindowSeam.h"
#include "seams/UiSeams.h"
#include "util/NoneValue.h"
#include "util/UtilAudio.h"
#include "util/UtilHelp.h"
#include "util/UtilNumbers.h"
#include "util/UtilPaths.h"
#include "util/UtilTime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

namespace {

constexpr double None = NoneValue;
const QString SelectEventText = QStringLiteral("Please select an event from the list");

// Places are designed in twips; the window's unit is the pixel (15 twips at 96 dpi).
QRect twips(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

// A typed time in ms; false for text that does not read, a negative time or one beyond 32 bits.
bool readTime(const QLineEdit *box, int32_t &ms)
{
    bool valid = false;
    ms = Util_TimeStringToMS(box->text(), valid, false);
    return valid;
}

} // namespace

frmBrowseAudio::frmBrowseAudio(std::shared_ptr<ProjectFile_Class> project, std::function<void()> closed)
    : project_(project.get()), closed_(std::move(closed)), lifetime_(std::make_shared<int>(0)),
      browseChannelID_(None), selectedEntry_(NoneValue)
{
    setWindowTitle(QStringLiteral("Audio Browser"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(6390 / 15, 6825 / 15);
    setFixedFrame(this);
    // "MS Sans Serif" 8.25 as the form's font, through its metric stand-in.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    setFont(font);
    entries_.reserve(11);
    buildWindow();

    msgHandler_ = std::make_shared<MsgHandlerClass>();
    classID_ = static_cast<int32_t>(Module1_NewClassID());
    msgHandler_->SetOwner(std::weak_ptr<const void>(lifetime_), [this](int32_t s, int32_t m, MsgParametersClass &p) {
        MsgHandler_MsgReceived(s, m, p);
    });
    project_->MsgSender()->Add_MsgHandlerOBJ(20, msgHandler_);

    FillChannelFilter();
    labelCurPos_->setText(Util_FormatTimeMS(project_->Player_LTimePos(), false));
    comboBrowseChannel_->setCurrentIndex(0);
    ChooseFilter(0);
}

frmBrowseAudio::~frmBrowseAudio()
{
    lifetime_.reset();
    freePreview();
}

void frmBrowseAudio::buildWindow()
{
    auto label = [this](const QString &text, int left, int top) {
        auto *l = new QLabel(text, this);
        l->move(left / 15, top / 15);
        l->adjustSize();
        return l;
    };
    auto button = [this](const QString &text, const QString &tip, const QRect &place, void (frmBrowseAudio::*command)()) {
        auto *b = new QPushButton(text, this);
        b->setGeometry(place);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
        return b;
    };
    auto timeBox = [this](Field f, const QString &tip, const QRect &place) {
        auto *box = new QLineEdit(QStringLiteral("0"), this);
        box->setGeometry(place);
        box->setAlignment(Qt::AlignCenter);
        box->setToolTip(tip);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, f] { markEdited(f); });
        connect(box, &QLineEdit::editingFinished, this, [this, box] { leaveBox(box); });
        tagged_.push_back(box);
        return box;
    };

    auto curButton = [this](const QString &tip, const QRect &place, std::function<void()> action) {
        auto *b = new QPushButton(QStringLiteral("cur"), this);
        b->setGeometry(place);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, std::move(action));
        tagged_.push_back(b);
        return b;
    };

    label(QStringLiteral("Channel:"), 0, 120);
    comboBrowseChannel_ = new QComboBox(this);
    comboBrowseChannel_->setEditable(true);
    comboBrowseChannel_->setInsertPolicy(QComboBox::NoInsert);
    comboBrowseChannel_->setGeometry(twips(780, 60, 2655, 315));
    comboBrowseChannel_->setToolTip(QStringLiteral("Channel list"));
    connect(comboBrowseChannel_, &QComboBox::activated, this, &frmBrowseAudio::ChooseFilter);
    label(QStringLiteral("Current Position:"), 3540, 120);
    labelCurPos_ = new QLabel(this);
    labelCurPos_->setGeometry(twips(4860, 120, 1455, 195));
    auto *help = button(QStringLiteral("?"), QStringLiteral("Help"), twips(6000, 0, 375, 375), &frmBrowseAudio::ShowHelp);
    help->setFocusPolicy(Qt::NoFocus);

    listEvents_ = new QListWidget(this);
    listEvents_->setGeometry(twips(0, 420, 5115, 3960));
    listEvents_->setToolTip(QStringLiteral("Event List"));
    listEvents_->installEventFilter(this);
    connect(listEvents_, &QListWidget::currentRowChanged, this, &frmBrowseAudio::ChooseRow);
    // A click on the highlighted row that is not shown (after a filter change) shows it too.
    connect(listEvents_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { ChooseRow(listEvents_->row(item)); });

    button(QStringLiteral("Play event"), QString(), twips(5160, 420, 1215, 435), &frmBrowseAudio::PlayEvent);
    button(QStringLiteral("Play from event"), QString(), twips(5160, 900, 1215, 435), &frmBrowseAudio::PlayFromEvent);
    button(QStringLiteral("Stop"), QString(), twips(5160, 1380, 1215, 435), &frmBrowseAudio::Stop);
    button(QStringLiteral("Copy"), QStringLiteral("Copy selected event"), twips(5160, 2340, 1215, 435), &frmBrowseAudio::Copy);
    button(QStringLiteral("Paste"), QStringLiteral("Paste selected event"), twips(5160, 2820, 1215, 435), &frmBrowseAudio::Paste);
    button(QStringLiteral("Delete"), QStringLiteral("Delete selected event"), twips(5160, 3660, 1215, 435), &frmBrowseAudio::Delete);

    QLabel *props = label(QStringLiteral("Properties:"), 0, 4440);
    QFont underlined = props->font();
    underlined.setUnderline(true);
    props->setFont(underlined);
    props->adjustSize();
    label(QStringLiteral("File: "), 120, 4740);
    auto *file = new QPushButton(QStringLiteral("..."), this);
    file->setGeometry(twips(540, 4680, 315, 315));
    file->setToolTip(QStringLiteral("Change file"));
    connect(file, &QPushButton::clicked, this, &frmBrowseAudio::chooseFile);
    // Empty until an event is shown: a sample path here reads as a file the user has chosen.
    labelFile_ = label(QString(), 1020, 4740);
    labelFile_->setToolTip(QStringLiteral("Audio file path"));

    label(QStringLiteral("Position:"), 120, 5040);
    textPosition_ = timeBox(FPosition, QStringLiteral("Position"), twips(1020, 4980, 1095, 315));
    curButton(QStringLiteral("Current (Position)"), twips(2160, 4980, 375, 315), [this] {
        setBox(textPosition_, project_->Player_LTimePos(), true);
        markEdited(FPosition);
    });
    label(QStringLiteral("Title:"), 2640, 5040);
    textTitle_ = new QLineEdit(this);
    textTitle_->setGeometry(twips(3540, 4980, 2820, 315));
    textTitle_->setToolTip(QStringLiteral("Title"));
    connect(textTitle_, &QLineEdit::textEdited, this, [this] { markEdited(FTitle); });
    tagged_.push_back(textTitle_);
    label(QStringLiteral("Length:"), 120, 5400);
    textLength_ = timeBox(FLength, QStringLiteral("Length"), twips(1020, 5340, 1095, 315));
    curButton(QStringLiteral("Current (Length)"), twips(2160, 5340, 375, 315), [this] { curFromPosition(textLength_, FLength, true); });
    label(QStringLiteral("Channel:"), 2640, 5400);
    comboEventChannel_ = new QComboBox(this);
    comboEventChannel_->setGeometry(twips(3540, 5340, 2835, 315));
    comboEventChannel_->setToolTip(QStringLiteral("Event's Channel"));
    connect(comboEventChannel_, &QComboBox::activated, this, [this] { markEdited(FChannel); });
    tagged_.push_back(comboEventChannel_);
    label(QStringLiteral("Gain:"), 120, 5790);
    gain_ = new QScrollBar(Qt::Horizontal, this);
    gain_->setGeometry(twips(1020, 5760, 1095, 255));
    gain_->setRange(0, 12);
    gain_->setPageStep(3);
    tagged_.push_back(gain_);
    labelGain_ = label(QStringLiteral("0 dB"), 2460, 5790);
    connect(gain_, &QScrollBar::valueChanged, this, [this](int v) {
        labelGain_->setText(QStringLiteral("%1 dB").arg(v));
        labelGain_->adjustSize();
    });
    connect(gain_, &QScrollBar::actionTriggered, this, [this] { markEdited(FGain); });
    label(QStringLiteral("Fade In:"), 120, 6180);
    textFadeIn_ = timeBox(FFadeIn, QStringLiteral("Fade In Time"), twips(1020, 6120, 1095, 315));
    curButton(QStringLiteral("Current (Fade in)"), twips(2160, 6120, 375, 315), [this] { curFromPosition(textFadeIn_, FFadeIn, true); });
    label(QStringLiteral("Fade Out:"), 2640, 6180);
    textFadeOut_ = timeBox(FFadeOut, QStringLiteral("Fade out time"), twips(3540, 6120, 1095, 315));
    curButton(QStringLiteral("Current (Fade out)"), twips(4680, 6120, 375, 315), [this] { curFromPosition(textFadeOut_, FFadeOut, true); });
    label(QStringLiteral("Audio Start:"), 120, 6540);
    textAudioStart_ = timeBox(FAudioStart, QStringLiteral("Audio start time"), twips(1020, 6480, 1095, 315));
    label(QStringLiteral("Audio End:"), 2640, 6540);
    curButton(QStringLiteral("Current (Audio start)"), twips(2160, 6480, 375, 315), [this] { curAudioStart(); });
    textAudioEnd_ = timeBox(FAudioEnd, QStringLiteral("Audio end time"), twips(3540, 6480, 1095, 315));
    QPushButton *byDefault = curButton(QStringLiteral("default (length)"), twips(4680, 6480, 675, 315), [this] { audioEndDefault(); });
    byDefault->setText(QStringLiteral("default"));
    setPropertiesEnabled(false);
}

void frmBrowseAudio::Show()
{
    show();
}

void frmBrowseAudio::SetFocus()
{
    raise();
    activateWindow();
}

void frmBrowseAudio::Unload()
{
    // Closed by the program: nothing is applied.
    closedRaised_ = true;
    freePreview();
    if (closed_)
        closed_();
    close();
}

void frmBrowseAudio::closeEvent(QCloseEvent *event)
{
    if (!closedRaised_) {
        closedRaised_ = true;
        ApplyEventProperties();
        freePreview();
        if (closed_)
            closed_();
    }
    event->accept();
}

bool frmBrowseAudio::event(QEvent *event)
{
    // The user went on to another window of the program with edits pending: they are applied rather
    // than left behind in the boxes. Not when the whole program lost the focus to another
    // program, nor for a box or dialog opened over the browser (the file chooser, a validation
    // message, which would otherwise ask again), nor while the window closes.
    if (event->type() == QEvent::WindowDeactivate && !closedRaised_ && !applyingOnLeave_) {
        QWidget *now = QApplication::activeWindow();
        if (now && now != this && !QApplication::activeModalWidget()) {
            applyingOnLeave_ = true;
            ApplyEventProperties();
            applyingOnLeave_ = false;
        }
    }
    return QWidget::event(event);
}

// ---- Lists ------------------------------------------------------------------------------------------

void frmBrowseAudio::FillChannelFilter()
{
    comboBrowseChannel_->clear();
    comboBrowseChannel_->addItem(QStringLiteral("- All Channels"), BrowseAllChannels);
    comboBrowseChannel_->addItem(QStringLiteral("- Music Channels"), BrowseMusicChannels);
    comboBrowseChannel_->addItem(QStringLiteral("- Voice Channels"), BrowseVoiceChannels);
    for (int32_t i = 0; i < project_->Chn_GetChannelClass_TotalN(); ++i)
        if (const auto channel = project_->Chn_GetChannelObj_by_Index(i))
            comboBrowseChannel_->addItem(channel->Title, static_cast<double>(static_cast<int32_t>(channel->ClassID())));
}

void frmBrowseAudio::keepFilterText(const std::function<QString(const QString &)> &textToShow)
{
    const QString remembered = comboBrowseChannel_->currentText();
    FillChannelFilter();
    const QString text = textToShow(remembered);
    const int index = comboBrowseChannel_->findText(text);
    comboBrowseChannel_->setCurrentIndex(index);
    comboBrowseChannel_->setEditText(text);
}

void frmBrowseAudio::ChooseFilter(int index)
{
    if (msgHandler_->InsideEventHandle() || index < 0)
        return;
    ClearEventProperties();
    SetBrowseChannel(comboBrowseChannel_->itemData(index).toDouble());
}

void frmBrowseAudio::SetBrowseChannel(double FilterID)
{
    browseChannelID_ = None;
    if (FilterID >= 0 && !project_->Chn_GetChannelClassObj_by_ID(FilterID))
        FilterID = None;
    if (FilterID == None) {
        const bool ignoring = ignoreListClick_;
        ignoreListClick_ = true;
        listEvents_->clear();
        ignoreListClick_ = ignoring;
        return;
    }
    browseChannelID_ = FilterID;
    BuildEventList(FilterID);
}

void frmBrowseAudio::BuildEventList(double FilterID)
{
    entries_.clear();
    for (int32_t i = 0; i < project_->Chn_GetChannelClass_TotalN(); ++i) {
        const auto channel = project_->Chn_GetChannelObj_by_Index(i);
        if (!channel)
            continue;
        const bool single = FilterID != BrowseAllChannels && FilterID != BrowseMusicChannels && FilterID != BrowseVoiceChannels;
        if (single && channel->ClassID() != FilterID)
            continue;
        if ((FilterID == BrowseMusicChannels && channel->ChannelMode() != 0) ||
            (FilterID == BrowseVoiceChannels && channel->ChannelMode() != 1))
            continue;
        const auto &store = channel->CDC;
        for (int32_t id = store->GetFirstEvent_ID(); id != -1; id = store->GetNextEvent_ID(id)) {
            int32_t type = -1;
            double timePos = 0;
            if (!store->GetEventData(id, type, timePos) || type != 0)
                continue;
            std::shared_ptr<CDC_Event_Wave_Class> obj;
            store->GetEventOBJ(id, obj);
            if (!obj)
                continue;
            const QString text = obj->Title + QStringLiteral("   [") +
                                 Util_FormatTimeMS(static_cast<int32_t>(std::lround(timePos)), false) + QStringLiteral("]");
            entries_.push_back({timePos, text, id, channel->ClassID()});
        }
        if (single)
            break;
    }
    // Time order; rows of one time keep the order they were added in.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const EventEntry &a, const EventEntry &b) { return a.TimePos < b.TimePos; });
    const bool ignoring = ignoreListClick_;
    ignoreListClick_ = true;
    listEvents_->clear();
    for (const EventEntry &e : entries_)
        listEvents_->addItem(e.ListText);
    ignoreListClick_ = ignoring;
}

int32_t frmBrowseAudio::FindEventEntry(double ChannelID, int32_t EventID) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].ChannelClassID == ChannelID && entries_[i].EventID == EventID)
            return static_cast<int32_t>(i);
    return -1;
}

void frmBrowseAudio::selectRowQuietly(int32_t row)
{
    const bool ignoring = ignoreListClick_;
    ignoreListClick_ = true;
    listEvents_->setCurrentRow(row);
    ignoreListClick_ = ignoring;
}

void frmBrowseAudio::ChooseRow(int row)
{
    if (ignoreListClick_ || msgHandler_->InsideEventHandle())
        return;
    if (row < 0 || row >= static_cast<int>(entries_.size()) || row == selectedEntry_)
        return;
    const double channelID = entries_[static_cast<size_t>(row)].ChannelClassID;
    const int32_t eventID = entries_[static_cast<size_t>(row)].EventID;
    ApplyEventProperties();
    const int32_t found = FindEventEntry(channelID, eventID);
    if (found < 0) {
        ClearEventProperties();
        return;
    }
    ShowEventProperties(found);
    selectRowQuietly(found);
}

void frmBrowseAudio::setPropertiesEnabled(bool on)
{
    for (QWidget *w : tagged_)
        w->setEnabled(on);
}

void frmBrowseAudio::ClearEventProperties()
{
    setPropertiesEnabled(false);
    selectedEntry_ = NoneValue;
    propertiesReady_ = false;
}

bool frmBrowseAudio::eventShown() const
{
    return selectedEntry_ != NoneValue && browseChannelID_ != None && selectedEntry_ >= 0 &&
           selectedEntry_ < static_cast<int32_t>(entries_.size());
}

void frmBrowseAudio::refresh()
{
    if (browseChannelID_ == None)
        return;
    if (!eventShown()) {
        SetBrowseChannel(browseChannelID_);
        ClearEventProperties();
        return;
    }
    const EventEntry shown = entries_[static_cast<size_t>(selectedEntry_)];
    SetBrowseChannel(browseChannelID_);
    const int32_t found = FindEventEntry(shown.ChannelClassID, shown.EventID);
    if (found < 0) {
        ClearEventProperties();
        return;
    }
    selectRowQuietly(found);
    ShowEventProperties(found);
}

void frmBrowseAudio::MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)
{
    const bool own = SenderClass_ID == static_cast<int32_t>(classID_);
    const auto sameText = [](const QString &t) { return t; };
    switch (Msg) {
    case Msg_AddChannel_Music:
    case Msg_AddChannel_Voice:
        keepFilterText(sameText);
        refresh();
        break;
    case Msg_DeleteChannel:
        if (Parameters.wChannelClassID == browseChannelID_) {
            browseChannelID_ = None;
            FillChannelFilter();
            comboBrowseChannel_->setCurrentIndex(-1);
            ClearEventProperties();
            SetBrowseChannel(None);
        } else {
            keepFilterText(sameText);
        }
        refresh();
        break;
    case Msg_ClearChannel:
    case Msg_AddEvent:
    case Msg_EventEdit_ResizeRight:
    case Msg_EventEdit_ResizeLeft:
    case Msg_EventEdit_MoveHorizontal:
    case Msg_EventEdit_MoveVertical:
    case Msg_EventEdit_Split:
    case Msg_EventEdit_SetGain:
    case Msg_EventEdit_SetFadeIn:
    case Msg_EventEdit_SetFadeOut:
    case Msg_EventEdit_SetEventObj:
        if (!own || Msg == Msg_EventEdit_SetEventObj)
            refresh();
        break;
    case Msg_ChannelEdit_Title:
        keepFilterText([&](const QString &t) {
            return Parameters.wChannelClassID == browseChannelID_ ? Parameters.newValueString : t;
        });
        break;
    case Msg_DeleteEvent:
        refresh();
        break;
    case Msg_Player_Play:
        freePreview();
        break;
    case Msg_Player_TimePos:
        labelCurPos_->setText(Util_FormatTimeMS(Parameters.Player_TimePos, false));
        break;
    case Msg_Undo_Applied: {
        bool keep = true;
        keepFilterText([&](const QString &t) {
            if (project_->util_ChannelExists(browseChannelID_))
                return project_->util_GetChannelTitle(browseChannelID_);
            if (browseChannelID_ > -10000 && browseChannelID_ < 0)
                return t;
            keep = false;
            return QString();
        });
        if (!keep) {
            browseChannelID_ = None;
            SetBrowseChannel(None);
            ClearEventProperties();
            break;
        }
        refresh();
        break;
    }
    default:
        break;
    }
}

// ---- Properties -------------------------------------------------------------------------------------

void frmBrowseAudio::setBox(QLineEdit *box, int32_t ms, bool thousandths)
{
    box->setText(Util_FormatTimeMS(ms, thousandths));
}

void frmBrowseAudio::markEdited(Field f)
{
    if (propertiesReady_)
        edited_[f] = true;
}

void frmBrowseAudio::ShowEventProperties(int32_t Row)
{
    selectedEntry_ = Row;
    propertiesReady_ = false;
    setPropertiesEnabled(true);
    const EventEntry &row = entries_[static_cast<size_t>(Row)];
    std::shared_ptr<CDC_Event_Wave_Class> obj;
    if (const auto channel = project_->Chn_GetChannelClassObj_by_ID(row.ChannelClassID))
        channel->CDC->GetEventOBJ(row.EventID, obj);
    if (!obj) {
        ClearEventProperties();
        SetBrowseChannel(browseChannelID_);
        return;
    }
    labelFile_->setText(project_->FixAudioFilePath(obj->FilePath).value_or(obj->FilePath));
    labelFile_->adjustSize();
    // Shown to the millisecond: a box the user leaves alone is never written back.
    setBox(textPosition_, static_cast<int32_t>(std::lround(row.TimePos)), true);
    setBox(textLength_, obj->EndMS - obj->StartMS, true);
    textTitle_->setText(obj->Title);
    comboEventChannel_->clear();
    for (int32_t i = 0; i < project_->Chn_GetChannelClass_TotalN(); ++i)
        if (const auto channel = project_->Chn_GetChannelObj_by_Index(i))
            comboEventChannel_->addItem(channel->Title, channel->ClassID());
    comboEventChannel_->setCurrentIndex(comboEventChannel_->findData(row.ChannelClassID));
    const double dB = obj->GainFactor > 0 ? std::nearbyint(Util_GainFactorToDB(obj->GainFactor)) : 0;
    gain_->setValue(static_cast<int>(Util_Clamp(dB, 0, 12)));
    labelGain_->setText(QStringLiteral("%1 dB").arg(gain_->value()));
    labelGain_->adjustSize();
    setBox(textFadeIn_, std::max(obj->fadeIn_EndMS, 0), true);
    setBox(textFadeOut_, std::max(obj->fadeOut_StartMS, 0), true);
    setBox(textAudioStart_, obj->StartMS, true);
    setBox(textAudioEnd_, obj->EndMS, true);
    std::fill(std::begin(edited_), std::end(edited_), false);
    propertiesReady_ = true;
}

void frmBrowseAudio::leaveBox(QLineEdit *box)
{
    if (!box->isEnabled() || !propertiesReady_)
        return;
    int32_t start = 0, end = 0, length = 0, fadeIn = 0, fadeOut = 0;
    propertiesReady_ = false;
    if (box == textAudioStart_ && edited_[FAudioStart] && readTime(textAudioStart_, start) && readTime(textAudioEnd_, end)) {
        if (start > end - 10) {
            start = std::max(end - 10, 0);
            setBox(textAudioStart_, start, true);
        }
        setBox(textLength_, end - start, true);
        edited_[FLength] = true;
    } else if (box == textAudioEnd_ && edited_[FAudioEnd] && readTime(textAudioEnd_, end) && readTime(textAudioStart_, start)) {
        if (end < start + 10) {
            end = start + 10;
            setBox(textAudioEnd_, end, true);
        }
        setBox(textLength_, end - start, true);
        edited_[FLength] = true;
    } else if (box == textLength_ && edited_[FLength] && readTime(textLength_, length)) {
        if (!readTime(textAudioStart_, start))
            start = 0;
        setBox(textAudioEnd_, start + length, true);
        edited_[FAudioEnd] = true;
    } else if (box == textFadeIn_ && edited_[FFadeIn] && readTime(textFadeIn_, fadeIn)) {
        if (readTime(textFadeOut_, fadeOut) && fadeOut > 0 && fadeOut < fadeIn) {
            setBox(textFadeOut_, fadeIn + 10, true);
            edited_[FFadeOut] = true;
        }
    } else if (box == textFadeOut_ && edited_[FFadeOut] && readTime(textFadeOut_, fadeOut)) {
        if (readTime(textFadeIn_, fadeIn) && fadeOut > 0 && fadeOut < fadeIn) {
            setBox(textFadeIn_, std::max(fadeOut - 10, 0), true);
            edited_[FFadeIn] = true;
        }
    }
    propertiesReady_ = true;
}

// A "cur" button: the box takes the player position less the event's typed position (not below 0),
// then the box's leave rule runs.
void frmBrowseAudio::curFromPosition(QLineEdit *box, Field f, bool thousandths)
{
    int32_t position = 0;
    if (!readTime(textPosition_, position)) {
        MsgBox(QStringLiteral("Invalid Position (Property) value\r\nCorrect the value to use the CUR button"), MsgButtons::OkOnly,
               MsgIcon::Exclamation);
        return;
    }
    setBox(box, std::max(project_->Player_LTimePos() - position, 0), thousandths);
    markEdited(f);
    leaveBox(box);
}

// Cuts the event's front at the player position: the event starts there, its end stays in place.
void frmBrowseAudio::curAudioStart()
{
    if (!eventShown())
        return;
    const EventEntry &row = entries_[static_cast<size_t>(selectedEntry_)];
    std::shared_ptr<CDC_Event_Wave_Class> obj;
    project_->util_GetEvent_OBJ(row.ChannelClassID, row.EventID, obj);
    if (!obj)
        return;
    const double stored = project_->util_GetEvent_TimePos(row.ChannelClassID, row.EventID);
    const int64_t shift = std::llround(project_->Player_LTimePos() - stored);
    const int64_t position = std::llround(stored + static_cast<double>(shift));
    const int64_t start = obj->StartMS + shift;
    QString error;
    if (start < 0)
        error = QStringLiteral("Error: Audio start < 0");
    else if (position < 0)
        error = QStringLiteral("Error: Position < 0");
    else if (obj->EndMS - start < 10)
        error = QStringLiteral("Error: Event length < ") + Util_FormatTimeMS(10, true);
    if (!error.isEmpty()) {
        MsgBox(error, MsgButtons::OkOnly, MsgIcon::Exclamation);
        return;
    }
    setBox(textPosition_, static_cast<int32_t>(position), true);
    setBox(textAudioStart_, static_cast<int32_t>(start), true);
    markEdited(FPosition);
    markEdited(FAudioStart);
    leaveBox(textAudioStart_);
}

void frmBrowseAudio::chooseFile()
{
    static const QList<corvanta::FileType> types = {
        {QStringLiteral("Audio files"), QStringLiteral("*.wav;*.mp3;*.wma")},
        {QStringLiteral("Wave files"), QStringLiteral("*.wav")},
        {QStringLiteral("MP3 files"), QStringLiteral("*.mp3")},
        {QStringLiteral("Windows media audio files"), QStringLiteral("*.wma")},
        {QStringLiteral("All files"), QStringLiteral("*.*")},
    };
    corvanta::Ui().mainWindow().SetEnabled(false);
    const QString path = corvanta::Ui().fileDialogs().openFile(QStringLiteral("Add audio file"), types);
    corvanta::Ui().mainWindow().SetEnabled(true);
    if (path.isEmpty())
        return;
    labelFile_->setText(path);
    labelFile_->adjustSize();
    markEdited(FFile);
}

void frmBrowseAudio::audioEndDefault()
{
    if (!eventShown())
        return;
    const int32_t length = Util_GetAudioFileLengthMS(labelFile_->text());
    if (length < 0) {
        MsgBox(QStringLiteral("Error loading file: ") + labelFile_->text());
        return;
    }
    setBox(textAudioEnd_, length, true);
    markEdited(FAudioEnd);
    leaveBox(textAudioEnd_);
}

bool frmBrowseAudio::ValidateEventProperties(double &NewPosition, double &NewChannelID, CDC_Event_Wave_Class &EventObj)
{
    const auto fail = [](const QString &what, const QLineEdit *box) {
        MsgBox(QStringLiteral("Invalid '%1' value: \r\n").arg(what) + box->text(), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    };
    if (comboEventChannel_->currentIndex() < 0) {
        MsgBox(QStringLiteral("Please select a channel"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    }
    NewChannelID = comboEventChannel_->currentData().toDouble();
    if (edited_[FGain])
        EventObj.GainFactor = Util_DBToGainFactor(gain_->value());
    int32_t ms = 0;
    if (edited_[FPosition]) {
        if (!readTime(textPosition_, ms))
            return fail(QStringLiteral("position"), textPosition_);
        NewPosition = ms;
    }
    if (edited_[FTitle]) {
        if (textTitle_->text().trimmed().isEmpty())
            MsgBox(QStringLiteral("Warning: Title is empty"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        EventObj.Title = textTitle_->text();
    }
    if (edited_[FAudioStart] || edited_[FAudioEnd] || edited_[FLength]) {
        int32_t start = 0, length = 0, end = 0;
        if (!readTime(textAudioStart_, start))
            return fail(QStringLiteral("Audio start"), textAudioStart_);
        if (!readTime(textLength_, length)) {
            if (!readTime(textAudioEnd_, end))
                return fail(QStringLiteral("Audio end"), textAudioEnd_);
            length = std::max(end - start, 10);
            setBox(textLength_, length, true);
        } else if (length < 10) {
            length = 10;
            setBox(textLength_, length, true);
        }
        if (static_cast<int64_t>(start) + length > INT32_MAX)
            return fail(QStringLiteral("Audio end"), textAudioEnd_);
        setBox(textAudioEnd_, start + length, true);
        EventObj.StartMS = start;
        EventObj.EndMS = start + length;
    }
    const int32_t length = EventObj.EndMS - EventObj.StartMS;
    if (edited_[FFadeIn] || edited_[FLength]) {
        int32_t fadeIn = 0;
        if (!readTime(textFadeIn_, fadeIn) && edited_[FFadeIn]) {
            MsgBox(QStringLiteral("Invalid 'Fade In' value:\r\n") + textFadeIn_->text() + QStringLiteral("Fade in effect will be disabled"),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            fadeIn = 0;
        }
        fadeIn = std::min(fadeIn, length);
        setBox(textFadeIn_, std::max(fadeIn, 0), true);
        EventObj.fadeIn_EndMS = fadeIn > 0 ? fadeIn : NoneValue;
    }
    if (edited_[FFadeOut] || edited_[FFadeIn] || edited_[FLength]) {
        int32_t fadeOut = 0;
        if (!readTime(textFadeOut_, fadeOut) && edited_[FFadeOut]) {
            MsgBox(QStringLiteral("Invalid 'Fade Out' value:\r\n") + textFadeOut_->text() + QStringLiteral("Fade out effect will be disabled"),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            fadeOut = 0;
        }
        if (fadeOut > 0) {
            if (EventObj.fadeIn_EndMS > 0 && fadeOut < EventObj.fadeIn_EndMS)
                fadeOut = EventObj.fadeIn_EndMS + 10;
            if (fadeOut > length)
                fadeOut = 0;
        }
        setBox(textFadeOut_, std::max(fadeOut, 0), true);
        EventObj.fadeOut_StartMS = fadeOut > 0 ? fadeOut : NoneValue;
    }
    return true;
}

void frmBrowseAudio::ApplyEventProperties()
{
    if (!eventShown() || std::none_of(std::begin(edited_), std::end(edited_), [](bool e) { return e; }))
        return;
    EventEntry row = entries_[static_cast<size_t>(selectedEntry_)];
    const auto channel = project_->Chn_GetChannelClassObj_by_ID(row.ChannelClassID);
    std::shared_ptr<CDC_Event_Wave_Class> old;
    if (channel)
        channel->CDC->GetEventOBJ(row.EventID, old);
    if (!old)
        return;
    // The edited copy starts as the stored event: only the boxes the user changed replace its values.
    auto edited = std::make_shared<CDC_Event_Wave_Class>(*old);
    double newPosition = row.TimePos;
    double newChannelID = row.ChannelClassID;
    const bool propertiesPropagate = propertiesReady_;
    propertiesReady_ = false;
    const bool valid = ValidateEventProperties(newPosition, newChannelID, *edited);
    propertiesReady_ = propertiesPropagate;
    if (!valid)
        return;
    if (!project_->util_EventExists(row.ChannelClassID, row.EventID))
        return;
    if (edited_[FFile]) {
        // A file inside the project's audio folder is stored by its name alone.
        const QString path = labelFile_->text();
        const bool inAudioFolder = QDir::cleanPath(Util_GetFolderPath(path)).compare(QDir::cleanPath(project_->GetAudioPath()),
                                                                                    Qt::CaseInsensitive) == 0;
        edited->FilePath = inAudioFolder ? Util_GetFileName(path) : path;
    }
    const auto undo = project_->Undo();
    const int32_t sender = static_cast<int32_t>(classID_);
    if (newChannelID != row.ChannelClassID) {
        if (!project_->util_ChannelExists(newChannelID))
            return;
        undo->AddUndo(QStringLiteral("edit event"), 4, -1, -1);
        MsgParametersClass p;
        p.EventID = row.EventID;
        p.ChangeChannel_SourceChannelID = row.ChannelClassID;
        p.ChangeChannel_DestChannelID = newChannelID;
        project_->MsgSender()->SendMsg(sender, Msg_EventEdit_MoveVertical, p);
        row.EventID = p.ChangeChannel_DestChannel_EventID;
        row.ChannelClassID = newChannelID;
        if (eventShown())
            entries_[static_cast<size_t>(selectedEntry_)] = row;
    } else {
        if (!(undo->CurUndo_SpecialID() == EditSpecialID && lastUndoChannelID_ == row.ChannelClassID &&
              lastUndoEventID_ == row.EventID)) {
            lastUndoChannelID_ = row.ChannelClassID;
            lastUndoEventID_ = row.EventID;
            undo->AddUndo(QStringLiteral("edit event"), 0, row.ChannelClassID, EditSpecialID);
        }
    }
    const int32_t move = static_cast<int32_t>(std::lround(newPosition - row.TimePos));
    if (move != 0) {
        MsgParametersClass p;
        p.wChannelClassID = row.ChannelClassID;
        p.EventID = row.EventID;
        p.Move_AddMS = move;
        project_->MsgSender()->SendMsg(sender, Msg_EventEdit_MoveHorizontal, p);
    }
    MsgParametersClass p;
    p.wChannelClassID = row.ChannelClassID;
    p.EventID = row.EventID;
    p.waveEventOBJ = edited;
    std::fill(std::begin(edited_), std::end(edited_), false);
    project_->MsgSender()->SendMsg(sender, Msg_EventEdit_SetEventObj, p);
}

// ---- Preview and commands ---------------------------------------------------------------------------

void frmBrowseAudio::freePreview()
{
    if (previewStream_ != 0) {
        aul_stream_free(previewStream_);
        previewStream_ = 0;
    }
}

void frmBrowseAudio::PlayEvent()
{
    if (!eventShown()) {
        MsgBox(SelectEventText);
        return;
    }
    project_->util_StopIfPlayingOrRecording();
    Stop();
    ApplyEventProperties();
    previewStream_ = Util_OpenAudioStream(labelFile_->text(), AUL_STREAM_DECODE);
    if (previewStream_ == 0)
        return;
    int32_t start = 0, end = 0;
    if (!readTime(textAudioStart_, start))
        start = 0;
    if (!readTime(textAudioEnd_, end)) {
        const uint64_t bytes = aul_channel_get_length(previewStream_, AUL_POS_BYTE);
        end = bytes == UINT64_MAX ? 0 : static_cast<int32_t>(std::lround(aul_channel_bytes_to_seconds(previewStream_, bytes) * 1000));
    }
    if (end - start < MinPreviewMS) {
        MsgBox(QStringLiteral("Event too small. Change the length to fix the problem"));
        return;
    }
    aul_channel_set_position(previewStream_, aul_channel_seconds_to_bytes(previewStream_, start / 1000.0), AUL_POS_BYTE);
    aul_mixer_add_ex(project_->MasterVolume()->BassMixStreamHandle(), previewStream_, 0, 0,
                     aul_channel_seconds_to_bytes(previewStream_, (end - start) / 1000.0));
}

void frmBrowseAudio::Stop()
{
    freePreview();
    project_->util_StopIfPlayingOrRecording();
}

void frmBrowseAudio::PlayFromEvent()
{
    if (!eventShown()) {
        MsgBox(SelectEventText);
        return;
    }
    project_->util_StopIfPlayingOrRecording();
    int32_t position = 0;
    if (!readTime(textPosition_, position)) {
        MsgBox(QStringLiteral("Invalid 'position' value: \r\n") + textPosition_->text());
        return;
    }
    ApplyEventProperties();
    const int32_t sender = static_cast<int32_t>(classID_);
    MsgParametersClass seek;
    seek.Player_Seek_TimePosMS = position;
    seek.Player_Seek_AddTimeMS = NoneValue;
    project_->MsgSender()->SendMsg(sender, Msg_Player_Seek, seek);
    MsgParametersClass play;
    project_->MsgSender()->SendMsg(sender, Msg_Player_Play, play);
}

void frmBrowseAudio::Copy()
{
    if (!eventShown()) {
        MsgBox(SelectEventText);
        return;
    }
    ApplyEventProperties();
    if (!eventShown())
        return;
    const EventEntry row = entries_[static_cast<size_t>(selectedEntry_)];
    auto clipboard = std::make_shared<Clipboard_Class>();
    project_->SetClipboard(clipboard);
    clipboard->ClipboardMode = 6;
    clipboard->AddEvent_To_Clipboard(row.ChannelClassID, row.EventID, -1);
    MsgParametersClass p;
    project_->MsgSender()->SendMsg(static_cast<int32_t>(classID_), Msg_ClipboardChanged, p);
}

void frmBrowseAudio::Paste()
{
    const auto clipboard = project_->Clipboard();
    if (!clipboard || (clipboard->ClipboardMode & Clipboard_Class::PasteBit) == 0)
        return;
    ApplyEventProperties();
    if (project_->Chn_GetChannelClass_TotalN() == 0) {
        MsgBox(QStringLiteral("Please add a channel to paste the events"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return;
    }
    if (clipboard->GetTotalDataI() > 0)
        MsgBox(QStringLiteral("More than one event are on the clipboard.\r\nOnly the first event will be pasted"),
               MsgButtons::OkOnly, MsgIcon::Exclamation);
    double channelID = 0, timePos = 0;
    int32_t editorChannel = 0, type = 0;
    QString document;
    if (!clipboard->GetEventData(0, channelID, editorChannel, type, timePos, document))
        return;
    double destination = browseChannelID_;
    if (!(destination >= 0))
        destination = project_->util_ChannelExists(channelID) ? channelID : project_->util_GetFirstChannelID();
    MsgParametersClass p;
    if (type == 0) {
        p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
        p.waveEventOBJ->LoadXMLData(document, false);
    }
    ignoreListClick_ = true;
    p.EventType = type;
    p.Timepos = project_->Player_LTimePos();
    p.wChannelClassID = destination;
    p.AddEvent_EvEd_SelectEvent = false;
    project_->MsgSender()->SendMsg(static_cast<int32_t>(classID_), Msg_AddEvent, p);
    ClearEventProperties();
    SetBrowseChannel(destination);
    const int index = comboBrowseChannel_->findData(static_cast<double>(static_cast<int32_t>(destination)));
    comboBrowseChannel_->setCurrentIndex(index);
    comboBrowseChannel_->setEditText(project_->util_GetChannelTitle(destination));
    ignoreListClick_ = false;
    const int32_t row = FindEventEntry(destination, p.EventID);
    if (row >= 0) {
        listEvents_->setCurrentRow(-1);
        listEvents_->setCurrentRow(row);
    }
}

void frmBrowseAudio::Delete()
{
    if (!eventShown()) {
        MsgBox(QStringLiteral("Please select a file from the list"));
        return;
    }
    const EventEntry row = entries_[static_cast<size_t>(selectedEntry_)];
    project_->Undo()->AddUndo(QStringLiteral("delete event"), 0, row.ChannelClassID, EditSpecialID);
    MsgParametersClass p;
    p.wChannelClassID = row.ChannelClassID;
    p.EventID = row.EventID;
    project_->MsgSender()->SendMsg(static_cast<int32_t>(classID_), Msg_DeleteEvent, p);
}

void frmBrowseAudio::ShowHelp()
{
    Util_ShowHelp(QStringLiteral("html/audio browser.html"), 0);
}

// ---- Keys -------------------------------------------------------------------------------------------

void frmBrowseAudio::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool frmBrowseAudio::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1) {
            ShowHelp();
            return true;
        }
        if (watched == listEvents_ && !key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_Space: PlayEvent(); return true;
            case Qt::Key_P: PlayFromEvent(); return true;
            case Qt::Key_Escape: Stop(); return true;
            case Qt::Key_Delete: Delete(); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (textPosition_->isEnabled())
                    textPosition_->setFocus();
                return true;
            default: break;
            }
        }
    }
    if (event->type() == QEvent::KeyPress && watched != listEvents_) {
        // The time boxes: a blank previews, Esc stops, P plays from the event; none reaches the box.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text == QStringLiteral(" ")) {
            PlayEvent();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Stop();
            return true;
        }
        if (text == QStringLiteral("p") || text == QStringLiteral("P")) {
            PlayFromEvent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::shared_ptr<corvanta::AudioBrowserSeam> CreateAudioBrowserWindow(std::function<void()> closed, QWidget *owner)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return nullptr;
    auto *window = new frmBrowseAudio(project, std::move(closed));
    // The window deletes itself when it closes; the project's reference only reaches it while it is open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    SetOwnerWindow(window, owner);
    return std::shared_ptr<frmBrowseAudio>(window, [](frmBrowseAudio *) {});
}
