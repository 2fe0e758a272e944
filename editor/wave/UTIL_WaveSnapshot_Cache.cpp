// The snapshot cache, its lookups and its file.
#include "wave/UTIL_WaveSnapshot_Cache.h"

#include "model/ChannelDataClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/LegacyCodePage.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <algorithm>


namespace {

// Longest string a 1.0 file holds: the 16-bit count's last value is reserved by the Windows program's
// record writer for a longer form.
constexpr qint64 kMaxVersion1String = 65534;

// Reads the file's fields in order; every declared length is checked against the bytes that remain
// before anything is allocated.
class CacheFileReader {
public:
    // The file must already be open and must outlive the reader, which keeps only a reference. The
    // size is taken once, and remaining_ counts down from it.
    explicit CacheFileReader(QFile &file) : file_(file), remaining_(file.size()) {}

    qint64 remaining() const { return remaining_; }
    bool ok() const { return ok_; }

    // Numbers are little-endian whatever the host. A failed read yields zero and leaves ok() false
    // for good, so a caller can read several fields and check once before using them.
    template <class T>
    T number()
    {
        unsigned char bytes[sizeof(T)] = {};
        if (!take(reinterpret_cast<char *>(bytes), sizeof(T)))
            return T{};
        return qFromLittleEndian<T>(bytes);
    }
    QByteArray string(bool wideCount)
    {
        // A damaged count of 4,000,000,000 in a small file ends here, before the buffer is
        // created.
        const qint64 count = wideCount ? static_cast<qint64>(number<uint32_t>()) : static_cast<qint64>(number<uint16_t>());
        if (!ok_ || count > remaining_) {
            ok_ = false;
            return {};
        }
        QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
        take(bytes.data(), count);
        return ok_ ? bytes : QByteArray();
    }

private:
    // Both readers go through here. After the first failure nothing more is read, so later fields
    // cannot be taken from a wrong position.
    bool take(char *to, qint64 count)
    {
        if (!ok_ || count > remaining_ || file_.read(to, count) != count) {
            ok_ = false;
            return false;
        }
        remaining_ -= count;
        return true;
    }

    QFile &file_;
    qint64 remaining_;
    bool ok_ = true;
};

template <class T>
void appendNumber(QByteArray &out, T value)
{
    unsigned char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(reinterpret_cast<const char *>(bytes), sizeof(T));
}

// The size is narrowed without a check, so the caller must ask for the wide count when a string
// does not fit 16 bits. SaveCacheData decides this for the whole file in advance.
void appendString(QByteArray &out, const QByteArray &bytes, bool wideCount)
{
    if (wideCount)
        appendNumber<uint32_t>(out, static_cast<uint32_t>(bytes.size()));
    else
        appendNumber<uint16_t>(out, static_cast<uint16_t>(bytes.size()));
    out.append(bytes);
}

// A path that does not resolve stands for itself. Lower-casing makes this comparison ignore case,
// whereas FindEntry matches the stored path exactly.
QString lowerAbsolute(ProjectFile_Class &project, const QString &filePath)
{
    return project.FixAudioFilePath(filePath).value_or(filePath).toLower();
}

} // namespace

UTIL_WaveSnapshot_Cache::UTIL_WaveSnapshot_Cache()
{
    ClearCache();
}

void UTIL_WaveSnapshot_Cache::ClearCache()
{
    entries_.assign(EntryCount, CacheEntry{});
}

// Unused slots are skipped because they may still hold the path of a dropped entry.
int32_t UTIL_WaveSnapshot_Cache::FindEntry(const QString &FilePath) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].InUse && entries_[i].FilePath == FilePath)
            return static_cast<int32_t>(i);
    return -1;
}

void UTIL_WaveSnapshot_Cache::AddFile_Snapshot(const QString &FilePath, double FileModTime, int32_t FileSize,
                                               std::shared_ptr<const WaveOverview> overview)
{
    const int32_t found = FindEntry(FilePath);
    // A new path pushes every entry one place down (the last falls out); a known one moves to the front.
    const size_t from = found < 0 ? entries_.size() - 1 : static_cast<size_t>(found);
    // Runs from the back so that no entry is overwritten before it has moved. With the path found
    // at 3, entries 2, 1 and 0 move to 3, 2 and 1, and the old entry 3 is gone.
    for (size_t k = from; k > 0; --k)
        entries_[k] = std::move(entries_[k - 1]);
    CacheEntry &entry = entries_[0];
    // Clears what the move left behind, including any stored document that belonged to the earlier
    // entry.
    entry = CacheEntry{};
    entry.InUse = true;
    entry.FilePath = FilePath;
    entry.FileModTime = FileModTime;
    entry.FileSize = FileSize;
    entry.overview = std::move(overview);
}

// The pointer leads into entries_ and holds only until the table is next changed. An outdated
// entry stays where it is; adding the same path again replaces it.
UTIL_WaveSnapshot_Cache::CacheEntry *UTIL_WaveSnapshot_Cache::matchingEntry(const QString &FilePath, double FileModTime,
                                                                            int32_t FileSize)
{
    const int32_t found = FindEntry(FilePath);
    if (found < 0)
        return nullptr;
    CacheEntry &entry = entries_[static_cast<size_t>(found)];
    if (entry.FileModTime != FileModTime || entry.FileSize != FileSize)
        return nullptr;
    return &entry;
}

std::shared_ptr<const WaveOverview> UTIL_WaveSnapshot_Cache::GetFile_Snapshot(const QString &FilePath, double FileModTime,
                                                                             int32_t FileSize)
{
    CacheEntry *entry = matchingEntry(FilePath, FileModTime, FileSize);
    if (!entry)
        return nullptr;
    // Loaded entries carry only their document text, which is parsed on the first matching lookup.
    // A large cache file therefore costs no parsing for files that are not asked for.
    if (!entry->overview && !entry->storedDocument.isNull()) {
        ++documentsParsed_;
        entry->overview = WaveOverview::LoadXMLData(corvanta::LegacyCodePage::decodeText(entry->storedDocument));
        // The text is no longer needed, since documentBytes can produce it again from the
        // overview.
        entry->storedDocument = QByteArray();
        // A document that cannot be read is dropped, so the overview is made again from the file.
        if (!entry->overview) {
            entry->InUse = false;
            return nullptr;
        }
    }
    return entry->overview;
}

// An entry that was loaded but never looked up goes back to the file with its stored bytes
// unchanged, without being parsed.
QByteArray UTIL_WaveSnapshot_Cache::documentBytes(const CacheEntry &entry) const
{
    if (!entry.InUse)
        return {};
    if (entry.overview)
        return corvanta::LegacyCodePage::encodeText(entry.overview->GetXMLData());
    return entry.storedDocument;
}

bool UTIL_WaveSnapshot_Cache::SaveCacheData(const QString &Filename)
{
    const QString osPath = corvanta::toOsPath(Filename);
    if (osPath.isEmpty())
        return false;
    struct Texts {
        QByteArray path, document;
    };
    // All texts are encoded before anything is written, because the version stands at the start of
    // the file and depends on the longest string. A single path or document above 65534 bytes
    // gives the whole file 32-bit counts.
    std::vector<Texts> texts;
    texts.reserve(entries_.size());
    bool fitsVersion1 = true;
    for (const CacheEntry &entry : entries_) {
        Texts t{corvanta::LegacyCodePage::encodeText(entry.FilePath), documentBytes(entry)};
        fitsVersion1 = fitsVersion1 && t.path.size() <= kMaxVersion1String && t.document.size() <= kMaxVersion1String;
        texts.push_back(std::move(t));
    }

    QByteArray out;
    appendNumber<float>(out, fitsVersion1 ? Version1 : Version2);
    // The header carries the last index, not the count; LoadCacheData adds one.
    appendNumber<int32_t>(out, LastIndex());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const CacheEntry &entry = entries_[i];
        // Unused entries are written too, with an empty document, so the number of records agrees
        // with the header. The loader takes any nonzero flag as in use.
        appendNumber<int16_t>(out, entry.InUse ? -1 : 0);
        appendString(out, texts[i].path, !fitsVersion1);
        appendNumber<double>(out, entry.FileModTime);
        appendNumber<int32_t>(out, entry.FileSize);
        appendString(out, texts[i].document, !fitsVersion1);
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so an
    // interrupted write leaves no half-written cache.
    QSaveFile file(osPath);
    if (file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit())
        return true;
    // Cancelling leaves the previous file in place, so it is deleted separately.
    file.cancelWriting();
    // The next load then simply starts empty.
    Util_DeleteFileQuiet(Filename);
    return false;
}

// Entries are gathered in a separate vector and replace the table only after the last one has been
// read. A failure leaves the current table as it was, except that a last index of zero or less
// clears it.
bool UTIL_WaveSnapshot_Cache::LoadCacheData(const QString &Filename)
{
    const QString osPath = corvanta::toOsPath(Filename);
    QFile file(osPath);
    if (osPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    CacheFileReader in(file);
    const float version = in.number<float>();
    if (!in.ok() || (version != Version1 && version != Version2))
        return false;
    const bool wideCount = version == Version2;
    const int32_t lastIndex = in.number<int32_t>();
    if (!in.ok())
        return false;
    if (lastIndex <= 0) {
        ClearCache();
        return false;
    }
    // Every entry takes at least its fixed fields and two string counts.
    const qint64 minEntryBytes = 2 + 8 + 4 + (wideCount ? 8 : 4);
    // Widened before adding one, so the largest 32-bit index does not overflow.
    const qint64 count = static_cast<qint64>(lastIndex) + 1;
    if (count > in.remaining() / minEntryBytes)
        return false;

    std::vector<CacheEntry> read;
    read.reserve(static_cast<size_t>(std::min<qint64>(count, EntryCount)));
    for (qint64 i = 0; i < count; ++i) {
        CacheEntry entry;
        entry.InUse = in.number<int16_t>() != 0;
        entry.FilePath = corvanta::LegacyCodePage::decodeText(in.string(wideCount));
        entry.FileModTime = in.number<double>();
        entry.FileSize = in.number<int32_t>();
        QByteArray document = in.string(wideCount);
        if (!in.ok())
            return false;
        // A null document means that there is none, so an empty one is made non-null.
        // GetFile_Snapshot then tries to parse it and drops the entry if that fails.
        if (entry.InUse)
            entry.storedDocument = document.isNull() ? QByteArray("") : std::move(document);
        // Entries past the table's size are read (so a damaged tail is still noticed) but not kept.
        if (static_cast<qint64>(read.size()) < EntryCount)
            read.push_back(std::move(entry));
    }
    entries_ = std::move(read);
    return true;
}

// Collects the resolved paths of the wave events in all channels, then releases every entry whose
// path is not among them. Without a current project nothing is removed, as there would be nothing
// to compare with.
void UTIL_WaveSnapshot_Cache::RemoveUnusedItems()
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    QSet<QString> used;
    for (int32_t c = 0; c < project->Chn_GetChannelClass_TotalN(); ++c) {
        const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelObj_by_Index(c);
        if (!channel || !channel->CDC)
            continue;
        for (int32_t id = channel->CDC->GetFirstEvent_ID(); id != -1; id = channel->CDC->GetNextEvent_ID(id)) {
            std::shared_ptr<CDC_Event_Wave_Class> event;
            channel->CDC->GetEventOBJ(id, event);
            // An id that yields no wave event is passed over.
            if (event)
                used.insert(lowerAbsolute(*project, event->FilePath));
        }
    }
    for (CacheEntry &entry : entries_)
        if (entry.InUse && !used.contains(lowerAbsolute(*project, entry.FilePath))) {
            // The slot keeps its place and path, but the cleared flag hides it from FindEntry.
            // Resetting the pointer frees the overview only if no event still shares it.
            entry.InUse = false;
            entry.overview.reset();
            entry.storedDocument = QByteArray();
        }
}
