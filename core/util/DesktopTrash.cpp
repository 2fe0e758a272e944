// The freedesktop.org trash: finding the trash a file belongs in, its info entry, and the one rename that
// moves the file there.
#include "util/DesktopTrash.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The helpers live in a namespace of their own: the target compiles its files in batches, and short
// names such as isFolder are taken elsewhere.
namespace {
namespace trashfs {

// After the plain name, this many names with a random tag: a name already in the trash is common (every
// project names its takes "a1- Record 1.wav" and so on), and counting up through every earlier copy would
// cost one look per copy.
constexpr int kTaggedNames = 8;

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray nativeAbsolute(const QString &path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

bool isFolder(const QByteArray &path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder private to the user, made with its missing parents where it is missing; true when a folder
// is there. A plain file or a dangling link in its place is no folder, and stays.
bool makeFolder(const QByteArray &path, int depth = 0)
{
    struct stat st {};
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (errno != ENOENT || path == "/" || depth > 64)
        return false;
    if (!makeFolder(parentOf(path), depth + 1))
        return false;
    return ::mkdir(path.constData(), 0700) == 0 || (errno == EEXIST && isFolder(path));
}

// The file system of a path that may not exist yet: that of its nearest existing folder.
std::optional<dev_t> deviceOf(QByteArray path)
{
    for (int depth = 0; depth < 256; ++depth) {
        struct stat st {};
        if (::stat(path.constData(), &st) == 0)
            return st.st_dev;
        if (path == "/")
            return std::nullopt;
        path = parentOf(path);
    }
    return std::nullopt;
}

QByteArray dataHome()
{
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    if (xdg.startsWith('/'))
        return QFile::encodeName(QDir::cleanPath(QFile::decodeName(xdg)));
    QByteArray home = qgetenv("HOME");
    if (!home.startsWith('/'))
        if (const passwd *user = ::getpwuid(::getuid()); user && user->pw_dir)
            home = user->pw_dir;
    if (!home.startsWith('/'))
        return {};
    return QFile::encodeName(QDir::cleanPath(QFile::decodeName(home) + QStringLiteral("/.local/share")));
}

// The highest folder above `folder` (a resolved path) still on the given file system.
QByteArray topOf(QByteArray folder, dev_t device)
{
    while (folder != "/") {
        const QByteArray up = parentOf(folder);
        struct stat st {};
        if (::stat(up.constData(), &st) != 0 || st.st_dev != device)
            break;
        folder = up;
    }
    return folder;
}

// A trash folder of the user's own at the top of a file system: a real folder (no link, which could lead
// another user's files into it) that belongs to the user, made where missing.
bool ownTrashFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

struct Place {
    QByteArray trash;      // holds "files" and "info"
    QByteArray relativeTo; // a top trash records paths below this folder; empty: absolute paths
};

std::optional<Place> placeFor(const QByteArray &folder, dev_t device)
{
    const QByteArray data = dataHome();
    if (data.isEmpty())
        return std::nullopt;
    const QByteArray home = joined(data, "Trash");
    if (deviceOf(home) == device) {
        if (!makeFolder(home))
            return std::nullopt;
        return Place{home, {}};
    }
    const QByteArray top = topOf(folder, device);
    const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::getuid()));
    // A shared ".Trash" counts only as the administrator made it: a real folder with the sticky bit.
    const QByteArray shared = joined(top, ".Trash");
    struct stat st {};
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && ownTrashFolder(joined(shared, uid)))
        return Place{joined(shared, uid), top};
    const QByteArray own = joined(top, ".Trash-" + uid);
    if (ownTrashFolder(own))
        return Place{own, top};
    return std::nullopt;
}

// Where a file goes: its resolved path (the folder resolved, the name itself kept, so that a link is
// moved and not what it leads to) and its trash, with "files" and "info" made.
struct Target {
    QByteArray source;
    Place place;
    QByteArray files;
    QByteArray info;
};

std::optional<Target> targetOf(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray file = nativeAbsolute(path);
    struct stat st {};
    if (file == "/" || ::lstat(file.constData(), &st) != 0)
        return std::nullopt;
    char *resolved = ::realpath(parentOf(file).constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    const QByteArray folder(resolved);
    std::free(resolved);
    const std::optional<Place> place = placeFor(folder, st.st_dev);
    if (!place)
        return std::nullopt;
    Target target{joined(folder, nameOf(file)), *place, joined(place->trash, "files"), joined(place->trash, "info")};
    if (!makeFolder(target.files) || !makeFolder(target.info))
        return std::nullopt;
    return target;
}

// "take.wav" as "take.3f09a1c2.wav": the tag before the first dot after the name's first character, so
// the extension stays and a dot-file keeps its leading dot.
QByteArray taggedName(const QByteArray &name)
{
    const QByteArray tag = '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
    const qsizetype dot = name.indexOf('.', 1);
    return dot < 0 ? name + tag : name.left(dot) + tag + name.mid(dot);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool exists(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

struct Entry {
    QByteArray name;     // in "files"
    QByteArray infoPath; // its entry in "info"
};

// The info entry made whole before anything moves: created with O_EXCL (two programs trashing files of
// one name get two entries), written, flushed to the disk and closed, each step checked. A full disk or
// a folder that cannot be written ends it at once, with no entry left behind.
std::optional<Entry> writeEntry(const Target &target, const QByteArray &name, const QByteArray &text)
{
    for (int attempt = 0; attempt <= kTaggedNames; ++attempt) {
        const QByteArray candidate = attempt == 0 ? name : taggedName(name);
        if (exists(joined(target.files, candidate)))
            continue;
        const QByteArray infoPath = joined(target.info, candidate + ".trashinfo");
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        const bool written = writeAll(fd, text) && ::fdatasync(fd) == 0;
        if (::close(fd) == 0 && written)
            return Entry{candidate, infoPath};
        ::unlink(infoPath.constData());
        return std::nullopt;
    }
    return std::nullopt;
}

// Percent-encoded as the trash's entries are: every byte but the unreserved ones and "/", so a name keeps
// its bytes whatever their encoding.
QByteArray percentEncoded(const QByteArray &path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.'
            || byte == '_' || byte == '~' || byte == '/') {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

QByteArray entryText(const Target &target, const QByteArray &original)
{
    QByteArray recorded = original;
    const QByteArray below = target.place.relativeTo == "/" ? QByteArray("/") : target.place.relativeTo + '/';
    if (!target.place.relativeTo.isEmpty() && recorded.startsWith(below))
        recorded = recorded.mid(below.size());
    return "[Trash Info]\nPath=" + percentEncoded(recorded)
           + "\nDeletionDate=" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

} // namespace trashfs
} // namespace

bool DesktopTrash::Move(const QString &path, const QString &recordedAs)
{
    using namespace trashfs;
    const std::optional<Target> target = targetOf(path);
    if (!target)
        return false;
    QByteArray original = target->source;
    if (!recordedAs.isEmpty()) {
        original = nativeAbsolute(recordedAs);
        if (char *resolved = ::realpath(parentOf(original).constData(), nullptr)) {
            original = joined(QByteArray(resolved), nameOf(original));
            std::free(resolved);
        }
    }
    const std::optional<Entry> entry = writeEntry(*target, nameOf(original), entryText(*target, original));
    if (!entry)
        return false;
    if (RenameNoReplace(target->source, joined(target->files, entry->name)))
        return true;
    ::unlink(entry->infoPath.constData());
    return false;
}

bool DesktopTrash::Takes(const QString &path)
{
    using namespace trashfs;
    const std::optional<Target> target = targetOf(path);
    if (!target || ::access(target->files.constData(), W_OK | X_OK) != 0)
        return false;
    const std::optional<Entry> trial = writeEntry(*target, taggedName(".trial"), entryText(*target, target->source));
    if (!trial)
        return false;
    ::unlink(trial->infoPath.constData());
    return true;
}

bool DesktopTrash::RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: the name is checked free first.
    if (trashfs::exists(to))
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}
