// Damage in a project file found before its document is read: a file cut short, closing tags that
// close nothing; and the copy of a damaged file that the first save over it keeps.
#include "project/ProjectFile_Class.h"
#include "project/ProjectFile_Class_Disk.h"

#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"
#include "util/UtilXmlText.h"
#include "xml/UtilXmlBalance.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// What editors leave after a file's end: line breaks and blanks, the end-of-file byte of DOS editors
// (Ctrl-Z) and the NUL bytes of a file padded to its block.
bool onlyFillerIn(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == 0 || u == 0x1A;
    });
}

// Whether the text holds the project's closing tag (white space allowed inside it, any case), looked
// for from the end, where it stands.
bool holdsProjectClosing(const QString &text)
{
    for (qsizetype at = text.lastIndexOf(QLatin1String("</")); at >= 0; at = at > 0 ? text.lastIndexOf(QLatin1String("</"), at - 1) : -1) {
        const qsizetype gt = text.indexOf(QLatin1Char('>'), at);
        if (gt >= 0 && QStringView(text).mid(at + 2, gt - at - 2).trimmed().compare(QLatin1String("audioproject"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// A project file that starts as one but never closes the project: a copy or a save that stopped part
// of the way. Whatever it would read as, a part of it is missing. What follows the project's closing tag
// does not make it incomplete.
bool ProjectFile_Class::endsBeforeItsProject(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const qsizetype firstTag = trimmed.indexOf(QLatin1Char('<'));
    if (firstTag < 0 || !trimmed.mid(firstTag + 1).startsWith(QLatin1String("audioproject"), Qt::CaseInsensitive))
        return false; // not a project at all: refused as such
    return !holdsProjectClosing(text);
}

// ---- Damage in the file's tags ---------------------------------------------------------------------

// Where the closing tags that close nothing lie in a project file's text, and the text without them. A
// stray closing tag of an element around the one it stands in (a `</Data>` inside the metronome's
// document) would end that element early for the reader, and everything after it would be lost: left
// out, the rest reads whole. A channel's damage is counted by channel, as the channel reports its own.
// The text ends with the project's element: what an editor left after it is not read.
ProjectFile_Class::FileTagDamage ProjectFile_Class::fileTagDamageOf(QString &text)
{
    FileTagDamage damage;
    UtilXMLBalance balance = Util_XMLCheckBalance(text, UtilXMLBalanceScope::FirstElement);
    if (balance.rootEnd >= 0) {
        damage.textAfterRoot = !onlyFillerIn(QStringView(text).mid(balance.rootEnd));
        text.truncate(balance.rootEnd);
    }
    if (balance.balanced)
        return damage;
    const auto channelOf = [](const UtilXMLBalance::Stray &stray) {
        for (const QString &open : stray.openPath)
            if (open.startsWith(QLatin1String("musicchannel ")) || open.startsWith(QLatin1String("voicechannel ")))
                return open;
        return QString();
    };
    if (!balance.mended) {
        // Tags out of step from some point on: a channel's own check tells when that point lies in a
        // channel; anywhere else it is the project's.
        damage.projectUnread = balance.strays.empty() || channelOf(balance.strays.front()).isEmpty();
        return damage;
    }
    // By channel item in document order: whether every stray in it was safely left out, and the parts
    // of its document the strays stand in.
    QStringList channels;
    QHash<QString, bool> keptAll;
    QHash<QString, QStringList> parts;
    for (const UtilXMLBalance::Stray &stray : balance.strays) {
        const QString channel = channelOf(stray);
        if (channel.isEmpty()) {
            damage.projectMended = true;
            damage.projectUnread = damage.projectUnread || !stray.keepsAll;
            const qsizetype project = stray.openPath.indexOf(QStringLiteral("projectfile_class"));
            const QString part = project < 0 ? QString() : Util_FirstWord(stray.openPath.value(project + 1));
            if (!stray.keepsAll && !part.isEmpty() && !damage.projectParts.contains(part))
                damage.projectParts << part;
            continue;
        }
        if (!channels.contains(channel))
            channels << channel;
        keptAll[channel] = keptAll.value(channel, true) && stray.keepsAll;
        // The path runs through the channel item and its channel document to the part.
        const QString part = Util_FirstWord(stray.openPath.value(stray.openPath.indexOf(channel) + 2));
        if (!parts[channel].contains(part))
            parts[channel] << part;
    }
    for (const QString &channel : channels) {
        if (keptAll.value(channel))
            damage.channelsMended << channel;
        else
            damage.channelsUnread.emplace_back(channel, parts.value(channel));
    }
    text = std::move(*balance.mended);
    return damage;
}

QString ProjectFile_Class::KeptCopyPathOf(const QString &projectFilePath, bool *alreadyKept)
{
    // "Song.audioproj" is kept as "Song.as opened.audioproj": the dot right after the name the audio
    // folder is made from keeps both files on one folder, and the extension keeps it a project.
    const QString folder = Util_GetFolderPath(projectFilePath);
    QString name = Util_GetFileName(projectFilePath);
    const QString extension = QStringLiteral(".audioproj");
    if (name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    if (alreadyKept)
        *alreadyKept = false;
    // Every session's first save over the same damaged text would keep another copy of it.
    QString firstFree;
    for (int n = 1; n <= 1000; ++n) {
        const QString candidate =
            Util_JoinPath(folder, name + QStringLiteral(".as opened") + (n > 1 ? QStringLiteral(" %1").arg(n) : QString()) + extension);
        if (!QFileInfo::exists(corvanta::toOsPath(candidate))) {
            if (firstFree.isEmpty())
                firstFree = candidate;
        } else if (Util_SameFileContent(candidate, projectFilePath)) {
            if (alreadyKept)
                *alreadyKept = true;
            return candidate;
        }
    }
    return firstFree;
}
