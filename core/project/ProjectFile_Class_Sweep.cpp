// The sweep of unused takes after an open: the audio folder's .wav and .wma files that no event uses
// and the project file does not name anywhere.
#include "project/ProjectFile_Class.h"
#include "project/ProjectFile_Class_Disk.h"

#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"
#include "util/LegacyCodePage.h"
#include "util/UtilXmlText.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

using corvanta::MsgBox;

using namespace projectfile;

// ---- Unused files -----------------------------------------------------------------------------------

bool ProjectFile_Class::audioFolderSharedWithAnotherProject() const
{
    if (projectPath_.isEmpty())
        return false;
    // "My.song.audioproj" and "My.other.audioproj" both keep their takes in "My - Audio files".
    const QString ownFolder = comparablePath(AudioFolderOf(projectPath_));
    const QString ownFile = comparablePath(projectPath_);
    const QString parent = Util_GetFolderPath(projectPath_);
    for (const QString &name : corvanta::listPlainFiles(parent, QStringLiteral("*.audioproj"))) {
        const QString sibling = Util_JoinPath(parent, name);
        if (comparablePath(sibling) != ownFile && comparablePath(AudioFolderOf(sibling)) == ownFolder)
            return true;
    }
    return false;
}

namespace {

// Numeric character references ("&#39;", "&#x27;"): the program never writes them, another editor may.
QString withNumericReferencesResolved(const QString &text)
{
    qsizetype at = text.indexOf(QLatin1String("&#"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (; at >= 0; at = text.indexOf(QLatin1String("&#"), at + 1)) {
        // Its ";" stands at most ten characters after the "&".
        const qsizetype semicolon = QStringView(text).mid(at, 11).indexOf(QLatin1Char(';'));
        if (semicolon <= 2)
            continue;
        const QStringView number = QStringView(text).mid(at + 2, semicolon - 2);
        bool ok = false;
        const uint value = number.startsWith(QLatin1Char('x'), Qt::CaseInsensitive) ? number.mid(1).toUInt(&ok, 16) : number.toUInt(&ok, 10);
        if (!ok || value == 0 || value > 0x10FFFF)
            continue;
        out.append(QStringView(text).mid(copied, at - copied));
        const char32_t character = value;
        out.append(QString::fromUcs4(&character, 1));
        at += semicolon;
        copied = at + 1;
    }
    out.append(QStringView(text).mid(copied));
    return out;
}

// A name (or text) in the one form the sweep compares: case folded, composed.
QString comparableName(const QString &text)
{
    return text.toCaseFolded().normalized(QString::NormalizationForm_C);
}

// The project file's raw text in every reading the program knows, for the question whether it names a
// file: as UTF-8, in the code page (the configured one and Windows-1252), run by run, each with its
// character references resolved. Nothing when the file cannot be read whole. (Whether its tags pair up
// was told by the load, which then was not whole.)
std::optional<QStringList> readingsOfProjectFile(const QString &projectPath)
{
    QFile file(corvanta::toOsPath(projectPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size() || bytes.isEmpty())
        return std::nullopt;
    QStringList decoded{corvanta::LegacyCodePage::decodeText(bytes), QString::fromUtf8(bytes), corvanta::LegacyCodePage::current().decode(bytes),
                        corvanta::LegacyCodePage::windows1252().decode(bytes)};
    decoded.removeDuplicates();
    QStringList readings;
    for (const QString &text : decoded) {
        const QString plain = comparableName(text);
        readings << plain;
        // Case folded first, so that the named entities are found in any case ("&AMP;").
        const QString resolved =
            Util_XMLUnescape(withNumericReferencesResolved(text).toCaseFolded()).normalized(QString::NormalizationForm_C);
        if (resolved != plain)
            readings << resolved;
    }
    return readings;
}

} // namespace

void ProjectFile_Class::DeleteUnusedFiles()
{
    if (audioPath_.isEmpty()) {
        MsgBox(QStringLiteral("ProjectFile_Class::DeleteUnusedFiles") + kCrLf + QStringLiteral("AudioPath is empty"));
        return;
    }
    // The files of channels and events that did not load are still needed; so are another project's
    // takes in a folder it shares with this one (a copy kept of a damaged file among them).
    if (!opened_.Whole() || projectPath_.isEmpty() || audioFolderSharedWithAnotherProject())
        return;

    // Every file an event resolves to is kept, however its path was written: relative or absolute,
    // either separator, any letter case. A drive-letter path cannot resolve here; the file of that name
    // in the audio folder is kept for it, since a Windows project usually names its own takes that way.
    QSet<QString> used;
    QSet<QString> usedNames;
    QSet<QString> storedSeen; // events share their takes: each stored path is looked at once
    for (const QString &stored : waveEventFilePaths()) {
        if (storedSeen.contains(stored))
            continue;
        storedSeen.insert(stored);
        if (corvanta::isDrivePath(stored)) {
            usedNames.insert(Util_GetFileName(stored).toLower());
        } else if (const auto known = loadPaths_ ? loadPaths_->present.find(stored) : QHash<QString, LoadPathMemo::Present>::iterator();
                   loadPaths_ && known != loadPaths_->present.end()) {
            if (known->comparable.isEmpty())
                known->comparable = comparablePath(known->resolved);
            used.insert(known->comparable);
        } else if (const std::optional<QString> resolved = FixAudioFilePath(stored)) {
            used.insert(comparablePath(*resolved));
        }
    }

    const QString folder = corvanta::toOsPath(audioPath_);
    QStringList candidates;
    for (const QString &pattern : {QStringLiteral("*.wav"), QStringLiteral("*.wma")}) {
        for (const QString &name : corvanta::listPlainFiles(folder, pattern)) {
            const QString file = folder + QLatin1Char('/') + name;
            if (!used.contains(comparablePath(file)) && !usedNames.contains(name.toLower()))
                candidates << name;
        }
    }
    if (candidates.isEmpty())
        return;

    // What the events hold is only what the reader made of the file. The file itself decides: it must
    // read back whole, and a file whose name it holds anywhere, in any letter case and
    // any reading, with or without folders, stays.
    const std::optional<QStringList> readings = readingsOfProjectFile(projectPath_);
    if (!readings)
        return;
    for (const QString &name : candidates) {
        // A name the file system gave in bytes that are not text here cannot be compared: it stays.
        if (name.contains(QChar::ReplacementCharacter) || QFile::decodeName(QFile::encodeName(name)) != name)
            continue;
        const QString needle = comparableName(name);
        if (std::any_of(readings->begin(), readings->end(), [&](const QString &text) { return text.contains(needle); }))
            continue;
        Util_DeleteFileQuiet(folder + QLatin1Char('/') + name);
    }
}

