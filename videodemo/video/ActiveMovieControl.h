// The video control of Plivet: one video for the whole program, opened into a holder widget, with the
// playing flag, the rounded duration and the last position kept here above the backend, so that the
// real backend and the test fake share these rules.
//
// Rules chosen on purpose where the DirectShow media control behaved otherwise:
// - Run restarts from 0 only when the video is really at its end (within EndToleranceSec), not whenever
//   position and duration round to the same whole second, which sent a video resumed in its last half
//   second back to the start.
// - Playing becomes true only when Run succeeded.
// - The volume is kept here and applied after every open, so an open never undoes the volume slider.
// - A failed open closes what it had opened and clears the duration and native size.
// - Fitting into a holder without area (a minimised window) leaves the picture where it is.
#pragma once

#include "video/VideoSurface.h"

#include <QPointer>
#include <QString>

class QWidget;
class VideoBackend;

class ActiveMovieControl {
public:
    static constexpr int OpenTimeoutMs = 5000;
    static constexpr int PollTimeoutMs = 100;
    // Run counts a position this close to the duration as the end (about one frame at 25 fps).
    static constexpr double EndToleranceSec = 0.05;

    explicit ActiveMovieControl(VideoBackend &backend);
    ~ActiveMovieControl();
    ActiveMovieControl(const ActiveMovieControl &) = delete;
    ActiveMovieControl &operator=(const ActiveMovieControl &) = delete;

    // Opens FileName (a local file) paused on its first frame and places its picture in HolderControl
    // (which may be null when no picture is wanted). There is no full-screen mode: the flag is accepted
    // and ignored.
    bool Open(const QString &FileName, QWidget *HolderControl, bool FullScreenMode = false, bool AutoStart = false);
    void FitVideo(QWidget *HolderControl);
    void Close();
    void Run();
    void Pause();
    // Hundredths of a decibel, -10000 to 0.
    void SetVolume(int Volume);
    double GetDuration() const { return duration_; }
    double GetPosition();
    void Poll();
    void SetPosition(double Position);

    bool Playing() const { return playing_; }
    // The last position read is the media's own end (the backend reads its length there).
    bool AtEnd() const;
    double LastPosition() const { return lastPosition_; }
    int NativeWidth() const { return nativeWidth_; }
    int NativeHeight() const { return nativeHeight_; }
    const QString &FileName() const { return fileName_; }
    // The child widget the picture is drawn in; null while nothing is open or without a holder.
    VideoSurface *surface() const { return surface_; }

private:
    VideoBackend &backend_;
    QString fileName_;
    bool playing_ = false;
    double duration_ = 0;
    double lastPosition_ = 0;
    int nativeWidth_ = 0;
    int nativeHeight_ = 0;
    int volumeCentiDb_ = 0;
    QPointer<VideoSurface> surface_;
};
