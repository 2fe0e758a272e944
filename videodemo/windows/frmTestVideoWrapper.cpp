#include "windows/frmTestVideoWrapper.h"

#include "model/PauseBlocks.h"
#include "model/TimeText.h"
#include "player/VideoPosWrapperClass.h"
#include "windows/PlivetApp.h"
#include "windows/PlivetPrompts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>
#include <limits>

namespace plivet {

namespace {

QPushButton *button(QWidget *parent, const QString &text, QRect geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setGeometry(geometry);
    return b;
}

QLabel *label(QWidget *parent, const QString &text, QPoint at)
{
    auto *l = new QLabel(text, parent);
    l->move(at);
    l->adjustSize();
    return l;
}

QPlainTextEdit *makeTraceBox(QWidget *parent, QRect geometry)
{
    auto *box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setGeometry(geometry);
    box->setMaximumBlockCount(frmTestVideoWrapper::MaxTraceLines);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

} // namespace

frmTestVideoWrapper::frmTestVideoWrapper(PlivetApp &app) : m_app(app)
{
    setWindowTitle(QStringLiteral("Debug Form"));
    resize(457, 285);
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    m_clock = app.makeClock();

    label(this, QStringLiteral("Video Length:"), {8, 8});
    m_text1 = new QLineEdit(QStringLiteral("100"), this);
    m_text1->setGeometry(80, 4, 53, 19);
    m_text1->setAlignment(Qt::AlignCenter);
    connect(button(this, QStringLiteral("Set (Update video length)"), {148, 4, 157, 21}), &QPushButton::clicked, this,
            &frmTestVideoWrapper::setVideoLength);
    connect(button(this, QStringLiteral("debug show absolute time"), {306, 4, 149, 25}), &QPushButton::clicked, this,
            &frmTestVideoWrapper::showAbsoluteTimes);
    m_slider = new QScrollBar(Qt::Horizontal, this);
    m_slider->setGeometry(4, 36, 313, 21);
    m_slider->setRange(0, 32767);
    m_slider->setPageStep(10);
    connect(m_slider, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_timerMovesSlider)
            m_clock->JumpToPos(value);
    });
    m_pos = label(this, QStringLiteral("Pos: "), {328, 40});
    connect(button(this, QStringLiteral("Play"), {4, 68, 65, 21}), &QPushButton::clicked, this, [this] { m_clock->Play(); });
    connect(button(this, QStringLiteral("Pause"), {76, 68, 61, 21}), &QPushButton::clicked, this, [this] { m_clock->Pause(); });
    label(this, QStringLiteral("Debug:"), {4, 108});
    label(this, QStringLiteral("Debug:"), {280, 108});
    m_dbg = makeTraceBox(this, {4, 124, 269, 157});
    m_dbg2 = makeTraceBox(this, {280, 124, 173, 157});
    connect(button(this, QStringLiteral("Clear"), {84, 102, 45, 20}), &QPushButton::clicked, m_dbg, &QPlainTextEdit::clear);
    connect(button(this, QStringLiteral("Clear"), {360, 102, 45, 20}), &QPushButton::clicked, m_dbg2, &QPlainTextEdit::clear);

    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &frmTestVideoWrapper::timerTick);
    m_timer.start();
}

frmTestVideoWrapper::~frmTestVideoWrapper() = default;

namespace {

// A trace line comes with its own line end; the box adds one.
void appendTrace(QPlainTextEdit *box, QString line)
{
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    box->appendPlainText(line);
}

} // namespace

void frmTestVideoWrapper::trace(const QString &line)
{
    appendTrace(m_dbg, line);
}

void frmTestVideoWrapper::traceBlocks(const QString &line)
{
    appendTrace(m_dbg2, line);
}

void frmTestVideoWrapper::setVideoLength()
{
    const double length = std::nearbyint(leadingNumber(m_text1->text().trimmed()));
    m_slider->setMaximum(static_cast<int>(std::clamp(length, 0.0, double(std::numeric_limits<int>::max()))));
    m_clock->UpdateVideoLength(m_app.script());
    m_clock->JumpToPos(0);
}

void frmTestVideoWrapper::showAbsoluteTimes()
{
    ScriptDocument &script = m_app.script();
    const QString report = Module1_Script_CalcAbsoluteTimes(script);
    if (!report.isEmpty())
        m_app.prompts().message(this, report, PlivetPrompts::Icon::None);
    QString text;
    for (int slot : script.Events_Chain())
        text += QString::number(script.at(slot).AbsTime, 'g', 15) + "\n";
    m_dbg->setPlainText(text);
}

void frmTestVideoWrapper::timerTick()
{
    const double t = m_clock->GetCurTimePos();
    const double length = m_clock->GetVideoLength();
    m_pos->setText(QString::number(t, 'f', 2) + " / " + QString::number(length, 'f', 2));
    m_pos->adjustSize();
    if (!m_clock->IsPaused()) {
        m_timerMovesSlider = true;
        const double whole = std::floor(m_clock->GetCurTimePos());
        m_slider->setValue(static_cast<int>(std::clamp(whole, 0.0, double(m_slider->maximum())))); // a bar takes no more
        m_timerMovesSlider = false;
    }
}

void frmTestVideoWrapper::closeEvent(QCloseEvent *event)
{
    m_app.closeWindow(event, this);
}

} // namespace plivet
