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

    // Where trashed files and folders lie.
    QString filesFolder() const { return folder_.path() + QStringLiteral("/data/Trash/files"); }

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
    QTemporaryDir folder_;
    std::unique_ptr<ScopedEnvironment> home_;
    std::unique_ptr<ScopedEnvironment> data_;
};

} // namespace testing_fixtures
