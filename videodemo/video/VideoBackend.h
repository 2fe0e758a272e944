// The one seam between Plivet and a video library: open a local file, play, pause, seek exactly, read
// the position in seconds, wait for the end, set the volume and draw the current picture. The real
// implementation sits on libmpv (MpvVideoBackend); tests use a fake with the same contract.
//
// Every call runs on the user-interface thread and returns without running Qt events: waits (open,
// completion) block on the video library's own events for a bounded time, as the media control of the
// Windows build did with DirectShow. Only frameChanged() arrives through the event loop.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

class VideoBackend : public QObject {
    Q_OBJECT
public:
    // What a completion wait saw: nothing within the time, the end of the media, or a playback error.
    enum class Completion { None = 0, Complete = 1, ErrorAbort = 3 };

    using QObject::QObject;
    ~VideoBackend() override = default;

    // Opens a local file (never a URL), paused on its first frame, and waits at most timeoutMs for it to
    // be ready. False for a file that cannot be played or that has no picture; the backend is then closed.
    virtual bool open(const QString &localPath, int timeoutMs) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual bool run() = 0;
    virtual bool pause() = 0;
    // Exact seek (to the frame, not the key frame), also while paused. The position reads back the
    // target at once, while the seek is still under way.
    virtual bool seek(double seconds) = 0;
    // The current position in seconds; empty when no file is open. At the end of the media it is the
    // duration.
    virtual std::optional<double> position() = 0;
    // Seconds as the media reports them (not rounded); 0 when no file is open.
    virtual double duration() const = 0;
    // The picture's own size with its aspect applied; empty when no file is open.
    virtual QSize nativeSize() const = 0;
    // Waits up to timeoutMs for the end of the media or a playback error.
    virtual Completion waitForCompletion(int timeoutMs) = 0;
    // Hundredths of a decibel, -10000 (silent) to 0 (full).
    virtual void setVolume(int centiDb) = 0;
    // Draws the current picture into target, scaled to target's size (QImage::Format_RGB32). False when
    // there is no picture to draw.
    virtual bool renderFrame(QImage &target) = 0;

signals:
    // A new picture is ready for renderFrame(); delivered on the user-interface thread.
    void frameChanged();
};
