/*
 * Builds a window that drives a playback clock by hand and shows its position and trace text.
 * Control runs both ways between clock and slider: a slider change jumps the clock, and a 50 ms
 * timer moves the slider to follow a running clock. A shared flag marks the timer's own moves so
 * that they don't come back as jumps. Trace text arrives from outside through two entry points,
 * one for each box.
 */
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

// Qt's parent owns the new widget, so nothing here deletes it and a caller may drop the pointer.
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
    // At the limit the box drops its oldest lines, which bounds memory over a long session.
    box->setMaximumBlockCount(frmTestVideoWrapper::MaxTraceLines);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

} // namespace

frmTestVideoWrapper::frmTestVideoWrapper(PlivetApp &app) : app_(app)
{
    setWindowTitle(QStringLiteral("Debug Form"));
    resize(457, 285);
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    clock_ = app.makeClock();

    label(this, QStringLiteral("Video Length:"), {8, 8});
    text1_ = new QLineEdit(QStringLiteral("100"), this);
    text1_->setGeometry(80, 4, 53, 19);
    text1_->setAlignment(Qt::AlignCenter);
    connect(button(this, QStringLiteral("Set (Update video length)"), {148, 4, 157, 21}), &QPushButton::clicked, this,
            &frmTestVideoWrapper::setVideoLength);
    connect(button(this, QStringLiteral("debug show absolute time"), {306, 4, 149, 25}), &QPushButton::clicked, this,
            &frmTestVideoWrapper::showAbsoluteTimes);
    slider_ = new QScrollBar(Qt::Horizontal, this);
    slider_->setGeometry(4, 36, 313, 21);
    slider_->setRange(0, 32767);
    slider_->setPageStep(10);
    // valueChanged fires for changes made in code as well as by the user, so the flag has to tell
    // them apart.
    connect(slider_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!timerMovesSlider_)
            clock_->JumpToPos(value);
    });
    pos_ = label(this, QStringLiteral("Pos: "), {328, 40});
    connect(button(this, QStringLiteral("Play"), {4, 68, 65, 21}), &QPushButton::clicked, this, [this] { clock_->Play(); });
    connect(button(this, QStringLiteral("Pause"), {76, 68, 61, 21}), &QPushButton::clicked, this, [this] { clock_->Pause(); });
    label(this, QStringLiteral("Debug:"), {4, 108});
    label(this, QStringLiteral("Debug:"), {280, 108});
    dbg_ = makeTraceBox(this, {4, 124, 269, 157});
    dbg2_ = makeTraceBox(this, {280, 124, 173, 157});
    connect(button(this, QStringLiteral("Clear"), {84, 102, 45, 20}), &QPushButton::clicked, dbg_, &QPlainTextEdit::clear);
    connect(button(this, QStringLiteral("Clear"), {360, 102, 45, 20}), &QPushButton::clicked, dbg2_, &QPlainTextEdit::clear);

    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &frmTestVideoWrapper::timerTick);
    // Started last, when the clock and the widgets that a tick uses exist.
    timer_.start();
}

// Defined here because unique_ptr needs the complete clock type to delete it, and the header only
// declares it.
frmTestVideoWrapper::~frmTestVideoWrapper() = default;

namespace {

// A trace line comes with its own line end; the box adds one.
void appendTrace(QPlainTextEdit *box, QString line)
{
    // Strips mixed endings too: "a\r\n" becomes "a". Without this, each such line would leave a
    // blank one after it and use up the box's line limit sooner.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    box->appendPlainText(line);
}

} // namespace

void frmTestVideoWrapper::trace(const QString &line)
{
    appendTrace(dbg_, line);
}

void frmTestVideoWrapper::traceBlocks(const QString &line)
{
    appendTrace(dbg2_, line);
}

// The typed number sets only the slider's range; the clock takes its length from the script.
// Halves round to even by default, so 2.5 gives 2, and a negative number gives 0.
void frmTestVideoWrapper::setVideoLength()
{
    const double length = std::nearbyint(leadingNumber(text1_->text().trimmed()));
    // Clamped as a double first, since casting one beyond int's range is undefined. A maximum
    // below the slider's value pulls that value down and so jumps the clock; the jump to 0 below
    // comes last and overrides it.
    slider_->setMaximum(static_cast<int>(std::clamp(length, 0.0, double(std::numeric_limits<int>::max()))));
    clock_->UpdateVideoLength(app_.script());
    clock_->JumpToPos(0);
}

void frmTestVideoWrapper::showAbsoluteTimes()
{
    ScriptDocument &script = app_.script();
    // Must run before the loop, which reads the AbsTime values.
    const QString report = Module1_Script_CalcAbsoluteTimes(script);
    if (!report.isEmpty())
        app_.prompts().message(this, report, PlivetPrompts::Icon::None);
    QString text;
    // Lists times in chain order, not slot order. Fifteen digits hide binary rounding noise: 0.1 +
    // 0.2 shows as 0.3.
    for (int slot : script.Events_Chain())
        text += QString::number(script.at(slot).AbsTime, 'g', 15) + "\n";
    dbg_->setPlainText(text);
}

void frmTestVideoWrapper::timerTick()
{
    const double t = clock_->GetCurTimePos();
    const double length = clock_->GetVideoLength();
    pos_->setText(QString::number(t, 'f', 2) + " / " + QString::number(length, 'f', 2));
    // No layout manages the label, so it must grow itself when the text does, as from 9.99 to
    // 10.00.
    pos_->adjustSize();
    if (!clock_->IsPaused()) {
        // setValue emits valueChanged before it returns, so the flag need only cover this call.
        // Without it, a clock at 12.7 would set the slider to 12 and be thrown back to 12.
        timerMovesSlider_ = true;
        const double whole = std::floor(clock_->GetCurTimePos());
        slider_->setValue(static_cast<int>(std::clamp(whole, 0.0, double(slider_->maximum())))); // a bar takes no more
        timerMovesSlider_ = false;
    }
}

void frmTestVideoWrapper::closeEvent(QCloseEvent *event)
{
    // The accepted state that closeWindow leaves on the event decides whether Qt closes the
    // window.
    app_.closeWindow(event, this);
}

} // namespace plivet
