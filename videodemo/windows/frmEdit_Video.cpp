// The video preview: loading the video, play and pause, the position bar and the position label.
#include "windows/frmEdit.h"

#include "model/TimeText.h"
#include "video/VideoBackend.h"
#include "windows/frmEdit_Plivet.h"
#include "windows/PlivetApp.h"
#include "windows/PlivetDoEvents.h"
#include "windows/PlivetPrompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>
#include <limits>

namespace plivet {

// DoEvents lets the temporary caption appear before the load starts. After a failed load the label
// and the bar are still set from the length the clock reports.
void frmEdit::LoadVideoButton_Click()
{
    const QString caption = windowTitle();
    setWindowTitle(QStringLiteral("Loading video..."));
    DoEvents();
    if (!app_.clock().Media_LoadFile(text5_->text(), app_.player().videoOwner()))
        app_.prompts().message(this, QStringLiteral("Error loading video"), PlivetPrompts::Icon::Critical);
    setWindowTitle(caption);
    const double length = app_.clock().Media_GetVideoLength();
    label6_->setText(Module1_Time_Format(length, false));
    // The bar counts whole seconds: a length of 59.6 gives a maximum of 60. The cap keeps the cast
    // within int.
    hscroll2_->setMaximum(static_cast<int>(std::min(std::nearbyint(length), double(std::numeric_limits<int>::max()))));
}

void frmEdit::previewPlayPause()
{
    VideoPosWrapperClass &clock = app_.clock();
    if (clock.Media_IsPlaying()) {
        clock.Media_Pause();
        timer2_.stop();
    } else {
        clock.Media_Resume();
        timer2_.start();
    }
}

// Moves made by timer2Tick must not seek: at 12.7 the bar goes to 12, and without syncingScroll_ a
// paused video would jump back to 12.
void frmEdit::positionBarChanged(int value)
{
    if (syncingScroll_ || app_.clock().Media_IsPlaying())
        return;
    app_.clock().Media_SetTimePos(value);
    timer2Tick();
}

// The sampled position is also what cursorClicked puts into the time box.
void frmEdit::timer1Tick()
{
    lastVideoPos_ = app_.clock().Media_GetTimePos();
    label8_->setText(Module1_Time_Format(lastVideoPos_, false));
}

void frmEdit::timer2Tick()
{
    syncingScroll_ = true;
    hscroll2_->setValue(static_cast<int>(std::floor(app_.clock().Media_GetTimePos())));
    syncingScroll_ = false;
}

void frmEdit::setPlayingTimers(bool playing)
{
    // The 10 ms sampling behind "Cursor" keeps running; only the bar's steps follow playing.
    if (playing)
        timer2_.start();
    else
        timer2_.stop();
}

} // namespace plivet
