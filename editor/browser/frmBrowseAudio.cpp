// The audio browser window itself: its controls placed as designed, its registration on the project's
// bus, showing, closing (with the pending edits applied when the user closes it) and its keys.
#include "browser/frmBrowseAudio.h"

#include "CDPI_Class.h"
#include "FixedFrame.h"
#include "OwnedWindow.h"
#include "StdFont.h"
#include "Twips.h"

#include "bus/ClassIDCounter.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilHelp.h"
#include "util/UtilTime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

const QString frmBrowseAudio::SelectEventText = QStringLiteral("Please select an event from the list");

frmBrowseAudio::frmBrowseAudio(std::shared_ptr<ProjectFile_Class> project, std::function<void()> closed)
    : project_(project.get()), closed_(std::move(closed)), lifetime_(std::make_shared<int>(0)),
      browseChannelID_(None), selectedEntry_(NoneValue)
{
    setWindowTitle(QStringLiteral("Audio Browser"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(TwipsSize(6390, 6825));
    setFixedFrame(this);
    // "MS Sans Serif" 8.25 as the form's font, through its metric stand-in, at the DPI the places use.
    setFont(qtFontForStdFont(StdFont(), CDPI_Class::instance().GetDpiY()));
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

// Places are as designed, in twips; a label sizes itself to its text, so only its corner is given.
void frmBrowseAudio::buildWindow()
{
    auto label = [this](const QString &text, int left, int top) {
        auto *l = new QLabel(text, this);
        l->move(TwipsRect(left, top, 0, 0).topLeft());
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
    comboBrowseChannel_->setGeometry(TwipsRect(780, 60, 2655, 315));
    comboBrowseChannel_->setToolTip(QStringLiteral("Channel list"));
    connect(comboBrowseChannel_, &QComboBox::activated, this, &frmBrowseAudio::ChooseFilter);
    label(QStringLiteral("Current Position:"), 3540, 120);
    labelCurPos_ = new QLabel(this);
    labelCurPos_->setGeometry(TwipsRect(4860, 120, 1455, 195));
    auto *help = button(QStringLiteral("?"), QStringLiteral("Help"), TwipsRect(6000, 0, 375, 375), &frmBrowseAudio::ShowHelp);
    help->setFocusPolicy(Qt::NoFocus);

    listEvents_ = new QListWidget(this);
    listEvents_->setGeometry(TwipsRect(0, 420, 5115, 3960));
    listEvents_->setToolTip(QStringLiteral("Event List"));
    listEvents_->installEventFilter(this);
    connect(listEvents_, &QListWidget::currentRowChanged, this, &frmBrowseAudio::ChooseRow);
    // A click on the highlighted row that is not shown (after a filter change) shows it too.
    connect(listEvents_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { ChooseRow(listEvents_->row(item)); });

    button(QStringLiteral("Play event"), QString(), TwipsRect(5160, 420, 1215, 435), &frmBrowseAudio::PlayEvent);
    button(QStringLiteral("Play from event"), QString(), TwipsRect(5160, 900, 1215, 435), &frmBrowseAudio::PlayFromEvent);
    button(QStringLiteral("Stop"), QString(), TwipsRect(5160, 1380, 1215, 435), &frmBrowseAudio::Stop);
    button(QStringLiteral("Copy"), QStringLiteral("Copy selected event"), TwipsRect(5160, 2340, 1215, 435), &frmBrowseAudio::Copy);
    button(QStringLiteral("Paste"), QStringLiteral("Paste selected event"), TwipsRect(5160, 2820, 1215, 435), &frmBrowseAudio::Paste);
    button(QStringLiteral("Delete"), QStringLiteral("Delete selected event"), TwipsRect(5160, 3660, 1215, 435), &frmBrowseAudio::Delete);

    QLabel *props = label(QStringLiteral("Properties:"), 0, 4440);
    QFont underlined = props->font();
    underlined.setUnderline(true);
    props->setFont(underlined);
    props->adjustSize();
    label(QStringLiteral("File: "), 120, 4740);
    auto *file = new QPushButton(QStringLiteral("..."), this);
    file->setGeometry(TwipsRect(540, 4680, 315, 315));
    file->setToolTip(QStringLiteral("Change file"));
    connect(file, &QPushButton::clicked, this, &frmBrowseAudio::chooseFile);
    // Empty until an event is shown: a sample path here reads as a file the user has chosen.
    labelFile_ = label(QString(), 1020, 4740);
    labelFile_->setToolTip(QStringLiteral("Audio file path"));

    label(QStringLiteral("Position:"), 120, 5040);
    textPosition_ = timeBox(FPosition, QStringLiteral("Position"), TwipsRect(1020, 4980, 1095, 315));
    curButton(QStringLiteral("Current (Position)"), TwipsRect(2160, 4980, 375, 315), [this] {
        setBox(textPosition_, project_->Player_LTimePos(), true);
        markEdited(FPosition);
    });
    label(QStringLiteral("Title:"), 2640, 5040);
    textTitle_ = new QLineEdit(this);
    textTitle_->setGeometry(TwipsRect(3540, 4980, 2820, 315));
    textTitle_->setToolTip(QStringLiteral("Title"));
    connect(textTitle_, &QLineEdit::textEdited, this, [this] { markEdited(FTitle); });
    tagged_.push_back(textTitle_);
    label(QStringLiteral("Length:"), 120, 5400);
    textLength_ = timeBox(FLength, QStringLiteral("Length"), TwipsRect(1020, 5340, 1095, 315));
    curButton(QStringLiteral("Current (Length)"), TwipsRect(2160, 5340, 375, 315), [this] { curFromPosition(textLength_, FLength, true); });
    label(QStringLiteral("Channel:"), 2640, 5400);
    comboEventChannel_ = new QComboBox(this);
    comboEventChannel_->setGeometry(TwipsRect(3540, 5340, 2835, 315));
    comboEventChannel_->setToolTip(QStringLiteral("Event's Channel"));
    connect(comboEventChannel_, &QComboBox::activated, this, [this] { markEdited(FChannel); });
    tagged_.push_back(comboEventChannel_);
    label(QStringLiteral("Gain:"), 120, 5790);
    gain_ = new QScrollBar(Qt::Horizontal, this);
    gain_->setGeometry(TwipsRect(1020, 5760, 1095, 255));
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
    textFadeIn_ = timeBox(FFadeIn, QStringLiteral("Fade In Time"), TwipsRect(1020, 6120, 1095, 315));
    curButton(QStringLiteral("Current (Fade in)"), TwipsRect(2160, 6120, 375, 315), [this] { curFromPosition(textFadeIn_, FFadeIn, true); });
    label(QStringLiteral("Fade Out:"), 2640, 6180);
    textFadeOut_ = timeBox(FFadeOut, QStringLiteral("Fade out time"), TwipsRect(3540, 6120, 1095, 315));
    curButton(QStringLiteral("Current (Fade out)"), TwipsRect(4680, 6120, 375, 315), [this] { curFromPosition(textFadeOut_, FFadeOut, true); });
    label(QStringLiteral("Audio Start:"), 120, 6540);
    textAudioStart_ = timeBox(FAudioStart, QStringLiteral("Audio start time"), TwipsRect(1020, 6480, 1095, 315));
    label(QStringLiteral("Audio End:"), 2640, 6540);
    curButton(QStringLiteral("Current (Audio start)"), TwipsRect(2160, 6480, 375, 315), [this] { curAudioStart(); });
    textAudioEnd_ = timeBox(FAudioEnd, QStringLiteral("Audio end time"), TwipsRect(3540, 6480, 1095, 315));
    QPushButton *byDefault = curButton(QStringLiteral("default (length)"), TwipsRect(4680, 6480, 675, 315), [this] { audioEndDefault(); });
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

void frmBrowseAudio::ShowHelp()
{
    Util_ShowHelp(QStringLiteral("html/audio browser.html"), 0);
}

// ---- Keys -------------------------------------------------------------------------------------------

void frmBrowseAudio::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window as its close box does (pending edits are applied), wherever it does not
    // stop the preview: the list and the time boxes take it before it gets here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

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
    // On the list Esc stops, on its release: its press goes no further, so it does not close the window.
    if (event->type() == QEvent::KeyPress && watched == listEvents_ && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return true;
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
