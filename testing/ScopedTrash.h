// The desktop's trash in a folder of its own for as long as the object lives, so that what a test
// makes the program tidy never lands in the developer's own trash. The trash the program uses is
// $XDG_DATA_HOME/Trash for files on the home file system and a ".Trash-<uid>" at the top of any other
// one; HOME is moved beside it, so the test's files (in the temporary folder) count as the home's. The
// data folder itself is not made, as on a fresh account.
#pragma once

#include "ScopedEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing_fixtures {

class ScopedTrash {
public:
    ScopedTrash()
    {
        QDir().mkpath(folder_.path() + QStringLiteral("/home"));
        home_ = std::make_unique<ScopedEnvironment>("HOME", QFile::encodeName(folder_.path() + QStringLiteral("/home")).constData());
        data_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", QFile::encodeName(folder_.path() + QStringLiteral("/data")).constData());
    }
    ScopedTrash(const ScopedTrash &) = delete;
    ScopedTrash &operator=(const ScopedTrash &) = delete;

    // Where trashed files and folders lie, and their info entries.
    QString filesFolder() const { return folder_.path() + QStringLiteral("/data/Trash/files"); }
    QString infoFolder() const { return folder_.path() + QStringLiteral("/data/Trash/info"); }

    // Ways the desktop's trash cannot take a file. All but InfoNotWritable hold for root too, who
    // writes whatever the permission bits say.
    enum class Unusable {
        InfoIsAPlainFile,
        InfoIsADanglingLink,
        InfoNotWritable, // as when a program run with sudo made it
        FilesIsAPlainFile,
        NoDataFolder, // the user's data folder cannot be made: a plain file stands in its place
    };
    void makeUnusable(Unusable how) const
    {
        const QString trash = folder_.path() + QStringLiteral("/data/Trash");
        if (how == Unusable::NoDataFolder) {
            writeFile(folder_.path() + QStringLiteral("/data"));
            return;
        }
        QDir().mkpath(trash);
        switch (how) {
        case Unusable::InfoIsAPlainFile:
            writeFile(infoFolder());
            break;
        case Unusable::InfoIsADanglingLink:
            QFile::link(trash + QStringLiteral("/gone"), infoFolder());
            break;
        case Unusable::InfoNotWritable:
            QDir().mkpath(infoFolder());
            QFile::setPermissions(infoFolder(), QFile::ReadOwner | QFile::ExeOwner);
            break;
        case Unusable::FilesIsAPlainFile:
            writeFile(filesFolder());
            break;
        case Unusable::NoDataFolder:
            break;
        }
    }

    // The names the trash gave what it holds (a second "take.wav" gets a tag: "take.3f09a1c2.wav").
    QStringList names() const { return QDir(filesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }

    // Some file in the trash, at any depth (a trashed folder's too), holds exactly these bytes.
    bool holds(const QByteArray &content) const
    {
        QDirIterator it(filesFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.size() == content.size() && file.open(QIODevice::ReadOnly) && file.readAll() == content)
                return true;
        }
        return false;
    }

private:
    static void writeFile(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a folder");
    }

    QTemporaryDir folder_;
    std::unique_ptr<ScopedEnvironment> home_;
    std::unique_ptr<ScopedEnvironment> data_;
};

} // namespace testing_fixtures
