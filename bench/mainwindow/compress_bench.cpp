// Project compression speed: a project with ten 1-minute takes (44.1 kHz stereo, tones and noise so the
// encoder has work in every band) compressed through the "Compress project" window, against the ffmpeg
// command-line tool encoding the same ten WAV files to wmav2 at the same bit rate, one after another.
// Three rounds; prints both times and the ratio of each. A timed program, not part of the test run.
#include "frmCompressProject.h"

#include "ProjectTestBed.h"
#include "app/Settings.h"
#include "audio_fixtures.h"
#include "aul.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "model/Channel_Class.h"
#include "seams/UiSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int kTakes = 10;
constexpr double kTakeSeconds = 60.0;
constexpr uint32_t kRate = 44100;

// The seed fixes both the low tone and the noise, so a given take has the same samples on each
// run. The two tones together peak at 12000 and the noise has a deviation of 1500, so a sample
// would need noise of more than 13 deviations to leave the int16_t range that the casts rely on.
testing_fixtures::Pcm musicLike(int seed)
{
    testing_fixtures::Pcm pcm;
    pcm.rate = kRate;
    pcm.channels = 2;
    const auto frames = static_cast<size_t>(kTakeSeconds * kRate);
    // Interleaved stereo: 60 s at 44100 Hz is 2,646,000 frames, so 5,292,000 samples.
    pcm.samples.resize(frames * 2);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::normal_distribution<double> noise(0.0, 1500.0);
    // Seeds 0 to 9 give 220 Hz to 400 Hz, so no two takes are alike.
    const double low = 220.0 + 20.0 * seed;
    for (size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kRate;
        const double v = 8000.0 * std::sin(2.0 * M_PI * low * t) + 4000.0 * std::sin(2.0 * M_PI * 3150.0 * t);
        pcm.samples[f * 2] = static_cast<int16_t>(std::lround(v + noise(random)));
        // The right channel is quieter and draws its own noise, so the two channels are never
        // plain copies of each other.
        pcm.samples[f * 2 + 1] = static_cast<int16_t>(std::lround(0.7 * v + noise(random)));
    }
    return pcm;
}

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    // The last argument 0 keeps a value already set outside. Both variables have to be in place
    // before the QApplication and the audio layer start.
    setenv("AUL_OUTPUT", "none", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (!aul_init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: %d\n", aul_get_last_error());
        return 1;
    }
    int status = 0;
    {
        // The inner scope destroys the test bed and its project before aul_free, while the
        // QApplication still exists.
        testing_core::ProjectTestBed bed;
        corvanta::Ui().setEventPump(nullptr); // the real Qt pump, as the program runs it
        const std::shared_ptr<ProjectFile_Class> project = bed.newProject();
        if (!project) {
            std::fprintf(stderr, "no project\n");
            return 1;
        }
        const QString audio = project->GetAudioPath();
        const QString ffmpegOut = bed.path(QStringLiteral("ffmpeg-out"));
        QDir().mkpath(ffmpegOut);
        const double channel = project->Chn_GetChannelObj_by_Index(0)->ClassID();
        for (int i = 0; i < kTakes; ++i) {
            const QString name = QStringLiteral("take %1.1.wav").arg(i + 1);
            if (!testing_fixtures::writeWav((audio + QLatin1Char('/') + name).toStdString(), musicLike(i))) {
                std::fprintf(stderr, "cannot write the takes\n");
                return 1;
            }
            // The takes lie end to end on one channel: take 0 starts at 0 ms, take 9 at 540000 ms,
            // each 60000 ms long.
            testing_core::addWaveEvent(*project, channel, i * kTakeSeconds * 1000, static_cast<int32_t>(kTakeSeconds * 1000), name, name);
        }
        const int bitrate = EncWMAFormat.bitrate;

        std::printf("Compression of %d takes of %.0f s (44.1 kHz stereo) at %d bit/s\n", kTakes, kTakeSeconds, bitrate);
        for (int round = 1; round <= 3; ++round) {
            const auto t0 = std::chrono::steady_clock::now();
            {
                // This scope closes before the clock is read, so building, showing and destroying
                // the window count towards the time.
                frmCompressProject window;
                window.show();
                window.StartCompression();
            }
            const double ours = secondsSince(t0);
            const bool allConverted = bed.ui.messageBoxes->shown.back().text == QStringLiteral("Done !");

            const auto t1 = std::chrono::steady_clock::now();
            // A failed encode leaves status non-zero, which skips the remaining encodes in this
            // and later rounds and makes the exit code 1.
            for (int i = 0; i < kTakes && status == 0; ++i) {
                // The quotes are needed because the file names contain spaces; -y lets later
                // rounds overwrite the output of the first.
                const std::string command = "ffmpeg -nostdin -v error -y -i '" +
                                            (audio + QStringLiteral("/take %1.1.wav").arg(i + 1)).toStdString() +
                                            "' -c:a wmav2 -b:a " + std::to_string(bitrate) + " '" +
                                            (ffmpegOut + QStringLiteral("/take %1.wma").arg(i + 1)).toStdString() + "'";
                status = std::system(command.c_str());
            }
            const double theirs = secondsSince(t1);

            // A ratio below 1 means the window was faster: 5 s against 10 s prints 0.50.
            std::printf("  round %d: ours %.2f s%s, ffmpeg tool %s%.2f s, ratio ours/ffmpeg %.2f\n", round, ours,
                        allConverted ? "" : " (NOT all converted)", status == 0 ? "" : "FAILED ", theirs, ours / theirs);
            // Back to the takes for the next round.
            project->Undo()->Undo();
            for (int i = 0; i < kTakes; ++i)
                QFile::remove(audio + QStringLiteral("/take %1.1.wma").arg(i + 1));
        }
    }
    aul_free();
    return status == 0 ? 0 : 1;
}
