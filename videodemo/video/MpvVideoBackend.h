// The video backend on libmpv. One mpv handle for the object's life; each open loads a file into it.
//
// Pictures: with Output::Software, mpv's own video output is the render API with its software renderer
// ("vo=libmpv", API type "sw"). mpv announces a new frame on one of its threads; the announcement is
// queued to the user-interface thread as frameChanged(), and renderFrame() then has mpv scale and
// convert the frame straight into the caller's QImage. No native window and no OpenGL are involved, so
// the picture works the same under the offscreen platform, Xvfb and a desktop. Output::Null ("vo=null")
// decodes without drawing, for tests that need no picture.
//
// Safety: only existing regular local files are opened, passed as absolute paths so that mpv never
// reads them as URLs; the ytdl hook, user scripts and configuration, and references from inside a file
// (playlists naming other files or network addresses) are all off.
#pragma once

#include "video/VideoBackend.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstdint>
#include <memory>

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

class MpvVideoBackend final : public VideoBackend {
    Q_OBJECT
public:
    enum class Output { Null, Software };
    struct Options {
        Output video = Output::Software;
        bool audio = true; // false: "ao=null"
    };

    // Null when libmpv cannot be set up.
    static std::unique_ptr<MpvVideoBackend> create(const Options &options);
    ~MpvVideoBackend() override;

    bool open(const QString &localPath, int timeoutMs) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool run() override;
    bool pause() override;
    bool seek(double seconds) override;
    std::optional<double> position() override;
    double duration() const override { return open_ ? durationSec_ : 0.0; }
    QSize nativeSize() const override { return open_ ? nativeSize_ : QSize(); }
    Completion waitForCompletion(int timeoutMs) override;
    void setVolume(int centiDb) override;
    bool renderFrame(QImage &target) override;

    // The raw position mpv reports (the pts of the frame on show), without the pending-seek, end and
    // between-frames rules of position(); for measurements.
    std::optional<double> rawTimePos() const;
    // Waits up to timeoutMs for the last seek to complete; true when it has.
    bool waitForSeek(int timeoutMs);

private:
    MpvVideoBackend();
    bool setUp(const Options &options);
    void handleEvent(const mpv_event &event);
    void drainEvents();
    // Waits for mpv events until done() is true or the time runs out; true when done() became true.
    template <typename Done> bool waitEvents(int timeoutMs, Done done);
    bool setPauseFlag(bool paused);
    bool eofReached();

    mpv_handle *mpv_ = nullptr;
    mpv_render_context *render_ = nullptr;
    std::atomic<bool> frameQueued_{false};

    bool open_ = false;
    double durationSec_ = 0;
    QSize nativeSize_;
    bool running_ = false;
    bool eofReached_ = false;
    bool playbackError_ = false;
    std::optional<double> pendingSeek_; // until mpv reports the seek done
    std::optional<double> seekTarget_;  // until the video runs again
    // The playlist entry of the file being opened or played: events of an earlier file are ignored.
    int64_t entryId_ = -1;
    bool loading_ = false;
    bool entryEnded_ = false;
    bool fileLoaded_ = false;
    bool hasVideo_ = false;
    bool videoConfigured_ = false;

    // Between two frames mpv's position stands still; while running, the position is carried on by the
    // monotonic time since it last changed, at most one frame, so that 10 ms readers see it move.
    double lastRawPos_ = -1;
    QElapsedTimer sinceRawChange_;
    double frameSec_ = 0.04;
    std::optional<double> playedFrom_; // the last position given since the last seek
};

// mpv's volume (a percentage it cubes into a gain) for hundredths of a decibel: 100 * 10^(mB / 6000)
// gives an amplitude of 10^(mB / 2000). Empty at -10000 and below: silence, set by muting.
std::optional<double> mpvVolumeForCentiDb(int centiDb);

// True when libmpv can be set up at all (checked once at program start).
bool Module1_Media_IsAvailable();
