// The .videodemo layout. Numbers are little-endian, doubles IEEE 754, nothing is padded. A text is a
// 16-bit unsigned byte count and that many bytes (ScriptText), with no terminator.
//
//   header:  i32 version (1), text VideoPath, i32 RelativePath, i32 next event ID, i32 U
//   then U + 1 slot records, slots 0..U in slot order, 64 bytes plus their two texts each:
//            f64 Time, text Payload.Text, f64 Payload.Value, i16 Kind, i32 ID, i32 PrevID,
//            i32 NextID, text BookmarkName, i16 Used (-1/0), f64 AbsTime, i16 ReservedFlag,
//            i16 Shown, 16 bytes ReservedBytes
#include "model/VideoDemoFile.h"

#include "model/ScriptPaths.h"
#include "model/ScriptText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plivet {

namespace {

constexpr std::int32_t kVersion = 1;
constexpr qsizetype kSlotFixedBytes = 64;
const QString kInvalidVersion = QStringLiteral("Invalid file version");
const QString kErrorLoading = QStringLiteral("Error loading file");
const QString kErrorSaving = QStringLiteral("Error saving file");

class Writer {
public:
    template <typename T> void number(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        out_.append(bytes, sizeof(T));
    }
    bool text(const QString &value)
    {
        const QByteArray bytes = encodeScriptText(value);
        if (bytes.size() > 0xFFFF)
            return false;
        number(static_cast<std::uint16_t>(bytes.size()));
        out_.append(bytes);
        return true;
    }
    void raw(const void *data, qsizetype size) { out_.append(static_cast<const char *>(data), size); }
    QByteArray take() { return std::move(out_); }

private:
    QByteArray out_;
};

// Every read checks the bytes left first; after the first short read all reads give zeros and
// ok() stays false.
class Reader {
public:
    explicit Reader(QByteArrayView data) : data_(data) {}
    bool ok() const { return ok_; }
    qsizetype left() const { return data_.size() - pos_; }

    template <typename T> T number()
    {
        if (!take(sizeof(T)))
            return T{};
        return qFromLittleEndian<T>(data_.data() + pos_ - static_cast<qsizetype>(sizeof(T)));
    }
    QString text()
    {
        const auto count = number<std::uint16_t>();
        if (!take(count))
            return QString();
        return decodeScriptText(data_.sliced(pos_ - count, count));
    }
    void raw(void *into, qsizetype size)
    {
        if (take(size))
            std::memcpy(into, data_.data() + pos_ - size, static_cast<size_t>(size));
    }

private:
    bool take(qsizetype size)
    {
        if (!ok_ || size > left()) {
            ok_ = false;
            return false;
        }
        pos_ += size;
        return true;
    }

    QByteArrayView data_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// A NaN time would never come due and block every event after it; an infinite one makes the script
// endless. Merely huge values are brought within kMaxSeconds, so a script stays loadable.
bool takeUsedEvent(ScriptEventRecord &e)
{
    if (!isKnownEventKind(e.Kind) || !std::isfinite(e.Time) || !std::isfinite(e.Payload.Value) || e.ID >= InsertAtEnd)
        return false;
    e.Time = std::clamp(e.Time, -kMaxSeconds, kMaxSeconds);
    e.Payload.Value = std::clamp(e.Payload.Value, -kMaxSeconds, kMaxSeconds);
    return true;
}

// Exactly one chain through all used slots: unique IDs, one first and one last event, each step's
// NextID naming a used slot whose PrevID names the step before, and no slot visited twice.
bool linksFormOneChain(const std::vector<ScriptEventRecord> &events)
{
    QHash<std::int32_t, int> slotById;
    int first = -1, firsts = 0, lasts = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const ScriptEventRecord &e = events[i];
        if (!e.isUsed())
            continue;
        if (slotById.contains(e.ID))
            return false;
        slotById.insert(e.ID, static_cast<int>(i));
        if (e.PrevID == NoLinkID) {
            first = static_cast<int>(i);
            ++firsts;
        }
        lasts += e.NextID == NoLinkID ? 1 : 0;
    }
    if (slotById.isEmpty())
        return true;
    if (firsts != 1 || lasts != 1)
        return false;
    qsizetype visited = 1;
    for (int slot = first; events[static_cast<size_t>(slot)].NextID != NoLinkID; ++visited) {
        const ScriptEventRecord &e = events[static_cast<size_t>(slot)];
        const int next = slotById.value(e.NextID, -1);
        if (next < 0 || events[static_cast<size_t>(next)].PrevID != e.ID || visited >= slotById.size())
            return false;
        slot = next;
    }
    return visited == slotById.size();
}

} // namespace

std::optional<QByteArray> encodeVideoDemo(const VideoDemoHeaderRecord &header, const ScriptDocument &script)
{
    Writer w;
    w.number(kVersion);
    if (!w.text(header.VideoPath))
        return std::nullopt;
    w.number(header.RelativePath);
    w.number(script.nextEventID());
    w.number(static_cast<std::int32_t>(script.upperBound()));
    for (const ScriptEventRecord &e : script.events()) {
        w.number(e.Time);
        if (!w.text(e.Payload.Text))
            return std::nullopt;
        w.number(e.Payload.Value);
        w.number(e.Kind);
        w.number(e.ID);
        w.number(e.PrevID);
        w.number(e.NextID);
        if (!w.text(e.BookmarkName))
            return std::nullopt;
        w.number(e.Used);
        w.number(e.AbsTime);
        w.number(e.ReservedFlag);
        w.number(e.Shown);
        w.raw(e.ReservedBytes.data(), static_cast<qsizetype>(e.ReservedBytes.size()));
    }
    return w.take();
}

DecodedVideoDemo decodeVideoDemo(QByteArrayView bytes)
{
    DecodedVideoDemo result;
    auto fail = [&result](VideoDemoError error) {
        result.error = error;
        return std::move(result);
    };
    if (bytes.isEmpty())
        return fail(VideoDemoError::Empty);
    Reader r(bytes);
    if (r.number<std::int32_t>() != kVersion || !r.ok())
        return fail(VideoDemoError::InvalidVersion);
    result.header.VideoPath = r.text();
    result.header.RelativePath = r.number<std::int32_t>();
    const auto storedNextID = r.number<std::int32_t>();
    const auto upperBound = r.number<std::int32_t>();
    if (!r.ok())
        return fail(VideoDemoError::Truncated);
    // Checked before the slots are allocated: the count may be anything.
    const qint64 count = qint64(upperBound) + 1;
    if (count < 0 || count > ScriptDocument::kMaxSlots || count * kSlotFixedBytes > r.left())
        return fail(VideoDemoError::BadSlotCount);

    std::vector<ScriptEventRecord> events(static_cast<size_t>(count));
    qint64 nextID = storedNextID;
    for (ScriptEventRecord &e : events) {
        e.Time = r.number<double>();
        e.Payload.Text = r.text();
        e.Payload.Value = r.number<double>();
        e.Kind = r.number<std::int16_t>();
        e.ID = r.number<std::int32_t>();
        e.PrevID = r.number<std::int32_t>();
        e.NextID = r.number<std::int32_t>();
        e.BookmarkName = r.text();
        e.Used = r.number<std::int16_t>();
        e.AbsTime = r.number<double>();
        e.ReservedFlag = r.number<std::int16_t>();
        e.Shown = r.number<std::int16_t>();
        r.raw(e.ReservedBytes.data(), static_cast<qsizetype>(e.ReservedBytes.size()));
        if (!r.ok())
            return fail(VideoDemoError::Truncated);
        // Free slots keep whatever a deleted event left in them and are never read.
        if (e.isUsed()) {
            if (!takeUsedEvent(e))
                return fail(VideoDemoError::BadEvent);
            nextID = std::max(nextID, qint64(e.ID) + 1);
        }
    }
    if (!linksFormOneChain(events))
        return fail(VideoDemoError::BadLinks);
    if (nextID >= InsertAtEnd)
        return fail(VideoDemoError::BadNextID);
    result.script.replace(std::move(events), static_cast<std::int32_t>(nextID));
    return result;
}

QString videoDemoLoadReason(VideoDemoError error, const QString &path)
{
    switch (error) {
    case VideoDemoError::None:
    case VideoDemoError::InvalidVersion:
    case VideoDemoError::TextTooLong:
    case VideoDemoError::WriteFailed:
        break;
    case VideoDemoError::Empty:
        return QStringLiteral("The file is empty: ") + path;
    case VideoDemoError::Truncated:
        return QStringLiteral("The file is cut short: it ends in the middle of its data.");
    case VideoDemoError::BadSlotCount:
        // The count comes first in the file: a count larger than the bytes that follow is most often a
        // file cut short.
        return QStringLiteral("Its number of events does not fit: the file is cut short, or it has too many events "
                              "(at most %1).").arg(ScriptDocument::kMaxSlots);
    case VideoDemoError::BadEvent:
        return QStringLiteral("An event has an invalid time, value or kind.");
    case VideoDemoError::BadLinks:
        return QStringLiteral("The links between the events are broken: they do not form one list.");
    case VideoDemoError::BadNextID:
        return QStringLiteral("The file's next event number is out of range.");
    case VideoDemoError::NotAFile: {
        if (path.contains(QStringLiteral("://")))
            return QStringLiteral("A web address cannot be opened; choose a script file on this computer.");
        const QFileInfo info(path);
        if (!info.exists())
            return QStringLiteral("The file does not exist: ") + path;
        if (info.isDir())
            return QStringLiteral("This is a folder, not a script file: ") + path;
        if (!info.isFile())
            return QStringLiteral("This is a device or a FIFO, not a script file: ") + path;
        return QStringLiteral("The file is too large to be a script (over %1 MB).").arg(kMaxFileBytes / (1024 * 1024));
    }
    case VideoDemoError::ReadFailed:
        return QStringLiteral("The file cannot be read: ") + path;
    }
    return QString();
}

VideoDemoLoadResult Module1_VideoDemo_Load(const QString &path, ScriptDocument &script)
{
    VideoDemoLoadResult result;
    auto fail = [&result, &path](VideoDemoError error) {
        result.error = error;
        result.message = error == VideoDemoError::InvalidVersion ? kInvalidVersion
                                                                 : kErrorLoading + QStringLiteral("\r\n") + videoDemoLoadReason(error, path);
        return result;
    };
    // A FIFO or device would block the read or never end; a real script is a few kB.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileBytes)
        return fail(VideoDemoError::NotAFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(VideoDemoError::ReadFailed);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxFileBytes)
        return fail(VideoDemoError::ReadFailed);

    DecodedVideoDemo decoded = decodeVideoDemo(bytes);
    if (decoded.error != VideoDemoError::None)
        return fail(decoded.error);
    // A missing video is the video control's to report; a device, FIFO or folder is never a video
    // and could hang the player that opens it. Either way the events are the user's work and load,
    // so the script can be opened and given its video again.
    const std::optional<QString> video = resolveVideoPath(decoded.header.VideoPath, path);
    const bool refused = !video || (!video->isEmpty() && QFileInfo::exists(*video) && !QFileInfo(*video).isFile());

    script = std::move(decoded.script);
    result.ok = true;
    result.videoPath = refused ? QString() : *video;
    result.refusedVideoPath = refused ? decoded.header.VideoPath : QString();
    result.relativePath = decoded.header.RelativePath != 0;
    return result;
}

VideoDemoSaveResult Module1_VideoDemo_Save(const QString &targetPath, const ScriptDocument &script, const QString &videoFilePath,
                                           bool relativePath, const QString &scratchFolder)
{
    VideoDemoSaveResult result;
    auto fail = [&result](VideoDemoError error) {
        result.error = error;
        result.message = kErrorSaving;
        return result;
    };
    VideoDemoHeaderRecord header;
    header.RelativePath = relativePath ? 1 : 0;
    header.VideoPath = relativePath ? Module1_Path_GetFileName(videoFilePath) : videoFilePath;
    const std::optional<QByteArray> bytes = encodeVideoDemo(header, script);
    if (!bytes)
        return fail(VideoDemoError::TextTooLong);

    auto writeWhole = [&bytes](const QString &path) {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit();
    };
    if (!scratchFolder.isEmpty() && !writeWhole(QDir(scratchFolder).filePath(QStringLiteral("tmpsave.dat"))))
        return fail(VideoDemoError::WriteFailed);
    // The rename would replace a read-only file that a plain write may not touch.
    const QFileInfo target(targetPath);
    if ((target.exists() && !target.isWritable()) || !writeWhole(targetPath))
        return fail(VideoDemoError::WriteFailed);
    result.ok = true;
    return result;
}

} // namespace plivet
