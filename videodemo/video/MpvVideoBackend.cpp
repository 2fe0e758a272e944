// libmpv backend: handle set-up, the bounded open, positions, completion and software rendering.
#include "video/MpvVideoBackend.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMetaObject>

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <clocale>
#include <cmath>

namespace {

// Reply id of the observed "eof-reached" property: its changes wake a completion wait.
constexpr uint64_t EofObserverId = 1;

void setOption(mpv_handle *mpv, const char *name, const char *value)
{
    // Options that an older libmpv does not know are skipped: each only narrows what mpv may do.
    mpv_set_option_string(mpv, name, value);
}

} // namespace

MpvVideoBackend::MpvVideoBackend() = default;

std::unique_ptr<MpvVideoBackend> MpvVideoBackend::create(const Options &options)
{
    std::unique_ptr<MpvVideoBackend> backend(new MpvVideoBackend);
    if (!backend->setUp(options))
        return nullptr;
    return backend;
}

bool MpvVideoBackend::setUp(const Options &options)
{
    // libmpv refuses to start unless numbers are formatted the C way; QApplication adopts the user's
    // locale, so this is set right before the handle is made.
    std::setlocale(LC_NUMERIC, "C");
    mpv_ = mpv_create();
    if (!mpv_)
        return false;

    setOption(mpv_, "vo", options.video == Output::Software ? "libmpv" : "null");
    setOption(mpv_, "ao", options.audio ? "auto" : "null");
    setOption(mpv_, "pause", "yes");
    setOption(mpv_, "idle", "yes");
    setOption(mpv_, "keep-open", "yes"); // hold the last frame at the end, as the media control did
    setOption(mpv_, "hr-seek", "yes");
    setOption(mpv_, "audio-display", "no"); // cover art is not a picture: audio files stay audio-only
    setOption(mpv_, "force-window", "no");
    setOption(mpv_, "terminal", "no");
    setOption(mpv_, "config", "no");
    setOption(mpv_, "input-default-bindings", "no");
    setOption(mpv_, "input-vo-keyboard", "no");
    setOption(mpv_, "osc", "no");
    setOption(mpv_, "ytdl", "no");
    setOption(mpv_, "load-scripts", "no");
    setOption(mpv_, "load-stats-overlay", "no");
    setOption(mpv_, "load-osd-console", "no");
    setOption(mpv_, "access-references", "no");
    setOption(mpv_, "sub-auto", "no");
    setOption(mpv_, "audio-file-auto", "no");
    setOption(mpv_, "cover-art-auto", "no");
    if (mpv_initialize(mpv_) < 0)
        return false;

    if (options.video == Output::Software) {
        char apiType[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&render_, mpv_, params) < 0) {
            render_ = nullptr;
            return false;
        }
        // Called on an mpv thread: only queue the news to our thread, at most one notice in flight.
        mpv_render_context_set_update_callback(
            render_,
            [](void *self) {
                auto *backend = static_cast<MpvVideoBackend *>(self);
                if (backend->frameQueued_.exchange(true))
                    return;
                QMetaObject::invokeMethod(
                    backend,
                    [backend] {
                        backend->frameQueued_ = false;
                        if (backend->render_ &&
                            (mpv_render_context_update(backend->render_) & MPV_RENDER_UPDATE_FRAME))
                            emit backend->frameChanged();
                    },
                    Qt::QueuedConnection);
            },
            this);
    }
    mpv_observe_property(mpv_, EofObserverId, "eof-reached", MPV_FORMAT_FLAG);
    return true;
}

MpvVideoBackend::~MpvVideoBackend()
{
    // The render context goes first: after its free no update callback can run.
    if (render_)
        mpv_render_context_free(render_);
    if (mpv_)
        mpv_terminate_destroy(mpv_);
}

void MpvVideoBackend::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        if (loading_ && entryId_ == -1)
            entryId_ = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (entryId_ == -1 || end->playlist_entry_id != entryId_)
            break; // the end of an earlier file
        entryEnded_ = true;
        if (end->reason == MPV_END_FILE_REASON_ERROR)
            playbackError_ = true;
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        if (entryId_ != -1) {
            fileLoaded_ = true;
            int64_t id = 0;
            int albumArt = 0;
            hasVideo_ = mpv_get_property(mpv_, "current-tracks/video/id", MPV_FORMAT_INT64, &id) >= 0;
            if (hasVideo_ &&
                mpv_get_property(mpv_, "current-tracks/video/albumart", MPV_FORMAT_FLAG, &albumArt) >= 0 &&
                albumArt)
                hasVideo_ = false;
        }
        break;
    case MPV_EVENT_VIDEO_RECONFIG:
        if (fileLoaded_) {
            int64_t w = 0, h = 0;
            if (mpv_get_property(mpv_, "dwidth", MPV_FORMAT_INT64, &w) >= 0 &&
                mpv_get_property(mpv_, "dheight", MPV_FORMAT_INT64, &h) >= 0 && w > 0 && h > 0) {
                nativeSize_ = QSize(static_cast<int>(w), static_cast<int>(h));
                videoConfigured_ = true;
            }
        }
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        pendingSeek_.reset();
        if (running_)
            seekTarget_.reset();
        break;
    default:
        break;
    }
}

void MpvVideoBackend::drainEvents()
{
    for (;;) {
        mpv_event *event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
    }
}

template <typename Done> bool MpvVideoBackend::waitEvents(int timeoutMs, Done done)
{
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    drainEvents();
    while (!done()) {
        const qint64 remainingMs = deadline.remainingTime();
        if (remainingMs <= 0)
            return false;
        mpv_event *event = mpv_wait_event(mpv_, static_cast<double>(remainingMs) / 1000.0);
        if (event->event_id != MPV_EVENT_NONE)
            handleEvent(*event);
    }
    return true;
}

bool MpvVideoBackend::open(const QString &localPath, int timeoutMs)
{
    close();
    // A regular file only: no URL, no device or pipe that could block the demuxer.
    const QFileInfo info(localPath);
    if (localPath.isEmpty() || !info.isFile())
        return false;
    const QByteArray path = info.absoluteFilePath().toUtf8();

    setPauseFlag(true);
    loading_ = true;
    const char *command[] = {"loadfile", path.constData(), "replace", nullptr};
    if (mpv_command(mpv_, command) < 0) {
        loading_ = false;
        return false;
    }
    waitEvents(timeoutMs, [this] {
        return playbackError_ || entryEnded_ || (fileLoaded_ && (!hasVideo_ || videoConfigured_));
    });
    loading_ = false;
    if (!fileLoaded_ || !hasVideo_ || !videoConfigured_ || playbackError_ || entryEnded_) {
        close();
        return false;
    }
    double durationSec = 0;
    mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &durationSec);
    durationSec_ = std::isfinite(durationSec) && durationSec > 0 ? durationSec : 0.0;
    double fps = 0;
    if (mpv_get_property(mpv_, "container-fps", MPV_FORMAT_DOUBLE, &fps) >= 0 && fps > 1)
        frameSec_ = 1.0 / fps;
    open_ = true;
    return true;
}

void MpvVideoBackend::close()
{
    if (entryId_ != -1 && !entryEnded_) {
        const char *command[] = {"stop", nullptr};
        if (mpv_command(mpv_, command) >= 0)
            waitEvents(1000, [this] { return entryEnded_; });
    }
    open_ = false;
    loading_ = false;
    running_ = false;
    entryId_ = -1;
    entryEnded_ = false;
    fileLoaded_ = false;
    hasVideo_ = false;
    videoConfigured_ = false;
    playbackError_ = false;
    pendingSeek_.reset();
    seekTarget_.reset();
    playedFrom_.reset();
    durationSec_ = 0;
    nativeSize_ = QSize();
    lastRawPos_ = -1;
    frameSec_ = 0.04;
}

bool MpvVideoBackend::setPauseFlag(bool paused)
{
    int flag = paused ? 1 : 0;
    return mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &flag) >= 0;
}

bool MpvVideoBackend::run()
{
    if (!open_ || !setPauseFlag(false))
        return false;
    running_ = true;
    if (!pendingSeek_)
        seekTarget_.reset();
    sinceRawChange_.restart();
    return true;
}

bool MpvVideoBackend::pause()
{
    if (!open_ || !setPauseFlag(true))
        return false;
    running_ = false;
    return true;
}

bool MpvVideoBackend::seek(double seconds)
{
    if (!open_ || !std::isfinite(seconds))
        return false;
    const QByteArray target = QByteArray::number(std::max(seconds, 0.0), 'g', 17);
    const char *command[] = {"seek", target.constData(), "absolute+exact", nullptr};
    if (mpv_command(mpv_, command) < 0)
        return false;
    pendingSeek_ = seconds;
    playedFrom_.reset();
    seekTarget_ = durationSec_ > 0 ? std::clamp(seconds, 0.0, durationSec_) : std::max(seconds, 0.0);
    return true;
}

bool MpvVideoBackend::eofReached()
{
    int flag = 0;
    return mpv_get_property(mpv_, "eof-reached", MPV_FORMAT_FLAG, &flag) >= 0 && flag;
}

std::optional<double> MpvVideoBackend::rawTimePos() const
{
    double pos = 0;
    if (!open_ || mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &pos) < 0)
        return std::nullopt;
    return pos;
}

std::optional<double> MpvVideoBackend::position()
{
    if (!open_)
        return std::nullopt;
    drainEvents();
    // A seek reads back its own target, not the time of the frame it shows, for as long as the video
    // stays paused there.
    if (pendingSeek_ || (!running_ && seekTarget_))
        return seekTarget_;
    if (eofReached())
        return durationSec_;
    const auto raw = rawTimePos();
    if (!raw)
        return std::nullopt;
    double pos = *raw;
    if (*raw != lastRawPos_) {
        lastRawPos_ = *raw;
        sinceRawChange_.restart();
    } else if (running_) {
        const double sinceSec = static_cast<double>(sinceRawChange_.nsecsElapsed()) / 1e9;
        pos += std::min(sinceSec, frameSec_);
    }
    // Until the next seek the position never goes back, not even by the rounding of a frame time or
    // by the carried-on part when the video pauses between two frames.
    if (playedFrom_ && pos < *playedFrom_)
        pos = *playedFrom_;
    playedFrom_ = pos;
    return pos;
}

bool MpvVideoBackend::waitForSeek(int timeoutMs)
{
    return waitEvents(timeoutMs, [this] { return !pendingSeek_; });
}

VideoBackend::Completion MpvVideoBackend::waitForCompletion(int timeoutMs)
{
    if (!open_)
        return Completion::None;
    // A seek still under way may start from the end: its old end does not count.
    const bool ended = waitEvents(timeoutMs, [this] {
        return playbackError_ || entryEnded_ || (!pendingSeek_ && eofReached());
    });
    if (!ended)
        return Completion::None;
    return playbackError_ ? Completion::ErrorAbort : Completion::Complete;
}

void MpvVideoBackend::setVolume(int centiDb)
{
    const std::optional<double> level = mpvVolumeForCentiDb(centiDb);
    int mute = level ? 0 : 1;
    if (level) {
        double volume = *level;
        mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &volume);
    }
    mpv_set_property(mpv_, "mute", MPV_FORMAT_FLAG, &mute);
}

bool MpvVideoBackend::renderFrame(QImage &target)
{
    if (!render_ || !open_ || target.isNull() || target.format() != QImage::Format_RGB32)
        return false;
    int size[2] = {target.width(), target.height()};
    char format[] = "bgr0"; // byte order of QImage::Format_RGB32 on a little-endian machine
    size_t stride = static_cast<size_t>(target.bytesPerLine());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, target.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(render_, params) < 0)
        return false;
    // The fourth byte is left undefined by mpv; RGB32 wants it opaque.
    for (int y = 0; y < target.height(); ++y) {
        auto *line = reinterpret_cast<uint32_t *>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return true;
}

std::optional<double> mpvVolumeForCentiDb(int centiDb)
{
    if (centiDb <= -10000)
        return std::nullopt;
    return 100.0 * std::pow(10.0, std::min(centiDb, 0) / 6000.0);
}

bool Module1_Media_IsAvailable()
{
    return MpvVideoBackend::create({MpvVideoBackend::Output::Null, false}) != nullptr;
}
