// The one way a take leaves its place: the desktop's trash, or not at all; and a save's replaced files
// held aside until the save is done.
#include "util/TakeDisposal.h"

#include "util/DesktopTrash.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int kAsideNameTries = 8;

// "take.wav" waits as ".take.wav.1f2e3d4c.replaced" beside it: hidden, so no listing of the folder (a
// later save, the sweep) takes it for a file of the project if the program ends before the save does.
QString asideNameFor(const QString &path)
{
    const QFileInfo file(path);
    const QString tag = QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return file.path() + QStringLiteral("/.") + file.fileName() + QLatin1Char('.') + tag + QStringLiteral(".replaced");
}

} // namespace

bool TakeDisposal::Discard(const QString &path)
{
    return DesktopTrash::Move(path);
}

QString TakeDisposal::FolderTheTrashRefuses(const QStringList &paths)
{
    // The trash a file goes to depends on its folder's file system only: one trial per folder.
    QSet<QString> tried;
    for (const QString &path : paths) {
        const QString folder = QFileInfo(path).path();
        if (tried.contains(folder))
            continue;
        tried.insert(folder);
        if (!DesktopTrash::Takes(path))
            return folder;
    }
    return {};
}

TakeDisposal::~TakeDisposal()
{
    PutBack();
}

bool TakeDisposal::SetAside(const QString &path)
{
    const QByteArray from = QFile::encodeName(path);
    for (int attempt = 0; attempt < kAsideNameTries; ++attempt) {
        const QString aside = asideNameFor(path);
        if (!DesktopTrash::RenameNoReplace(from, QFile::encodeName(aside))) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        setAside_.push_back({path, aside});
        return true;
    }
    return false;
}

bool TakeDisposal::PutBack()
{
    bool all = true;
    // Latest first, so that a name set aside twice ends with its first bytes.
    for (auto it = setAside_.rbegin(); it != setAside_.rend(); ++it)
        if (std::rename(QFile::encodeName(it->aside).constData(), QFile::encodeName(it->path).constData()) != 0)
            all = false;
    setAside_.clear();
    return all;
}

void TakeDisposal::Finish()
{
    for (const SetAsideFile &file : setAside_)
        DesktopTrash::Move(file.aside, file.path);
    setAside_.clear();
}
