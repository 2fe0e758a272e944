// A temporary folder per test and whole-file reads and writes in it, for tests of the program's own
// small files (settings, folder tables, recent lists).
#pragma once

#include <QByteArray>
#include <QString>

namespace testing_core {

// Removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    QString file(const QString &name) const { return path_ + QLatin1Char('/') + name; }

private:
    QString path_;
};

// Makes the missing parent folders first; a file that cannot be written fails the test.
void writeBytes(const QString &path, const QByteArray &bytes);
// Empty when the file cannot be read.
QByteArray readBytes(const QString &path);
// A one-byte file, for tests where only its existence counts; returns its path.
QString touch(const QString &path);

} // namespace testing_core
