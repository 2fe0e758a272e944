// The desktop's trash: a file goes in with a whole info entry that names where it came from, files of one
// name each get their own, and a trash that cannot take a file leaves it where it was, with no entry
// behind and nothing in the current folder, at the first try.
#include "ScopedTrash.h"
#include "TempFiles.h"
#include "util/DesktopTrash.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

namespace {

using testing_fixtures::ScopedTrash;
using Unusable = testing_fixtures::ScopedTrash::Unusable;

// The current folder moved to an empty one of its own for as long as the object lives: the trash must
// never be made there.
class ScopedCurrentFolder {
public:
    ScopedCurrentFolder() : before_(QDir::currentPath()) { QDir::setCurrent(folder_.path()); }
    ~ScopedCurrentFolder() { QDir::setCurrent(before_); }
    ScopedCurrentFolder(const ScopedCurrentFolder &) = delete;
    ScopedCurrentFolder &operator=(const ScopedCurrentFolder &) = delete;
    QStringList left() const { return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); }

private:
    QTemporaryDir folder_;
    QString before_;
};

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The lines of an info entry after its header, as the file manager reads them.
QStringList infoLines(const QString &path)
{
    return QString::fromUtf8(testing_core::readBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(DesktopTrash, AFileGoesInWithAWholeEntryAndFilesOfOneNameEachGetTheirOwn)
{
    ScopedTrash trash; // its data folder not made yet, as on a fresh account
    ScopedCurrentFolder current;
    QTemporaryDir songs;
    const QString name = QStringLiteral("Caf\u00e9 a1- Record 1.wav");
    QStringList files;
    for (const char *song : {"One", "Two", "Three"}) {
        const QString folder = songs.path() + QLatin1Char('/') + QLatin1String(song) + QStringLiteral(" - Audio files");
        ASSERT_TRUE(QDir().mkpath(folder));
        files << folder + QLatin1Char('/') + name;
        testing_core::writeBytes(files.back(), QByteArray("RIFF take of ") + song);
    }

    for (const QString &file : files) {
        EXPECT_TRUE(DesktopTrash::Takes(file)) << file.toStdString();
        ASSERT_TRUE(DesktopTrash::Move(file)) << file.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
    }

    // Three names, the first as it was; each entry names its own file's folder, percent-encoded.
    const QStringList names = trash.names();
    ASSERT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains(name));
    QStringList recorded;
    for (const QString &inTrash : names) {
        EXPECT_TRUE(inTrash.endsWith(QStringLiteral(".wav"))) << inTrash.toStdString();
        const QStringList lines = infoLines(trash.infoFolder() + QLatin1Char('/') + inTrash + QStringLiteral(".trashinfo"));
        ASSERT_EQ(lines.size(), 3) << inTrash.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("[Trash Info]"));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("DeletionDate=")));
        recorded << lines[1];
    }
    for (const QString &file : files) {
        const QString canonical = QFileInfo(QFileInfo(file).path()).canonicalFilePath() + QLatin1Char('/') + name;
        EXPECT_TRUE(recorded.contains(QStringLiteral("Path=") + QString::fromLatin1(QUrl::toPercentEncoding(canonical, "/"))))
            << recorded.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(entriesOf(trash.infoFolder()).size(), 3);
    for (const char *song : {"One", "Two", "Three"})
        EXPECT_TRUE(trash.holds(QByteArray("RIFF take of ") + song)) << song;
    EXPECT_TRUE(current.left().isEmpty()) << current.left().join(QLatin1Char('|')).toStdString();
}

// A file set aside under a hidden name goes in under its own, and the file manager would put it back there.
TEST(DesktopTrash, AFileIsRememberedUnderTheNameItIsGiven)
{
    ScopedTrash trash;
    QTemporaryDir songs;
    const QString own = songs.path() + QStringLiteral("/take.wav");
    const QString aside = songs.path() + QStringLiteral("/.take.wav.0badf00d.replaced");
    testing_core::writeBytes(aside, "RIFF replaced");

    ASSERT_TRUE(DesktopTrash::Move(aside, own));
    EXPECT_EQ(trash.names(), QStringList{QStringLiteral("take.wav")});
    EXPECT_EQ(infoLines(trash.infoFolder() + QStringLiteral("/take.wav.trashinfo")).value(1),
              QStringLiteral("Path=") + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(songs.path()).canonicalFilePath() + QStringLiteral("/take.wav"), "/")));
    EXPECT_TRUE(trash.holds("RIFF replaced"));
}

// Where the trash cannot take a file it stays, at the first try (Qt's own call never returns for the
// info rows), no entry is left behind, and no trash is made in the current folder instead.
TEST(DesktopTrash, ATrashThatCannotTakeAFileLeavesItWhereItWasAndNothingBehind)
{
    const struct {
        const char *why;
        Unusable how;
    } rows[] = {
        {"info is a plain file", Unusable::InfoIsAPlainFile},
        {"info is a dangling link", Unusable::InfoIsADanglingLink},
        {"info cannot be written", Unusable::InfoNotWritable},
        {"files is a plain file", Unusable::FilesIsAPlainFile},
        {"no data folder can be made", Unusable::NoDataFolder},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.why);
        if (row.how == Unusable::InfoNotWritable && ::geteuid() == 0)
            continue; // root writes there all the same
        ScopedTrash trash;
        trash.makeUnusable(row.how);
        const QStringList infoBefore = entriesOf(trash.infoFolder());
        ScopedCurrentFolder current;
        QTemporaryDir songs;
        const QString take = songs.path() + QStringLiteral("/a1- Record 1.wav");
        testing_core::writeBytes(take, "RIFF the only copy");

        EXPECT_FALSE(DesktopTrash::Takes(take));
        EXPECT_FALSE(DesktopTrash::Move(take));

        EXPECT_EQ(testing_core::readBytes(take), QByteArray("RIFF the only copy"));
        EXPECT_EQ(entriesOf(songs.path()), QStringList{QStringLiteral("a1- Record 1.wav")});
        EXPECT_EQ(entriesOf(trash.infoFolder()), infoBefore);
        EXPECT_TRUE(current.left().isEmpty()) << current.left().join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
