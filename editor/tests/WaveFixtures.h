// Helpers of the waveform tests: WAV files written into the test's folder, and events filed on a
// project's bus with a file path, as the add-file dialog files them.
#pragma once

#include "EditorTestBed.h"

#include "audio_fixtures.h"

#include <QFile>
#include <QString>

#include <memory>

namespace wave_testing {

inline QString writeWav(const QString &path, const testing_fixtures::Pcm &pcm)
{
    testing_fixtures::writeWav(path.toStdString(), pcm);
    return path;
}

inline QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Mono 44.1 kHz frames of one value each.
inline testing_fixtures::Pcm monoFrames(const std::vector<int16_t> &values, uint32_t rate = 44100)
{
    return testing_fixtures::Pcm{rate, 1, values};
}

inline int32_t addFileEvent(editor_testing::EditorTestBed &t, double channelID, double timeMs, const QString &filePath,
                            int32_t lengthMs = 2000)
{
    MsgParametersClass p;
    p.wChannelClassID = channelID;
    p.Timepos = timeMs;
    p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    p.waveEventOBJ->Title = QStringLiteral("Take");
    p.waveEventOBJ->GainFactor = 1.0;
    p.waveEventOBJ->FilePath = filePath;
    p.waveEventOBJ->EndMS = lengthMs;
    return t.send(Msg_AddEvent, p).EventID;
}

} // namespace wave_testing
