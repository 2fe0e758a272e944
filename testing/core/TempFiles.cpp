/*
 * Creates throwaway folders and moves whole byte arrays to and from files.
 */
#include "TempFiles.h"

#include "audio_fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace testing_core {

TempDir::TempDir()
    : path_(QString::fromStdString(testing_fixtures::makeTempDir("corvanta-app")))
{
}

TempDir::~TempDir() { testing_fixtures::removeTree(path_.toStdString()); }

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Drops the last path component: "/a/b/c.cfg" gives "/a/b".
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString touch(const QString &path)
{
    // A failed assertion in writeBytes only leaves writeBytes, so the path is returned even then.
    writeBytes(path, "x");
    return path;
}

} // namespace testing_core
