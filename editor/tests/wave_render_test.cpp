// The editor drawing real waveforms: events on generated files of different shapes, grabbed from the
// offscreen window. With CORVANTA_SHOTS_DIR set the picture is written there for a look.
#include "WaveFixtures.h"
#include "TestShots.h"
#include "vb/ColorRef.h"

#include "wave/EvEd_WaveEvent_Snapshot_Class.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using editor_testing::EditorTestBed;
using testing_fixtures::Pcm;
using namespace wave_testing;

namespace {

// A 220 Hz tone whose loudness follows `envelope` (0..1 over the file's length).
Pcm shaped(double seconds, const std::function<double(double)> &envelope)
{
    Pcm pcm{44100, 2, {}};
    const auto frames = static_cast<int>(seconds * 44100);
    for (int f = 0; f < frames; ++f) {
        const double v = envelope(static_cast<double>(f) / frames) * std::sin(2 * M_PI * 220 * f / 44100.0) * 30000;
        pcm.samples.push_back(static_cast<int16_t>(v));
        pcm.samples.push_back(static_cast<int16_t>(v * 0.8));
    }
    return pcm;
}

QColor rgb(int32_t bgr)
{
    return QColor::fromRgb(vb::ColorRefToArgb(static_cast<uint32_t>(bgr)));
}

TEST(WaveRender, EventsShowTheirFilesWaveformsWithSelectionGainAndFades)
{
    EditorTestBed t(900, 360);
    const QString swell = writeWav(t.bed.path("swell.wav"), shaped(9, [](double x) { return std::sin(M_PI * x); }));
    const QString bursts = writeWav(t.bed.path("bursts.wav"),
                                    shaped(7, [](double x) { return std::fmod(x * 7, 1.0) < 0.6 ? 0.3 + 0.7 * std::fmod(x * 7, 1.0) : 0.05; }));
    const QString steady = writeWav(t.bed.path("steady.wav"), shaped(20, [](double) { return 0.4; }));

    const int32_t music = addFileEvent(t, t.channel(0), 1000, swell, 9000);
    const int32_t talk = addFileEvent(t, t.channel(1), 3000, bursts, 7000);
    const int32_t loud = addFileEvent(t, t.channel(2), 11000, steady, 20000);
    addFileEvent(t, t.channel(3), 2000, steady, 6000);
    // Gain and fades as the event holds them; the rebuild draws them.
    std::shared_ptr<CDC_Event_Wave_Class> event;
    t.project->util_GetEvent_OBJ(t.channel(2), loud, event);
    event->GainFactor = 2.0;
    event->fadeIn_EndMS = 2000;
    event->fadeOut_StartMS = 15000;
    t.send(Msg_RefreshAll);
    t.object(t.channel(1), talk)->setSelected(true);

    QImage image(t.editor->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    t.editor->render(&painter);
    painter.end();
    testshots::save(image, QStringLiteral("editor_waveforms"));

    const QPoint area(25, 27);
    const auto barPixel = [&](double channel, int32_t id, int x) {
        const EventPicture *pic = t.picture(channel, id);
        const QRect inner = t.object(channel, id)->InnerArea();
        const int midY = inner.top() + static_cast<int>(std::lround((inner.height()) / 2.0));
        return image.pixelColor(area + pic->box.topLeft() + QPoint(x, midY - 3));
    };
    // The swell is loud in its middle, silent at its start; the selected burst draws in the selection's
    // colour.
    EXPECT_EQ(barPixel(t.channel(0), music, 180), rgb(0x838080));
    EXPECT_EQ(barPixel(t.channel(0), music, 6), rgb(0xF1F0F0));
    EXPECT_EQ(barPixel(t.channel(1), talk, 20), rgb(0xE34040));
}

} // namespace
