/*
 * Builds the player window at fixed coordinates and connects its buttons to a script runner that
 * works on the app's script and clock. button_UpdateVideo_Click creates the runner, connects its
 * signals, loads it and puts it at the start; until then play, seeking and Next do nothing. From
 * there the buttons call the runner, and its signals fill the text panel, flash the yellow bars
 * and show or hide the Next button and the pause box. One timer keeps the time display current and
 * another ends the flash. Opening a script goes through the editor object even when the editor is
 * hidden.
 */
#include "windows/frmEdit_Plivet.h"

#include <algorithm>

#include "model/TimeText.h"
#include "player/PlayerClass.h"
#include "windows/frmEdit.h"
#include "windows/PlivetApp.h"
#include "windows/PlivetDialogs.h"
#include "windows/PlivetPictures.h"
#include "windows/PlivetPrompts.h"

#include "model/ScriptPaths.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace plivet {

namespace {

QFont namedFont(const QString &family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A plain child widget does not paint its own background, so the palette colour shows only with
// autoFillBackground on.
QWidget *colouredBox(QWidget *parent, QColor colour)
{
    auto *box = new QWidget(parent);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    return box;
}

QToolButton *pictureButton(QWidget *parent, Picture picture, QRect geometry, const QString &tip = {})
{
    auto *button = new QToolButton(parent);
    button->setIcon(pictureIcon(picture));
    button->setIconSize(QSize(18, 18));
    button->setGeometry(geometry);
    button->setAutoRaise(true);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    return button;
}

} // namespace

// The child widgets belong to this window through their parent, so the raw pointers need no
// delete. The coordinates are the starting layout; resizeEvent later moves the video area, the
// text panel and what goes with them, while the top row stays put.
frmEdit_Plivet::frmEdit_Plivet(PlivetApp &app) : app_(app)
{
    setWindowTitle(QStringLiteral("Plivet"));
    resize(586, 583);

    open_ = pictureButton(this, Picture::Open, {0, 0, 29, 25}, QStringLiteral("Open"));
    play_ = pictureButton(this, Picture::Play, {84, 0, 25, 25}, QStringLiteral("Play"));
    rewind_ = pictureButton(this, Picture::Rewind, {120, 0, 25, 25});
    back_ = pictureButton(this, Picture::Back, {148, 0, 25, 25});
    forward_ = pictureButton(this, Picture::Forward, {176, 0, 25, 25});

    lcdPanel_ = colouredBox(this, QColor(224, 224, 224));
    lcdPanel_->setGeometry(210, 0, 153, 25);
    lcd_ = new QLabel(QStringLiteral("00:00"), lcdPanel_);
    lcd_->setGeometry(4, 4, 145, 17);
    lcd_->setAlignment(Qt::AlignCenter);
    lcd_->setFont(namedFont(QStringLiteral("Arial"), 11.25, true));

    auto *volumeLabel = new QLabel(QStringLiteral("Volume:"), this);
    volumeLabel->setFont(namedFont(QStringLiteral("Palatino Linotype"), 9.75, true));
    volumeLabel->move(376, 4);
    volumeLabel->adjustSize();
    volume_ = new QScrollBar(Qt::Horizontal, this);
    volume_->setGeometry(432, 4, 65, 18);
    volume_->setRange(-10000, 0);
    volume_->setSingleStep(100);
    volume_->setPageStep(1000);
    // Set before valueChanged is connected below, so building the window does not call SetVolume.
    volume_->setValue(0);

    updateVideo_ = new QPushButton(QStringLiteral("Update video"), this);
    updateVideo_->setGeometry(508, 0, 77, 25);
    QFont buttonFont = updateVideo_->font();
    buttonFont.setPointSizeF(8);
    updateVideo_->setFont(buttonFont);
    // Stays hidden until setUpdateVideoVisible shows it.
    updateVideo_->hide();

    videoOwner_ = colouredBox(this, Qt::black);
    videoOwner_->setGeometry(0, 28, 413, 345);

    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setGeometry(0, 376, 377, 65);
    text_->setFont(namedFont(QStringLiteral("Arial Black"), 11.25, false));
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; border: none; }"));

    next_ = new QPushButton(QStringLiteral("Next"), this);
    next_->setGeometry(380, 380, 49, 61);
    next_->setFont(namedFont(QStringLiteral("Palatino Linotype"), 11.25, true));
    next_->hide();

    // Two thin bars, one down the left edge of the text panel and one along its top; resizeEvent
    // keeps them in line with the panel.
    flash_[0] = colouredBox(this, QColor(255, 255, 0));
    flash_[0]->setGeometry(0, 360, 5, 65);
    flash_[1] = colouredBox(this, QColor(255, 255, 0));
    flash_[1]->setGeometry(0, 376, 413, 5);
    for (QWidget *bar : flash_)
        bar->hide();

    autoPaused_ = colouredBox(this, QColor(192, 192, 192));
    const QFont boxFont = namedFont(QStringLiteral("Trebuchet MS"), 9.75, true);
    // The stand-in for the designed font may be wider: the box grows about its designed middle so that
    // neither line is cut, and both lines stay centred.
    const QFontMetrics boxMetrics(boxFont);
    const QString lines[2] = {QStringLiteral("Auto Paused"), QStringLiteral("Click next to resume")};
    int boxWidth = 157;
    for (const QString &line : lines)
        boxWidth = std::max(boxWidth, boxMetrics.horizontalAdvance(line) + 16);
    const int boxHeight = std::max(41, 2 * boxMetrics.height() + 8);
    autoPaused_->setGeometry(132 + 157 / 2 - boxWidth / 2, 160, boxWidth, boxHeight);
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(lines[i], autoPaused_);
        label->setFont(boxFont);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The second line starts half the inner height lower: a box 41 high puts the lines at 4
        // and 20. The height chosen above leaves room for both without overlap.
        label->setGeometry(0, 4 + i * (boxHeight - 8) / 2, boxWidth, boxMetrics.height());
    }
    autoPaused_->hide();

    text_->setPlainText(QStringLiteral("Orrindale Plivet 1.0\nPlays and edits video demonstrations."));

    connect(open_, &QToolButton::clicked, this, &frmEdit_Plivet::button_Open_Click);
    connect(play_, &QToolButton::clicked, this, &frmEdit_Plivet::button_Play_Click);
    connect(rewind_, &QToolButton::clicked, this, &frmEdit_Plivet::button_Rewind_Click);
    connect(back_, &QToolButton::clicked, this, &frmEdit_Plivet::button_Back_Click);
    connect(forward_, &QToolButton::clicked, this, &frmEdit_Plivet::button_Forward_Click);
    connect(next_, &QPushButton::clicked, this, &frmEdit_Plivet::button_Next_Click);
    connect(updateVideo_, &QPushButton::clicked, this, &frmEdit_Plivet::button_UpdateVideo_Click);
    connect(volume_, &QScrollBar::valueChanged, this, [this](int value) { app_.video().SetVolume(value); });

    // The time display is refreshed whether or not anything plays, and also without a runner. The
    // flash timer below is started only by flash.
    timer3_.setInterval(10);
    connect(&timer3_, &QTimer::timeout, this, &frmEdit_Plivet::timer3Tick);
    timer3_.start();
    textBackTimer_.setInterval(300);
    connect(&textBackTimer_, &QTimer::timeout, this, &frmEdit_Plivet::textBackTimerTick);
}

// Goes through dropRunner so that a playing runner is stopped, not merely destroyed, while the
// window's members still exist.
frmEdit_Plivet::~frmEdit_Plivet()
{
    dropRunner();
}

void frmEdit_Plivet::setPlayIcon(bool pause)
{
    showsPause_ = pause;
    play_->setIcon(pictureIcon(pause ? Picture::Pause : Picture::Play));
}

// The bars overlap the text panel, so they are raised above it. Starting a running timer begins
// its 300 ms again, so a text that arrives during a flash prolongs it.
void frmEdit_Plivet::flash()
{
    for (QWidget *bar : flash_) {
        bar->show();
        bar->raise();
    }
    textBackTimer_.start();
}

void frmEdit_Plivet::startEditorTimers(bool start)
{
    app_.editor().setPlayingTimers(start);
}

void frmEdit_Plivet::setUpdateVideoVisible(bool visible)
{
    updateVideo_->setVisible(visible);
}

// The signals are cut first, so the final step cannot change the texts or buttons of this window.
// Calling it without a runner is harmless, and afterwards runner_ is null until
// button_UpdateVideo_Click makes a new one.
void frmEdit_Plivet::dropRunner()
{
    if (!runner_)
        return;
    // Its steps end here and now; the runner leaves the clock paused when it ends.
    runner_->disconnect(this);
    if (runner_->IsPlaying()) {
        runner_->Stop();
        runner_->step();
    }
    runner_.reset();
}

// The old runner goes first, since both would drive the same clock. The signals are connected
// before LoadData and JumpToPos, so whatever these emit already reaches the window.
void frmEdit_Plivet::button_UpdateVideo_Click()
{
    dropRunner();
    runner_ = std::make_unique<PlayerClass>(app_.script(), app_.clock());
    connect(runner_.get(), &PlayerClass::showText, this, [this](const QString &text) {
        text_->setPlainText(text);
        flash();
    });
    connect(runner_.get(), &PlayerClass::clearText, this, [this] {
        text_->clear();
        next_->hide();
    });
    // A page waits for the user, so the Next button and the pause box appear with it. The box is
    // raised because it lies over the video area.
    connect(runner_.get(), &PlayerClass::showPage, this, [this](const QString &page, int) {
        text_->setPlainText(page);
        flash();
        next_->show();
        autoPaused_->show();
        autoPaused_->raise();
    });
    // The text of the last page stays in the panel; only the controls for waiting go away.
    connect(runner_.get(), &PlayerClass::pagesDone, this, [this] {
        next_->hide();
        autoPaused_->hide();
        startEditorTimers(true);
    });
    // A report does not end the loading: the runner is kept and placed at the start all the same.
    const QString report = runner_->LoadData();
    if (!report.isEmpty())
        app_.prompts().message(this, report, PlivetPrompts::Icon::Exclamation);
    runner_->JumpToPos(0);
}

// The clock, not the icon, decides between play and pause. Within the last half second play starts
// over: with a length of 60, position 59.6 goes back to 0, while 59.5 does not.
void frmEdit_Plivet::button_Play_Click()
{
    if (!runner_)
        return;
    VideoPosWrapperClass &clock = app_.clock();
    if (clock.GetCurTimePos() > clock.GetVideoLength() - 0.5)
        runner_->JumpToPos(0);
    if (clock.IsPaused()) {
        setPlayIcon(true);
        autoPaused_->hide();
        startEditorTimers(true);
        runner_->Play();
    } else {
        setPlayIcon(false);
        runner_->Stop();
        startEditorTimers(false);
    }
}

// A visible editor takes over the command, because its own Open first asks about unsaved changes.
// Otherwise the script is loaded through the hidden editor, gets a new runner and starts at once.
void frmEdit_Plivet::button_Open_Click()
{
    frmEdit &editor = app_.editor();
    if (editor.isVisible()) {
        editor.Command14_Click(1);
        return;
    }
    const QString path = showOpenDialog(this, app_.prompts(), QStringLiteral("Video Demonstration file"), ScriptExtension);
    if (path.isEmpty() || !editor.loadScript(path, false))
        return;
    setWindowTitle("Plivet [" + Module1_Path_RemoveExtension(path) + "]");
    button_UpdateVideo_Click();
    button_Play_Click();
}

void frmEdit_Plivet::button_Rewind_Click()
{
    if (runner_)
        runner_->JumpToPos(0);
}

// The target is passed on without limits: Back at 3 seconds asks JumpToPos for -2.
void frmEdit_Plivet::button_Back_Click()
{
    if (runner_)
        runner_->JumpToPos(app_.clock().GetCurTimePos() - 5);
}

void frmEdit_Plivet::button_Forward_Click()
{
    if (runner_)
        runner_->JumpToPos(app_.clock().GetCurTimePos() + 5);
}

void frmEdit_Plivet::button_Next_Click()
{
    if (runner_)
        runner_->Next();
}

void frmEdit_Plivet::timer3Tick()
{
    VideoPosWrapperClass &clock = app_.clock();
    lcd_->setText(Module1_Time_Format(clock.GetCurTimePos(), false) + "/"
                   + Module1_Time_Format(clock.GetVideoLength(), false));
}

void frmEdit_Plivet::textBackTimerTick()
{
    for (QWidget *bar : flash_)
        bar->hide();
    // The timer repeats by default; stopping it here makes each flash end once.
    textBackTimer_.stop();
}

// The top row keeps its place and the text panel its height, so the video area takes the remaining
// space. At 586 by 583 with a text height of 65, textTop is 518, the video area is 586 by 490, the
// text is 533 wide and Next starts at 537.
void frmEdit_Plivet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    // Below these sizes the last layout stays, which keeps the computed widths and heights from
    // turning negative.
    if (h <= 300 || w <= 100)
        return;
    const int textTop = h - text_->height();
    videoOwner_->setGeometry(0, 28, w, textTop - 28);
    text_->setGeometry(0, textTop, videoOwner_->width() - (next_->width() + 4), text_->height());
    next_->setGeometry(w - next_->width(), textTop, next_->width(), text_->height());
    flash_[0]->setGeometry(flash_[0]->x(), textTop, flash_[0]->width(), text_->height());
    flash_[1]->setGeometry(flash_[1]->x(), textTop, text_->width(), flash_[1]->height());
    autoPaused_->move(videoOwner_->width() / 2 - autoPaused_->width() / 2,
                       videoOwner_->height() / 2 - autoPaused_->height() / 2);
    // Comes last, because the video is fitted to the area's new size.
    app_.video().FitVideo(videoOwner_);
}

void frmEdit_Plivet::closeEvent(QCloseEvent *event)
{
    app_.closeWindow(event, this);
}

} // namespace plivet
