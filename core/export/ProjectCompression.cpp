/*
 * Converts the project's relative ".wav" wave files to WMA and points the events at the new files.
 * StartCompression collects the events, then plans a free destination for each source and has
 * ConvertFile transcode it through a WmaTranscodeJob while the view shows progress. Event paths
 * change only after the whole loop has run, so a cancel or a failed file leaves the events
 * concerned on their WAV. Cancel can arrive while a job runs, because the waiting loop calls
 * DoEvents; cancelFlag_ and job_ carry it to the work in progress.
 */
#include "export/ProjectCompression.h"

#include "export/EncoderErrors.h"
#include "export/WmaTranscodeJob.h"

#include "app/Settings.h"
#include "aul.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/DoEvents.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"
#include "vb/Rounding.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdlib>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Compress project");
// Highest number tried as a prefix; the plain name comes first as number 0.
constexpr int kMaxNumberedNames = 1000;

// Every wave event of the project, channel by channel (music first) and in time order.
template <class Visit>
void forEachWaveEvent(ProjectFile_Class &project, Visit visit)
{
    for (int32_t c = 0; c < project.Chn_GetChannelClass_TotalN(); ++c) {
        const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelObj_by_Index(c);
        if (!channel || !channel->CDC)
            continue;
        channel->CDC->ForEachWaveEvent(
            [&](int32_t, double, const std::shared_ptr<CDC_Event_Wave_Class> &event) { visit(*event); });
    }
}

// The project's own takes: relative to the audio folder and ending in ".wav" in any case.
bool isCompressible(const QString &filePath)
{
    // "Takes/A.WAV" passes; an absolute path, or a name such as "a.wave", does not.
    return !Util_IsAbsolutePath(filePath) && filePath.right(4).toLower() == QLatin1String(".wav");
}

// The same file for the file system of a Windows-made project: separators alike, case ignored.
QString sameFileKey(const QString &path)
{
    // "Music\Take.WAV" and "music/take.wav" both become "music/take.wav".
    QString key = path.toLower();
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}

// Empty when the project cannot resolve the path; callers take that as no usable file.
QString osPathOf(ProjectFile_Class &project, const QString &filePath)
{
    const std::optional<QString> resolved = project.FixAudioFilePath(filePath);
    return resolved ? corvanta::toOsPath(*resolved) : QString();
}

} // namespace

ProjectCompression::ProjectCompression(CompressionView &view) : view_(view) {}

ProjectCompression::~ProjectCompression() = default;

void ProjectCompression::Cancel()
{
    // The flag is set even when no job runs, so that a cancel between two files is still seen by
    // the loop in StartCompression.
    cancelFlag_ = true;
    if (job_)
        job_->cancel();
}

void ProjectCompression::AddError(const QString &text)
{
    // The leading line break lets the collected text follow "Errors:" directly in the closing
    // summary.
    errorText_ += kCrLf + text;
}

// Walks a zero-terminated list; a null list gives 0. Of two equally near rates the first listed
// wins: with 96000 before 128000, a wanted 112000 gives 96000.
uint32_t ProjectCompression::NearestInList(const uint32_t *rates, uint32_t wanted)
{
    if (rates == nullptr)
        return 0;
    uint32_t best = 0;
    int64_t bestDistance = 100000000;
    for (; *rates != 0; ++rates) {
        // Subtracted as signed 64-bit, since an unsigned difference would wrap when the rate is
        // below the wanted one.
        const int64_t distance = std::llabs(static_cast<int64_t>(*rates) - static_cast<int64_t>(wanted));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = *rates;
        }
    }
    return best;
}

uint32_t ProjectCompression::NearestBitrate(uint32_t channels, uint32_t rate, uint32_t wanted)
{
    return NearestInList(aul_wma_get_rates(rate, channels, AUL_WMA_STANDARD), wanted);
}

// Gives the first name that is neither on disk, nor named by an event, nor planned for another
// source in this run. Empty when the path cannot be resolved or every numbered name is in use.
QString ProjectCompression::planDestination(ProjectFile_Class &project, const QString &source,
                                            const std::vector<Entry> &entries) const
{
    QSet<QString> taken;
    for (const Entry &entry : entries)
        if (!entry.destination.isEmpty() && entry.source != source)
            taken.insert(sameFileKey(osPathOf(project, entry.destination)));
    // Names used by events count even when their file is missing on disk, otherwise such an event
    // would suddenly play the new file.
    forEachWaveEvent(project, [&](CDC_Event_Wave_Class &event) { taken.insert(sameFileKey(osPathOf(project, event.FilePath))); });

    const QString base = Util_RemoveLastExtension(source);
    // The number goes before the file name, not the folder: for "Music/take.wav" the base has 10
    // characters and the name 4, so at 6 the second try is "Music/1 - take.wma".
    const qsizetype nameStart = base.size() - Util_GetFileName(base).size();
    for (int n = 0; n <= kMaxNumberedNames; ++n) {
        QString candidate = base + QStringLiteral(".wma");
        if (n > 0)
            candidate.insert(nameStart, QStringLiteral("%1 - ").arg(n));
        const QString os = osPathOf(project, candidate);
        if (os.isEmpty())
            return {};
        const QFileInfo info(os);
        // exists() follows links and is false for a broken one, hence the separate link test.
        if (!info.exists() && !info.isSymLink() && !taken.contains(sameFileKey(os)))
            return candidate;
    }
    return {};
}

ProjectCompression::Outcome ProjectCompression::StartCompression(std::shared_ptr<ProjectFile_Class> project)
{
    using corvanta::MsgBox;
    cancelFlag_ = false;
    errorText_.clear();

    // One entry per event, so a file used by several events appears several times.
    std::vector<Entry> entries;
    if (project)
        forEachWaveEvent(*project, [&](CDC_Event_Wave_Class &event) {
            if (isCompressible(event.FilePath))
                entries.push_back({event.FilePath, QString(), false});
        });
    if (entries.empty()) {
        MsgBox(QStringLiteral("There are no files to compress"), corvanta::MsgButtons::OkOnly);
        return Outcome::NothingToCompress;
    }

    // The files are about to change under the player and the recorder.
    project->util_StopIfPlayingOrRecording();
    // Taken before any path changes, so that one undo brings back all the WAV references; the
    // cancel path below relies on it too.
    project->Undo()->AddUndo(QStringLiteral("compress project"), Undo_Class::DataType_Project, -1, -1);

    int32_t errorCount = 0;
    const int count = static_cast<int>(entries.size());
    for (int k = 0; k < count; ++k) {
        Entry &entry = entries[static_cast<size_t>(k)];
        // A file that several events use gets one destination; converted once, it is not written again.
        const Entry *earlier = nullptr;
        for (int j = 0; j < k; ++j)
            if (entries[static_cast<size_t>(j)].source == entry.source)
                earlier = &entries[static_cast<size_t>(j)];
        // If the earlier attempt failed, its destination is kept and the conversion is tried
        // again.
        entry.destination = earlier ? earlier->destination : planDestination(*project, entry.source, entries);
        const QString sourcePath = osPathOf(*project, entry.source);
        view_.showFile(k + 1, count, Util_GetFileName(sourcePath));

        if (earlier && earlier->converted) {
            view_.showDestination(Util_GetFileName(osPathOf(*project, entry.destination)));
            view_.showProgress(100);
            entry.converted = true;
        } else if (entry.destination.isEmpty()) {
            view_.showDestination(QString());
            AddError(sourcePath + QStringLiteral(" [Error creating file]"));
            ++errorCount;
        } else {
            const QString destinationPath = osPathOf(*project, entry.destination);
            view_.showDestination(Util_GetFileName(destinationPath));
            entry.converted = ConvertFile(sourcePath, destinationPath);
            // A conversion ended by the user also returns false, but is not an error.
            if (!entry.converted && !cancelFlag_)
                ++errorCount;
        }

        if (cancelFlag_) {
            MsgBox(QStringLiteral("Compression cancelled"), corvanta::MsgButtons::OkOnly);
            project->Undo()->Undo();
            return Outcome::Cancelled;
        }
    }

    // Each event takes the file converted from its own; a failed one keeps its WAV. The engine plays
    // the old files until its next full reload; they stay on disk until then.
    forEachWaveEvent(*project, [&](CDC_Event_Wave_Class &event) {
        if (Util_IsAbsolutePath(event.FilePath))
            return;
        for (const Entry &entry : entries)
            if (entry.converted && entry.source == event.FilePath) {
                // The source strings must match exactly, as they were copied from the events
                // themselves.
                event.FilePath = entry.destination;
                break;
            }
    });

    QString summary = QStringLiteral("Done !");
    if (errorCount > 0)
        summary += kCrLf + QStringLiteral("Error: %1 file(s) were not compressed").arg(errorCount) + kCrLf +
                   QStringLiteral("Errors:") + errorText_;
    MsgBox(summary, corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Information, kTitle);
    return Outcome::Done;
}

// Transcodes one file at its own rate and channel count. True only when all was read, written and
// closed; otherwise the stream is freed and, except after a cancel, the caller counts an error.
bool ProjectCompression::ConvertFile(const QString &source, const QString &destination)
{
    const aul_handle stream =
        source.isEmpty() ? 0 : aul_stream_open_file(source.toUtf8().constData(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN | AUL_UNICODE);
    aul_channel_info info{};
    const uint64_t length = stream != 0 ? aul_channel_get_length(stream, AUL_POS_BYTE) : UINT64_MAX;
    if (stream == 0 || !aul_channel_get_info(stream, &info) || length == UINT64_MAX) {
        if (stream != 0)
            aul_stream_free(stream);
        AddError(source + QStringLiteral(" [Error loading file]"));
        return false;
    }

    const double stereoBitrate = EncWMAFormat.bitrate;
    // The setting is meant for stereo; any other channel count asks for half, so 128000 becomes
    // 64000 for mono.
    const auto wanted = static_cast<uint32_t>(info.chans == 2 ? stereoBitrate : vb::RoundHalfEven(stereoBitrate / 2));
    const uint32_t bitrate = NearestBitrate(info.chans, info.rate, wanted);
    const QByteArray destinationUtf8 = destination.toUtf8();
    // Must be asked before the encoder opens, because opening may create the file; one that was
    // already there is not deleted after a refused start.
    const bool destinationExisted = QFileInfo::exists(destination);
    const aul_enc encoder = aul_wma_open_file(info.rate, info.chans, AUL_WMA_STANDARD, bitrate, destinationUtf8.constData());
    if (encoder == 0) {
        const QString suffix = encoderErrorSuffix(aul_get_last_error(), true);
        if (!suffix.isEmpty())
            AddError(destination + suffix);
        aul_stream_free(stream);
        if (!destinationExisted)
            QFile::remove(destination); // what a refused start may have created
        return false;
    }

    view_.showProgress(0);
    WmaTranscodeJob job(stream, encoder, length);
    // Lets Cancel reach the job. It points to a local object, so it is cleared before this method
    // returns.
    job_ = &job;
    // A cancel that came before job_ was set found no job to stop, so it is passed on here.
    if (cancelFlag_)
        job.cancel();
    job.start();
    while (!job.waitFinished(10)) {
        const double done = static_cast<double>(job.bytesDone());
        // 250 of 1000 bytes shows 25; a stream of length 0 shows 100 instead of dividing by zero.
        view_.showProgress(static_cast<int>(vb::RoundHalfEven(length > 0 ? done / static_cast<double>(length) * 100 : 100)));
        DoEvents();
    }
    job_ = nullptr;

    // Closed before the results are judged, so that the file is finished before a removal and a
    // failed close counts as a write error.
    const bool closed = aul_wma_close(encoder);
    aul_stream_free(stream);
    // Tested first, so that a cancelled file adds no error text.
    if (job.cancelled()) {
        // Nothing will name a file cut short by the cancel.
        QFile::remove(destination);
        return false;
    }
    if (job.writeFailed() || !closed) {
        QFile::remove(destination);
        AddError(destination + QStringLiteral(" [Error writing file]"));
        return false;
    }
    if (job.readFailed()) {
        QFile::remove(destination);
        AddError(source + QStringLiteral(" [Error reading file]"));
        return false;
    }
    view_.showProgress(100);
    return true;
}
