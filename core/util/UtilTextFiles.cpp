// Text-file reading and writing with the code-page rule of LegacyCodePage.
#include "util/UtilTextFiles.h"

#include "util/LegacyCodePage.h"
#include "util/PortPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool Util_WriteTextFile(const QString &filePath, const QString &text)
{
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return false;
    const QByteArray bytes = corvanta::LegacyCodePage::encodeText(QString(text + QLatin1String("\r\n")));

    QSaveFile safe(os);
    if (safe.open(QIODevice::WriteOnly))
        return safe.write(bytes) == bytes.size() && safe.commit();

    // A folder we may not create files in, holding a file we may write: write in place, as before.
    QFile file(os);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QString Util_ReadTextFile(const QString &filePath)
{
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return {};
    const QFileInfo info(os);
    if (!info.isFile() || info.fileName().startsWith(QLatin1Char('.')))
        return {};
    QFile file(os);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return corvanta::LegacyCodePage::decodeText(bytes);
}

void Util_BlankXMLDeclaration(QString &text)
{
    const qsizetype start = text.indexOf(QLatin1String("<?xml"));
    if (start < 0)
        return;
    const qsizetype end = text.indexOf(QLatin1String("?>"), start);
    if (end < 0)
        return;
    for (qsizetype i = start; i < end + 2; ++i)
        text[i] = QLatin1Char(' ');
}
