// Reading paths.cfg and looking folders up.
#include "app/AppPaths_Class.h"

#include "app/PathsModule.h"
#include "seams/UiSeams.h"
#include "util/LegacyCodePage.h"
#include "util/PortPaths.h"
#include "util/UtilXmlText.h"

#include <QFile>
#include <QRegularExpression>

// Turns the lines of paths.cfg into a hash that GetPath then answers from. Both sides trim and
// lower-case the key, and they must keep doing it alike or lookups miss. LoadPaths has to run
// first, since every lookup in an empty table ends in the message and the exception.
bool AppPaths_Class::LoadPaths(const QString &Filename, bool ResolveRelativePaths)
{
    QFile file(corvanta::toOsPath(Filename));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = corvanta::LegacyCodePage::decodeText(file.readAll());

    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString &line : text.split(lineBreak)) {
        const QStringList parts = line.split(QLatin1Char('='));
        // Exactly one "=" is accepted, so a value that itself contains one drops the whole line.
        if (parts.size() != 2)
            continue;
        const QString key = Util_TrimBlanks(parts.at(0)).toString().toLower();
        QString value = Util_TrimBlanks(parts.at(1)).toString();
        if (key.isEmpty() || value.isEmpty())
            continue;
        if (ResolveRelativePaths)
            value = PathsModule_ReplacePlaceholders(value);
        // Done after the placeholders are filled in, so backslashes they bring are turned too.
        value.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // This also holds across calls: loading a second file adds new keys but overrides none.
        if (!paths_.contains(key))
            paths_.insert(key, value);
    }
    return true;
}

QString AppPaths_Class::GetPath(const QString &PathTitle) const
{
    const QString key = Util_TrimBlanks(PathTitle).toString().toLower();
    const auto found = paths_.constFind(key);
    if (found != paths_.constEnd())
        return found.value();
    corvanta::MsgBox(QStringLiteral("Error retrieving path: \r\n") + PathTitle, corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Critical);
    throw AppPathNotFound("unknown folder key: " + PathTitle.toStdString());
}

AppPaths_Class &AppPaths()
{
    static AppPaths_Class table;
    return table;
}
