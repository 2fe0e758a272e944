// An X server for one test: Xvfb on a display number it picks itself, stopped when the object goes.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace testing_fixtures {

// Runs Xvfb as a child process and learns from its standard output which display it took. start()
// launches the server and blocks until that number has arrived, and display() stays empty until
// start() has returned true. The destructor ends the process, so clients should be gone by then.
class VirtualDisplay {
public:
    explicit VirtualDisplay(QString size = QStringLiteral("1280x900x24"))
        : size_(std::move(size))
    {
    }
    bool start()
    {
        // With -displayfd 1 the server picks a free display and writes its number, then a newline,
        // to standard output.
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), size_, QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        if (!server_.waitForStarted(30000))
            return false;
        QByteArray number;
        QElapsedTimer waited;
        waited.start();
        // The number may come in pieces, so only the newline proves it complete. A server that
        // exits ends the wait early.
        while (!number.contains('\n') && waited.elapsed() < 60000 && server_.state() == QProcess::Running) {
            server_.waitForReadyRead(1000);
            number += server_.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return false;
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return true;
    }
    ~VirtualDisplay()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(10000))
                server_.kill();
            server_.waitForFinished(5000);
        }
    }
    QString display() const { return display_; }

private:
    QString size_;
    QProcess server_;
    QString display_;
};

} // namespace testing_fixtures
