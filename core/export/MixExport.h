// The offline render of the project's mix into a file: the master decode mixer is taken off the output
// and pulled 10 ms at a time on the calling thread, as fast as the machine allows, while each wave event
// is opened when the render reaches it and freed when it ends. The file is written by the audio layer's
// WAV encoder on the master decode mixer, or fed block by block to its WMA encoder.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class ProjectFile_Class;

struct MixExportSettings {
    enum Format { Wave = 1, Wma = 2 };
    int32_t format = Wave;
    QString outFile;
    uint32_t freq = 44100;    // of the file
    uint32_t channels = 2;    // of the file
    uint32_t bitRate = 128000; // WMA only

    // The format the program's settings give for `format`: the WAV or the WMA rate and channel count,
    // and for WMA the set bit rate, or the one the encoder offers nearest to it for that format.
    static MixExportSettings FromConfig(int32_t format, const QString &outFile);
};

struct MixExportResult {
    bool started = false;   // the encoder started and the render ran
    bool completed = false; // the render reached the end (not cancelled, nothing failed in writing)
    bool cancelled = false;
    bool writeFailed = false;    // writing the file failed (a full disk, say); the partial file is removed
    bool invalidParameters = false;
    int32_t renderedMS = 0;      // audio rendered into the file
    QString error;               // why it did not start or why writing failed
    QStringList missingFiles;    // event files that could not be opened (those events are silent)
};

class MixExport {
public:
    // Called every 300 ms of rendered audio with the position and the master level in dB (20 log10 of
    // the engine's level over 32768, -100 for silence); return false to cancel (what was written so
    // far stays as a valid, shorter file).
    using Progress = std::function<bool(int32_t positionMS, double levelDB)>;

    // Stops playing, recording and live monitoring first, so that nothing but the project's events
    // reaches the file; clears the master mute and puts the player at 0; raises the playback buffer to
    // 200 ms for the time of the export; the master decode mixer is put back on the output afterwards.
    static MixExportResult Run(ProjectFile_Class &project, const MixExportSettings &settings,
                               const Progress &progress = {});
};
