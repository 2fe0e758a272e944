// The recent list: adding, pruning and its lru.xml document.
#include "app/LRU_Class.h"

#include "util/PortPaths.h"
#include "util/UtilXmlText.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <QFileInfo>

#include <vector>

namespace {

// A path that cannot be examined (a Windows drive path, a folder, an unmounted medium) counts as gone.
bool fileExists(const QString &path)
{
    // The stored path is kept as given and mapped to a system path only for this test. An empty
    // result must be ruled out first, since it names no file.
    const QString os = corvanta::toOsPath(path);
    return !os.isEmpty() && QFileInfo(os).isFile();
}

} // namespace

void LRU_Class::AddFile(const QString &FilePath)
{
    const QString path = Util_TrimBlanks(FilePath).toString();
    // The new entry takes a fresh identifier even when its path was already listed, so re-adding a
    // file changes its identifier.
    std::vector<Entry> list{Entry{nextId_, path}};
    ++nextId_;
    for (const Entry &e : entries_) {
        if (e.path.isEmpty() || e.path.compare(path, Qt::CaseInsensitive) == 0)
            continue;
        list.push_back(e);
    }
    // The list holds one to nine entries here. With eight other files kept, the ninth and oldest
    // is cut; a shorter list is padded with free entries, so the copy overwrites all eight places.
    list.resize(entries_.size());
    std::copy(list.begin(), list.end(), entries_.begin());
    CheckRemovedItems();
}

void LRU_Class::CheckRemovedItems()
{
    std::array<Entry, 8> kept{};
    size_t n = 0;
    for (const Entry &e : entries_)
        if (!e.path.isEmpty() && fileExists(e.path))
            kept[n++] = e;
    entries_ = kept;
}

void LRU_Class::GetFile_ByIndex(int32_t Index, QString &FilePath, int32_t &ID) const
{
    if (Index < 1 || Index > TotalItems()) {
        FilePath.clear();
        ID = 0;
        return;
    }
    // Index counts from 1, the array from 0. A free place within 1..8 yields an empty path and
    // identifier 0.
    const Entry &e = entries_[static_cast<size_t>(Index - 1)];
    FilePath = e.path;
    ID = e.id;
}

QStringList LRU_Class::Files() const
{
    QStringList files;
    for (const Entry &e : entries_)
        if (!e.path.isEmpty())
            files << e.path;
    return files;
}

QString LRU_Class::GetFile_ByID(int32_t ID) const
{
    for (const Entry &e : entries_)
        if (e.id == ID)
            return e.path;
    return {};
}

QString LRU_Class::GetXMLData() const
{
    UTIL_XMLWrite writer;
    writer.declareElementType = false;
    writer.SetMasterTag(QStringLiteral("LRU"));
    for (size_t i = 0; i < entries_.size(); ++i)
        writer.Add_Element(QStringLiteral("File%1").arg(i + 1), entries_[i].path);
    return writer.GetXMLString();
}

bool LRU_Class::LoadXMLData(const QString &xmlString)
{
    // Cleared before the master tag is checked, so a document with another tag leaves the list
    // empty.
    entries_ = {};
    UTIL_XMLRead reader;
    reader.ReadElementType = false;
    reader.SetHasMasterTag(true);
    reader.SetXMLString(xmlString);
    if (reader.MasterTag().toUpper() == QLatin1String("LRU")) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            QString raw;
            reader.ReadElement(QStringLiteral("File%1").arg(i + 1), raw, QString());
            entries_[i] = Entry{static_cast<int32_t>(i + 1), Util_XMLUnescape(raw)};
        }
    }
    // Loaded entries hold identifiers 1 to 8, so the next added file gets 9 and cannot collide
    // with them. Pruning keeps identifiers: if File2 is gone, File3 moves to second place but
    // still answers to 3.
    nextId_ = 9;
    CheckRemovedItems();
    return false;
}

LRU_Class &LRU()
{
    static LRU_Class list;
    return list;
}
