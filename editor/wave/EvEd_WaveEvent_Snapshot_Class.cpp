// Finding or computing an event's overview, and painting it.
#include "wave/EvEd_WaveEvent_Snapshot_Class.h"

#include "wave/UTIL_WaveSnapshot_Cache.h"
#include "wave/WaveOverviewDecoder.h"

#include "UTIL_VirtualDC.h"
#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/WaveSnapshotCacheSeam.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"
#include "vb/Rounding.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

int32_t R(double v)
{
    return static_cast<int32_t>(vb::RoundHalfEven(v));
}

// Both fields are compared for exact equality by the cache, so a change in either one means the
// file is decoded again.
struct FileStamp {
    double modTime;
    int32_t size;
};

FileStamp stampOf(const QString &absolutePath)
{
    // The size is kept as the 32-bit number the cache file stores.
    const qint64 size = QFileInfo(corvanta::toOsPath(absolutePath)).size();
    // Casting through uint32_t wraps large sizes instead of rejecting them: 3,000,000,000 bytes
    // becomes -1294967296. The value is only compared with others made the same way, so its sign
    // does not matter.
    return {Get_File_ModifiedTime(absolutePath), static_cast<int32_t>(static_cast<uint32_t>(size))};
}

// Without a bus the decode runs silently. Title and factor are filled in only for the show
// message; the hide message goes out with default parameters.
void sendProgress(const std::shared_ptr<MsgSenderClass> &bus, int32_t msg, double factor)
{
    if (!bus)
        return;
    MsgParametersClass p;
    if (msg == Msg_EvEdPriv_ShowProgress) {
        p.EventEditorPrivMSG_ProgressBarTitle = QString::fromLatin1(EvEd_WaveEvent_Snapshot_Class::ProgressTitle);
        p.EventEditorPrivMSG_ProgressBarFactor = factor;
    }
    bus->SendMsg(-1, msg, p, true);
}

} // namespace

bool EvEd_WaveEvent_Snapshot_Class::Generate(const QString &AudioFilePath)
{
    // Dropped before any check, so every failing return leaves no overview rather than that of the
    // previous file.
    overview_.reset();
    // Held for the whole computation: the progress messages process window messages, and a click in
    // them may replace the current project.
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    // A path the project cannot resolve becomes an empty string, which the check below turns into
    // a failure. Without a project the path is used as given.
    const QString absolutePath = project ? project->FixAudioFilePath(AudioFilePath).value_or(QString()) : AudioFilePath;
    const QString osPath = corvanta::toOsPath(absolutePath);
    if (osPath.isEmpty() || !QFileInfo(osPath).isFile())
        return false;

    // The cache is keyed by the path exactly as the event stores it.
    const std::shared_ptr<UTIL_WaveSnapshot_Cache> cache =
        project ? std::dynamic_pointer_cast<UTIL_WaveSnapshot_Cache>(project->waveSnapshotCache()) : nullptr;
    const FileStamp before = stampOf(absolutePath);
    if (cache)
        if (std::shared_ptr<const WaveOverview> known = cache->GetFile_Snapshot(AudioFilePath, before.modTime, before.size)) {
            overview_ = std::move(known);
            return true;
        }

    const std::shared_ptr<MsgSenderClass> bus = project ? project->MsgSender() : nullptr;
    const WaveDecodeResult decoded = DecodeWaveOverview(
        absolutePath, [&bus](double factor) { sendProgress(bus, Msg_EvEdPriv_ShowProgress, factor); });
    // This depends on the stream having been opened, not on success, so a decode that fails
    // halfway still takes the progress bar down.
    if (decoded.openedStream)
        sendProgress(bus, Msg_EvEdPriv_HideProgress, 0);
    if (!decoded.overview)
        return false;
    if (cache) {
        const FileStamp after = stampOf(absolutePath);
        cache->AddFile_Snapshot(AudioFilePath, after.modTime, after.size, decoded.overview);
    }
    overview_ = decoded.overview;
    return true;
}

// An overview must be held, since it is dereferenced unchecked; Draw returns before calling this
// when there is none. Pixel p counts from the event's left edge, and Event_StartMS shifts it into
// the file: p = 10 at 20 ms per pixel with a start of 500 gives 700 ms. With 40 ms blocks that is
// position 17.5, halfway between blocks 17 and 18.
void EvEd_WaveEvent_Snapshot_Class::BarValues(int32_t p, int32_t Event_StartMS, int32_t Event_EndMS, int32_t viewScaleMS,
                                              int32_t &Up, int32_t &Down) const
{
    Up = Down = 0;
    const WaveOverview &o = *overview_;
    const int32_t blockMs = o.Snapshot_BlockMS();
    const int32_t last = o.SnapshotArray_UBound();
    // The product is formed in 64 bits because a far pixel at a coarse scale can exceed 32 bits.
    const int64_t ms = static_cast<int64_t>(p) * viewScaleMS + Event_StartMS;
    if (ms % blockMs == 0) {
        const int64_t b = ms / blockMs;
        if (b < 0 || b > last)
            return;
        Up = o.Up(static_cast<int32_t>(b));
        Down = o.Down(static_cast<int32_t>(b));
    } else {
        const double position = static_cast<double>(ms) / blockMs;
        const double fb = std::floor(position);
        if (fb < 0 || fb > last)
            return;
        const int32_t b = static_cast<int32_t>(fb);
        // The last block is its own right neighbour, so a position just past it keeps its height
        // and nothing beyond the array is read.
        const int32_t n = std::clamp(b + 1, 0, last);
        const double f = position - fb;
        Up = R(o.Up(b) + (o.Up(n) - o.Up(b)) * f);
        Down = R(o.Down(b) + (o.Down(n) - o.Down(b)) * f);
    }
    // Gain comes before the fades, so clipping happens at full level: 200 with gain 1.5 is cut to
    // 255, and halfway through a fade gives 128, not 150.
    if (GainFactor != 1.0) {
        Up = R(std::clamp(Up * GainFactor, 0.0, 255.0));
        Down = R(std::clamp(Down * GainFactor, 0.0, 255.0));
    }
    // Fade times count from the event's start, not the file's, so Event_StartMS is left out here.
    const double t = static_cast<double>(p) * viewScaleMS;
    // Where both fades cover a pixel, only the fade-in applies.
    if (fadeIn_EndMS > 0 && t <= fadeIn_EndMS) {
        Up = R(Up * t / fadeIn_EndMS);
        Down = R(Down * t / fadeIn_EndMS);
    } else if (fadeOut_StartMS > 0 && t >= fadeOut_StartMS) {
        // A fade-out starting at or past the event's end has no length to fade over: silent from its
        // start. The factor never goes below 0, so the bars past the event's end do not turn over.
        const double span = static_cast<double>(Event_EndMS) - Event_StartMS - fadeOut_StartMS;
        // For an event from 1000 to 5000 with the fade-out at 3000, span is 1000, and t = 3250
        // gives a factor of 0.75.
        const double factor = span > 0 ? std::clamp(1.0 - (t - fadeOut_StartMS) / span, 0.0, 1.0) : 0.0;
        Up = R(Up * factor);
        Down = R(Down * factor);
    }
}

void EvEd_WaveEvent_Snapshot_Class::Draw(UTIL_VirtualDC &vDC, int32_t x1, int32_t Y1, int32_t x2, int32_t y2,
                                         int32_t picLeft, int32_t Event_StartMS, int32_t Event_EndMS,
                                         int32_t viewScaleMS)
{
    // Painting goes from back to front: background, fade areas, centre line, bars. An area less
    // than 4 pixels high gets the background only.
    vDC.FillArea(x1, Y1, x2, y2, static_cast<uint32_t>(BackgroundColor));
    if (y2 - Y1 < 4)
        return;
    const int32_t clip = picLeft < 0 ? picLeft : 0;
    // A scale below 1 ms per pixel never comes from the editor; it would only divide by zero here.
    const int32_t scale = std::max(viewScaleMS, 1);
    if (fadeIn_EndMS > 0)
        vDC.FillArea(x1, Y1, R(clip + static_cast<double>(fadeIn_EndMS) / scale), y2,
                     static_cast<uint32_t>(FadeIn_BackColor));
    if (fadeOut_StartMS > 0)
        vDC.FillArea(R(clip + static_cast<double>(fadeOut_StartMS) / scale), Y1, x2, y2,
                     static_cast<uint32_t>(FadeOut_BackColor));
    const int32_t half = R((y2 - Y1) / 2.0);
    const int32_t midY = Y1 + half;
    const uint32_t fore = static_cast<uint32_t>(ForegroundColor);
    vDC.DRAWLine(x1, midY, x2, midY, fore);
    if (!overview_)
        return;
    // The same shift as clip with the sign reversed: clip turns event pixels into picture
    // positions, offset turns them back. With picLeft = -30, a fade-in of 2000 ms at 20 ms per
    // pixel ends at x = 70, and x = 70 asks BarValues for pixel 100.
    const int32_t offset = picLeft < 0 ? -picLeft : 0;
    const double perLevel = half / 255.0;
    for (int32_t x = x1; x <= x2; ++x) {
        int32_t up = 0, down = 0;
        BarValues(x + offset, Event_StartMS, Event_EndMS, scale, up, down);
        vDC.DRAWLine(x, midY, x, R(midY - up * perLevel), fore);
        vDC.DRAWLine(x, midY, x, R(midY + down * perLevel), fore);
    }
}

void WaveSnapshots_Install()
{
    SetEventWaveSnapshotFactory([] { return std::make_unique<EvEd_WaveEvent_Snapshot_Class>(); });
    // Generate casts the project's cache to this type; with another type the cast gives null and
    // every call decodes the file.
    SetWaveSnapshotCacheFactory([] { return std::make_shared<UTIL_WaveSnapshot_Cache>(); });
}
