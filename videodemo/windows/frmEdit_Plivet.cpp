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

frmEdit_Plivet::frmEdit_Plivet(PlivetApp &app) : m_app(app)
{
    setWindowTitle(QStringLiteral("Plivet"));
    resize(586, 583);

    m_open = pictureButton(this, Picture::Open, {0, 0, 29, 25}, QStringLiteral("Open"));
    m_play = pictureButton(this, Picture::Play, {84, 0, 25, 25}, QStringLiteral("Play"));
    m_rewind = pictureButton(this, Picture::Rewind, {120, 0, 25, 25});
    m_back = pictureButton(this, Picture::Back, {148, 0, 25, 25});
    m_forward = pictureButton(this, Picture::Forward, {176, 0, 25, 25});

    m_lcdPanel = colouredBox(this, QColor(224, 224, 224));
    m_lcdPanel->setGeometry(210, 0, 153, 25);
    m_lcd = new QLabel(QStringLiteral("00:00"), m_lcdPanel);
    m_lcd->setGeometry(4, 4, 145, 17);
    m_lcd->setAlignment(Qt::AlignCenter);
    m_lcd->setFont(namedFont(QStringLiteral("Arial"), 11.25, true));

    auto *volumeLabel = new QLabel(QStringLiteral("Volume:"), this);
    volumeLabel->setFont(namedFont(QStringLiteral("Palatino Linotype"), 9.75, true));
    volumeLabel->move(376, 4);
    volumeLabel->adjustSize();
    m_volume = new QScrollBar(Qt::Horizontal, this);
    m_volume->setGeometry(432, 4, 65, 18);
    m_volume->setRange(-10000, 0);
    m_volume->setSingleStep(100);
    m_volume->setPageStep(1000);
    m_volume->setValue(0);

    m_updateVideo = new QPushButton(QStringLiteral("Update video"), this);
    m_updateVideo->setGeometry(508, 0, 77, 25);
    QFont buttonFont = m_updateVideo->font();
    buttonFont.setPointSizeF(8);
    m_updateVideo->setFont(buttonFont);
    m_updateVideo->hide();

    m_videoOwner = colouredBox(this, Qt::black);
    m_videoOwner->setGeometry(0, 28, 413, 345);

    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setGeometry(0, 376, 377, 65);
    m_text->setFont(namedFont(QStringLiteral("Arial Black"), 11.25, false));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; border: none; }"));

    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setGeometry(380, 380, 49, 61);
    m_next->setFont(namedFont(QStringLiteral("Palatino Linotype"), 11.25, true));
    m_next->hide();

    m_flash[0] = colouredBox(this, QColor(255, 255, 0));
    m_flash[0]->setGeometry(0, 360, 5, 65);
    m_flash[1] = colouredBox(this, QColor(255, 255, 0));
    m_flash[1]->setGeometry(0, 376, 413, 5);
    for (QWidget *bar : m_flash)
        bar->hide();

    m_autoPaused = colouredBox(this, QColor(192, 192, 192));
    const QFont boxFont = namedFont(QStringLiteral("Trebuchet MS"), 9.75, true);
    // The stand-in for the designed font may be wider: the box grows about its designed middle so that
    // neither line is cut, and both lines stay centred.
    const QFontMetrics boxMetrics(boxFont);
    const QString lines[2] = {QStringLiteral("Auto Paused"), QStringLiteral("Click next to resume")};
    int boxWidth = 157;
    for (const QString &line : lines)
        boxWidth = std::max(boxWidth, boxMetrics.horizontalAdvance(line) + 16);
    const int boxHeight = std::max(41, 2 * boxMetrics.height() + 8);
    m_autoPaused->setGeometry(132 + 157 / 2 - boxWidth / 2, 160, boxWidth, boxHeight);
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(lines[i], m_autoPaused);
        label->setFont(boxFont);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setGeometry(0, 4 + i * (boxHeight - 8) / 2, boxWidth, boxMetrics.height());
    }
    m_autoPaused->hide();

    m_text->setPlainText(QStringLiteral("Orrindale Plivet 1.0\nPlays and edits video demonstrations."));

    connect(m_open, &QToolButton::clicked, this, &frmEdit_Plivet::button_Open_Click);
    connect(m_play, &QToolButton::clicked, this, &frmEdit_Plivet::button_Play_Click);
    connect(m_rewind, &QToolButton::clicked, this, &frmEdit_Plivet::button_Rewind_Click);
    connect(m_back, &QToolButton::clicked, this, &frmEdit_Plivet::button_Back_Click);
    connect(m_forward, &QToolButton::clicked, this, &frmEdit_Plivet::button_Forward_Click);
    connect(m_next, &QPushButton::clicked, this, &frmEdit_Plivet::button_Next_Click);
    connect(m_updateVideo, &QPushButton::clicked, this, &frmEdit_Plivet::button_UpdateVideo_Click);
    connect(m_volume, &QScrollBar::valueChanged, this, [this](int value) { m_app.video().SetVolume(value); });

    m_timer3.setInterval(10);
    connect(&m_timer3, &QTimer::timeout, this, &frmEdit_Plivet::timer3Tick);
    m_timer3.start();
    m_textBackTimer.setInterval(300);
    connect(&m_textBackTimer, &QTimer::timeout, this, &frmEdit_Plivet::textBackTimerTick);
}

frmEdit_Plivet::~frmEdit_Plivet()
{
    dropRunner();
}

void frmEdit_Plivet::setPlayIcon(bool pause)
{
    m_showsPause = pause;
    m_play->setIcon(pictureIcon(pause ? Picture::Pause : Picture::Play));
}

void frmEdit_Plivet::flash()
{
    for (QWidget *bar : m_flash) {
        bar->show();
        bar->raise();
    }
    m_textBackTimer.start();
}

void frmEdit_Plivet::startEditorTimers(bool start)
{
    m_app.editor().setPlayingTimers(start);
}

void frmEdit_Plivet::setUpdateVideoVisible(bool visible)
{
    m_updateVideo->setVisible(visible);
}

void frmEdit_Plivet::dropRunner()
{
    if (!m_runner)
        return;
    // Its steps end here and now; the runner leaves the clock paused when it ends.
    m_runner->disconnect(this);
    if (m_runner->IsPlaying()) {
        m_runner->Stop();
        m_runner->step();
    }
    m_runner.reset();
}

void frmEdit_Plivet::button_UpdateVideo_Click()
{
    dropRunner();
    m_runner = std::make_unique<PlayerClass>(m_app.script(), m_app.clock());
    connect(m_runner.get(), &PlayerClass::showText, this, [this](const QString &text) {
        m_text->setPlainText(text);
        flash();
    });
    connect(m_runner.get(), &PlayerClass::clearText, this, [this] {
        m_text->clear();
        m_next->hide();
    });
    connect(m_runner.get(), &PlayerClass::showPage, this, [this](const QString &page, int) {
        m_text->setPlainText(page);
        flash();
        m_next->show();
        m_autoPaused->show();
        m_autoPaused->raise();
    });
    connect(m_runner.get(), &PlayerClass::pagesDone, this, [this] {
        m_next->hide();
        m_autoPaused->hide();
        startEditorTimers(true);
    });
    const QString report = m_runner->LoadData();
    if (!report.isEmpty())
        m_app.prompts().message(this, report, PlivetPrompts::Icon::Exclamation);
    m_runner->JumpToPos(0);
}

void frmEdit_Plivet::button_Play_Click()
{
    if (!m_runner)
        return;
    VideoPosWrapperClass &clock = m_app.clock();
    if (clock.GetCurTimePos() > clock.GetVideoLength() - 0.5)
        m_runner->JumpToPos(0);
    if (clock.IsPaused()) {
        setPlayIcon(true);
        m_autoPaused->hide();
        startEditorTimers(true);
        m_runner->Play();
    } else {
        setPlayIcon(false);
        m_runner->Stop();
        startEditorTimers(false);
    }
}

void frmEdit_Plivet::button_Open_Click()
{
    frmEdit &editor = m_app.editor();
    if (editor.isVisible()) {
        editor.Command14_Click(1);
        return;
    }
    const QString path = showOpenDialog(this, m_app.prompts(), QStringLiteral("Video Demonstration file"), ScriptExtension);
    if (path.isEmpty() || !editor.loadScript(path, false))
        return;
    setWindowTitle("Plivet [" + Module1_Path_RemoveExtension(path) + "]");
    button_UpdateVideo_Click();
    button_Play_Click();
}

void frmEdit_Plivet::button_Rewind_Click()
{
    if (m_runner)
        m_runner->JumpToPos(0);
}

void frmEdit_Plivet::button_Back_Click()
{
    if (m_runner)
        m_runner->JumpToPos(m_app.clock().GetCurTimePos() - 5);
}

void frmEdit_Plivet::button_Forward_Click()
{
    if (m_runner)
        m_runner->JumpToPos(m_app.clock().GetCurTimePos() + 5);
}

void frmEdit_Plivet::button_Next_Click()
{
    if (m_runner)
        m_runner->Next();
}

void frmEdit_Plivet::timer3Tick()
{
    VideoPosWrapperClass &clock = m_app.clock();
    m_lcd->setText(Module1_Time_Format(clock.GetCurTimePos(), false) + "/"
                   + Module1_Time_Format(clock.GetVideoLength(), false));
}

void frmEdit_Plivet::textBackTimerTick()
{
    for (QWidget *bar : m_flash)
        bar->hide();
    m_textBackTimer.stop();
}

void frmEdit_Plivet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    if (h <= 300 || w <= 100)
        return;
    const int textTop = h - m_text->height();
    m_videoOwner->setGeometry(0, 28, w, textTop - 28);
    m_text->setGeometry(0, textTop, m_videoOwner->width() - (m_next->width() + 4), m_text->height());
    m_next->setGeometry(w - m_next->width(), textTop, m_next->width(), m_text->height());
    m_flash[0]->setGeometry(m_flash[0]->x(), textTop, m_flash[0]->width(), m_text->height());
    m_flash[1]->setGeometry(m_flash[1]->x(), textTop, m_text->width(), m_flash[1]->height());
    m_autoPaused->move(m_videoOwner->width() / 2 - m_autoPaused->width() / 2,
                       m_videoOwner->height() / 2 - m_autoPaused->height() / 2);
    m_app.video().FitVideo(m_videoOwner);
}

void frmEdit_Plivet::closeEvent(QCloseEvent *event)
{
    m_app.closeWindow(event, this);
}

} // namespace plivet
