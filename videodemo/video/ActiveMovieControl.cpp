// The video control's flag, duration and position rules over the backend.
#include "video/ActiveMovieControl.h"

#include "video/FitRect.h"
#include "video/VideoBackend.h"
#include "video/VideoSurface.h"

#include "vb/Rounding.h"

#include <QWidget>

// Steers one video at a time through the backend: Open closes the previous one, loads the next and
// fits its picture, then Run, Pause and Poll keep playing_ in step with what the backend reports.
// GetPosition and Poll store the positions they read in lastPosition_, and AtEnd judges by that
// stored value without asking for a new one. The backend is held by reference and must outlive
// this object.
ActiveMovieControl::ActiveMovieControl(VideoBackend &backend) : backend_(backend) {}

ActiveMovieControl::~ActiveMovieControl()
{
    delete surface_;
}

bool ActiveMovieControl::Open(const QString &FileName, QWidget *HolderControl, bool /*FullScreenMode*/,
                              bool AutoStart)
{
    Close();
    fileName_ = FileName;
    if (!backend_.open(FileName, OpenTimeoutMs)) {
        backend_.close();
        duration_ = 0;
        nativeWidth_ = nativeHeight_ = 0;
        return false;
    }
    backend_.setVolume(volumeCentiDb_);
    const QSize native = backend_.nativeSize();
    nativeWidth_ = native.width();
    nativeHeight_ = native.height();
    if (HolderControl) {
        surface_ = new VideoSurface(backend_, HolderControl);
        FitVideo(HolderControl);
        surface_->show();
        surface_->refresh();
    }
    duration_ = vb::Round(backend_.duration(), 2);
    if (AutoStart)
        Run();
    return true;
}

void ActiveMovieControl::FitVideo(QWidget *HolderControl)
{
    if (!surface_ || !HolderControl)
        return;
    const QRect inner = HolderControl->contentsRect();
    // fitRect counts from the corner of the area it is given, so the result is shifted to where
    // contentsRect starts inside the holder.
    if (const auto place = fitRect(inner.size(), QSize(nativeWidth_, nativeHeight_)))
        surface_->setGeometry(place->translated(inner.topLeft()));
}

void ActiveMovieControl::Close()
{
    playing_ = false;
    backend_.close();
    // The QPointer turns null with this delete, and is already null if the holder destroyed its
    // child first.
    delete surface_;
}

void ActiveMovieControl::Run()
{
    // With a duration of 10, position 9.97 restarts from 0 and 9.90 resumes; an unreadable
    // position skips the seek but still tries to play.
    if (const auto position = backend_.position()) {
        if (*position < 0 || *position >= duration_ - EndToleranceSec)
            backend_.seek(0);
    }
    playing_ = backend_.run();
}

void ActiveMovieControl::Pause()
{
    if (playing_ && backend_.pause())
        playing_ = false;
}

void ActiveMovieControl::SetVolume(int Volume)
{
    volumeCentiDb_ = Volume;
    if (backend_.isOpen())
        backend_.setVolume(Volume);
}

double ActiveMovieControl::GetPosition()
{
    if (const auto position = backend_.position())
        lastPosition_ = *position;
    return lastPosition_;
}

void ActiveMovieControl::Poll()
{
    if (!playing_)
        return;
    // Blocks for up to PollTimeoutMs; an error ends playing just as a normal finish does.
    if (backend_.waitForCompletion(PollTimeoutMs) != VideoBackend::Completion::None) {
        playing_ = false;
        return;
    }
    if (const auto position = backend_.position())
        lastPosition_ = *position;
}

bool ActiveMovieControl::AtEnd() const
{
    return backend_.isOpen() && lastPosition_ >= backend_.duration();
}

void ActiveMovieControl::SetPosition(double Position)
{
    backend_.seek(Position);
    Poll();
}
