// A video backend for tests: a clip of a given length and size that plays only when the test moves it on
// (advance), records every call it receives, and can be told to fail an open or a run.
#pragma once

#include "video/VideoBackend.h"

#include <QColor>
#include <QStringList>

#include <algorithm>

class FakeVideoBackend final : public VideoBackend {
public:
    // The clip the next open finds.
    double mediaDuration = 60.0;
    QSize mediaSize{320, 240};
    bool openSucceeds = true;
    bool runSucceeds = true;
    QColor picture = Qt::darkCyan;

    // What the backend was told.
    QStringList calls;
    bool opened = false;
    bool running = false;
    double pos = 0;
    int volumeCentiDb = 0;

    // Plays on by seconds while running; like mpv with keep-open, it stands at the end without stopping.
    void advance(double seconds)
    {
        if (opened && running)
            pos = std::min(pos + seconds, mediaDuration);
    }
    bool atEnd() const { return opened && pos >= mediaDuration; }

    bool open(const QString &localPath, int) override
    {
        calls << "open " + localPath;
        opened = openSucceeds;
        running = false;
        pos = 0;
        return opened;
    }
    void close() override
    {
        calls << "close";
        opened = running = false;
    }
    bool isOpen() const override { return opened; }
    bool run() override
    {
        calls << "run";
        running = opened && runSucceeds;
        return running;
    }
    bool pause() override
    {
        calls << "pause";
        running = false;
        return opened;
    }
    bool seek(double seconds) override
    {
        calls << "seek " + QString::number(seconds);
        if (!opened)
            return false;
        pos = std::clamp(seconds, 0.0, mediaDuration);
        return true;
    }
    std::optional<double> position() override
    {
        if (!opened)
            return std::nullopt;
        return pos;
    }
    double duration() const override { return opened ? mediaDuration : 0.0; }
    QSize nativeSize() const override { return opened ? mediaSize : QSize(); }
    Completion waitForCompletion(int) override { return atEnd() ? Completion::Complete : Completion::None; }
    void setVolume(int centiDb) override
    {
        calls << "volume " + QString::number(centiDb);
        volumeCentiDb = centiDb;
    }
    bool renderFrame(QImage &target) override
    {
        if (!opened)
            return false;
        target.fill(picture);
        return true;
    }
};
