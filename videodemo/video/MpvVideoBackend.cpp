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
    m_mpv = mpv_create();
    if (!m_mpv)
        return false;

    setOption(m_mpv, "vo", options.video == Output::Software ? "libmpv" : "null");
    setOption(m_mpv, "ao", options.audio ? "auto" : "null");
    setOption(m_mpv, "pause", "yes");
    setOption(m_mpv, "idle", "yes");
    setOption(m_mpv, "keep-open", "yes"); // hold the last frame at the end, as the media control did
    setOption(m_mpv, "hr-seek", "yes");
    setOption(m_mpv, "audio-display", "no"); // cover art is not a picture: audio files stay audio-only
    setOption(m_mpv, "force-window", "no");
    setOption(m_mpv, "terminal", "no");
    setOption(m_mpv, "config", "no");
    setOption(m_mpv, "input-default-bindings", "no");
    setOption(m_mpv, "input-vo-keyboard", "no");
    setOption(m_mpv, "osc", "no");
    setOption(m_mpv, "ytdl", "no");
    setOption(m_mpv, "load-scripts", "no");
    setOption(m_mpv, "load-stats-overlay", "no");
    setOption(m_mpv, "load-osd-console", "no");
    setOption(m_mpv, "access-references", "no");
    setOption(m_mpv, "sub-auto", "no");
    setOption(m_mpv, "audio-file-auto", "no");
    setOption(m_mpv, "cover-art-auto", "no");
    if (mpv_initialize(m_mpv) < 0)
        return false;

    if (options.video == Output::Software) {
        char apiType[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&m_render, m_mpv, params) < 0) {
            m_render = nullptr;
            return false;
        }
        // Called on an mpv thread: only queue the news to our thread, at most one notice in flight.
        mpv_render_context_set_update_callback(
            m_render,
            [](void *self) {
                auto *backend = static_cast<MpvVideoBackend *>(self);
                if (backend->m_frameQueued.exchange(true))
                    return;
                QMetaObject::invokeMethod(
                    backend,
                    [backend] {
                        backend->m_frameQueued = false;
                        if (backend->m_render &&
                            (mpv_render_context_update(backend->m_render) & MPV_RENDER_UPDATE_FRAME))
                            emit backend->frameChanged();
                    },
                    Qt::QueuedConnection);
            },
            this);
    }
    mpv_observe_property(m_mpv, EofObserverId, "eof-reached", MPV_FORMAT_FLAG);
    return true;
}

MpvVideoBackend::~MpvVideoBackend()
{
    // The render context goes first: after its free no update callback can run.
    if (m_render)
        mpv_render_context_free(m_render);
    if (m_mpv)
        mpv_terminate_destroy(m_mpv);
}

void MpvVideoBackend::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        if (m_loading && m_entryId == -1)
            m_entryId = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (m_entryId == -1 || end->playlist_entry_id != m_entryId)
            break; // the end of an earlier file
        m_entryEnded = true;
        if (end->reason == MPV_END_FILE_REASON_ERROR)
            m_playbackError = true;
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        if (m_entryId != -1) {
            m_fileLoaded = true;
            int64_t id = 0;
            int albumArt = 0;
            m_hasVideo = mpv_get_property(m_mpv, "current-tracks/video/id", MPV_FORMAT_INT64, &id) >= 0;
            if (m_hasVideo &&
                mpv_get_property(m_mpv, "current-tracks/video/albumart", MPV_FORMAT_FLAG, &albumArt) >= 0 &&
                albumArt)
                m_hasVideo = false;
        }
        break;
    case MPV_EVENT_VIDEO_RECONFIG:
        if (m_fileLoaded) {
            int64_t w = 0, h = 0;
            if (mpv_get_property(m_mpv, "dwidth", MPV_FORMAT_INT64, &w) >= 0 &&
                mpv_get_property(m_mpv, "dheight", MPV_FORMAT_INT64, &h) >= 0 && w > 0 && h > 0) {
                m_nativeSize = QSize(static_cast<int>(w), static_cast<int>(h));
                m_videoConfigured = true;
            }
        }
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        m_pendingSeek.reset();
        if (m_running)
            m_seekTarget.reset();
        break;
    default:
        break;
    }
}

void MpvVideoBackend::drainEvents()
{
    for (;;) {
        mpv_event *event = mpv_wait_event(m_mpv, 0);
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
        mpv_event *event = mpv_wait_event(m_mpv, static_cast<double>(remainingMs) / 1000.0);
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
    m_loading = true;
    const char *command[] = {"loadfile", path.constData(), "replace", nullptr};
    if (mpv_command(m_mpv, command) < 0) {
        m_loading = false;
        return false;
    }
    waitEvents(timeoutMs, [this] {
        return m_playbackError || m_entryEnded || (m_fileLoaded && (!m_hasVideo || m_videoConfigured));
    });
    m_loading = false;
    if (!m_fileLoaded || !m_hasVideo || !m_videoConfigured || m_playbackError || m_entryEnded) {
        close();
        return false;
    }
    double durationSec = 0;
    mpv_get_property(m_mpv, "duration", MPV_FORMAT_DOUBLE, &durationSec);
    m_durationSec = std::isfinite(durationSec) && durationSec > 0 ? durationSec : 0.0;
    double fps = 0;
    if (mpv_get_property(m_mpv, "container-fps", MPV_FORMAT_DOUBLE, &fps) >= 0 && fps > 1)
        m_frameSec = 1.0 / fps;
    m_open = true;
    return true;
}

void MpvVideoBackend::close()
{
    if (m_entryId != -1 && !m_entryEnded) {
        const char *command[] = {"stop", nullptr};
        if (mpv_command(m_mpv, command) >= 0)
            waitEvents(1000, [this] { return m_entryEnded; });
    }
    m_open = false;
    m_loading = false;
    m_running = false;
    m_entryId = -1;
    m_entryEnded = false;
    m_fileLoaded = false;
    m_hasVideo = false;
    m_videoConfigured = false;
    m_playbackError = false;
    m_pendingSeek.reset();
    m_seekTarget.reset();
    m_playedFrom.reset();
    m_durationSec = 0;
    m_nativeSize = QSize();
    m_lastRawPos = -1;
    m_frameSec = 0.04;
}

bool MpvVideoBackend::setPauseFlag(bool paused)
{
    int flag = paused ? 1 : 0;
    return mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag) >= 0;
}

bool MpvVideoBackend::run()
{
    if (!m_open || !setPauseFlag(false))
        return false;
    m_running = true;
    if (!m_pendingSeek)
        m_seekTarget.reset();
    m_sinceRawChange.restart();
    return true;
}

bool MpvVideoBackend::pause()
{
    if (!m_open || !setPauseFlag(true))
        return false;
    m_running = false;
    return true;
}

bool MpvVideoBackend::seek(double seconds)
{
    if (!m_open || !std::isfinite(seconds))
        return false;
    const QByteArray target = QByteArray::number(std::max(seconds, 0.0), 'g', 17);
    const char *command[] = {"seek", target.constData(), "absolute+exact", nullptr};
    if (mpv_command(m_mpv, command) < 0)
        return false;
    m_pendingSeek = seconds;
    m_playedFrom.reset();
    m_seekTarget = m_durationSec > 0 ? std::clamp(seconds, 0.0, m_durationSec) : std::max(seconds, 0.0);
    return true;
}

bool MpvVideoBackend::eofReached()
{
    int flag = 0;
    return mpv_get_property(m_mpv, "eof-reached", MPV_FORMAT_FLAG, &flag) >= 0 && flag;
}

std::optional<double> MpvVideoBackend::rawTimePos() const
{
    double pos = 0;
    if (!m_open || mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &pos) < 0)
        return std::nullopt;
    return pos;
}

std::optional<double> MpvVideoBackend::position()
{
    if (!m_open)
        return std::nullopt;
    drainEvents();
    // A seek reads back its own target, not the time of the frame it shows, for as long as the video
    // stays paused there.
    if (m_pendingSeek || (!m_running && m_seekTarget))
        return m_seekTarget;
    if (eofReached())
        return m_durationSec;
    const auto raw = rawTimePos();
    if (!raw)
        return std::nullopt;
    double pos = *raw;
    if (*raw != m_lastRawPos) {
        m_lastRawPos = *raw;
        m_sinceRawChange.restart();
    } else if (m_running) {
        const double sinceSec = static_cast<double>(m_sinceRawChange.nsecsElapsed()) / 1e9;
        pos += std::min(sinceSec, m_frameSec);
    }
    // Until the next seek the position never goes back, not even by the rounding of a frame time or
    // by the carried-on part when the video pauses between two frames.
    if (m_playedFrom && pos < *m_playedFrom)
        pos = *m_playedFrom;
    m_playedFrom = pos;
    return pos;
}

bool MpvVideoBackend::waitForSeek(int timeoutMs)
{
    return waitEvents(timeoutMs, [this] { return !m_pendingSeek; });
}

VideoBackend::Completion MpvVideoBackend::waitForCompletion(int timeoutMs)
{
    if (!m_open)
        return Completion::None;
    // A seek still under way may start from the end: its old end does not count.
    const bool ended = waitEvents(timeoutMs, [this] {
        return m_playbackError || m_entryEnded || (!m_pendingSeek && eofReached());
    });
    if (!ended)
        return Completion::None;
    return m_playbackError ? Completion::ErrorAbort : Completion::Complete;
}

void MpvVideoBackend::setVolume(int centiDb)
{
    const std::optional<double> level = mpvVolumeForCentiDb(centiDb);
    int mute = level ? 0 : 1;
    if (level) {
        double volume = *level;
        mpv_set_property(m_mpv, "volume", MPV_FORMAT_DOUBLE, &volume);
    }
    mpv_set_property(m_mpv, "mute", MPV_FORMAT_FLAG, &mute);
}

bool MpvVideoBackend::renderFrame(QImage &target)
{
    if (!m_render || !m_open || target.isNull() || target.format() != QImage::Format_RGB32)
        return false;
    int size[2] = {target.width(), target.height()};
    char format[] = "bgr0"; // byte order of QImage::Format_RGB32 on a little-endian machine
    size_t stride = static_cast<size_t>(target.bytesPerLine());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, target.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(m_render, params) < 0)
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
