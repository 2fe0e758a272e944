// Media files for the libmpv tests, made by the ffmpeg tool at test time in a temporary folder: two
// seconds of a 320 x 240 test pattern at 25 frames a second, as WMV, and with a sine tone
// as MP4 and AVI.
// The top-left 64 x 60 patch is grey with luma 16 + 4 x (frame number), so a picture shows which frame
// it is; a damaged MP4 (its first 2 KB), a text file named .wmv and an audio-only WAV fail to open.
#pragma once

#include <QString>
#include <QTemporaryDir>

class ClipFixtures {
public:
    static constexpr int FramesPerSecond = 25;
    static constexpr double DurationSec = 2.0;

    ClipFixtures();
    bool ok() const { return ok_; }
    const QString &error() const { return error_; }
    QString path(const QString &name) const { return dir_.filePath(name); }

    // The patch's red/green/blue value (limited-range luma scaled to full range) for a frame.
    static double patchGrey(int frame);

private:
    bool ffmpeg(const QStringList &arguments);
    QTemporaryDir dir_;
    bool ok_ = false;
    QString error_;
};
