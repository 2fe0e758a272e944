// Project compression on a real project and the "no sound" output: the takes of the audio folder
// become WMA files under names of their own, the events follow them, a cancel gives the project back as
// it was, and a file that cannot be converted keeps its WAV and its events and is reported.
#include "export/ProjectCompression.h"

#include "TakesProject.h"
#include "QtPrinters.h"
#include "app/Settings.h"
#include "audio_fixtures.h"
#include "aul.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <utility>
#include <vector>

namespace {

using corvanta::MsgAnswer;
using testing_fixtures::tone;
using testing_fixtures::writeWav;

const QString kDone = QStringLiteral("Done !");

// What the compression shows, as a window would show it.
class RecordingView final : public CompressionView {
public:
    void showFile(int number, int count, const QString &sourceName) override
    {
        started.emplace_back(number, count);
        sources.push_back(sourceName);
        if (onFile)
            onFile(number);
    }
    void showDestination(const QString &destinationName) override { destinations.push_back(destinationName); }
    void showProgress(int value) override { percent = value; }

    std::vector<std::pair<int, int>> started;
    std::vector<QString> sources, destinations;
    int percent = -1;
    std::function<void(int)> onFile;
};

class CompressProject : public ::testing::Test, public testing_core::TakesProject {
public:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error();
    }
    static void TearDownTestSuite() { aul_free(); }

    void SetUp() override { freshProject(); }

    // Runs a compression of the project, with `during` called at every file's start.
    ProjectCompression::Outcome compress(const std::function<void(ProjectCompression &, int)> &during = {})
    {
        view = RecordingView();
        ProjectCompression run(view);
        if (during)
            view.onFile = [&](int number) { during(run, number); };
        const ProjectCompression::Outcome outcome = run.StartCompression(project);
        view.onFile = {};
        return outcome;
    }

    static double decodedSeconds(const QString &path)
    {
        const aul_handle h = aul_stream_open_file(path.toUtf8().constData(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
        if (h == 0)
            return -1;
        const double seconds = aul_channel_bytes_to_seconds(h, aul_channel_get_length(h, AUL_POS_BYTE));
        aul_stream_free(h);
        return seconds;
    }

    RecordingView view;
};

// Names keep everything but the last extension, so "a.1" and "a.2" stay apart; a name already taken
// by a file on disk is numbered; a file two events share is written once and both follow it; capital
// ".WAV" counts; files outside the audio folder are left alone.
TEST_F(CompressProject, EveryTakeGetsAFileOfItsOwnAndTheEventsFollow)
{
    const int32_t a1 = addTake(music, QStringLiteral("a.1.wav"), 1.0);
    const int32_t a1again = testing_core::addWaveEvent(*project, music, 5000, 500, QStringLiteral("part"), QStringLiteral("a.1.wav"));
    const int32_t a2 = addTake(voice, QStringLiteral("a.2.wav"), 2.0);
    const int32_t upper = addTake(voice, QStringLiteral("TAKE.WAV"), 0.5, 3000);
    const int32_t x = addTake(voice, QStringLiteral("x.wav"), 0.5, 4000);
    QFile existing(inAudio(QStringLiteral("x.wma")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("another take's audio");
    existing.close();
    ASSERT_TRUE(writeWav(bed.path(QStringLiteral("outside.wav")).toStdString(), tone(44100, 2, 0.5, 440)));
    const int32_t outside = testing_core::addWaveEvent(*project, voice, 6000, 500, QString(), bed.path(QStringLiteral("outside.wav")));

    EXPECT_EQ(compress(), ProjectCompression::Outcome::Done);

    EXPECT_EQ(lastBox(), kDone);
    EXPECT_EQ(view.started, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    EXPECT_EQ(view.sources, (std::vector<QString>{"a.1.wav", "a.1.wav", "a.2.wav", "TAKE.WAV", "x.wav"}));
    EXPECT_EQ(view.destinations, (std::vector<QString>{"a.1.wma", "a.1.wma", "a.2.wma", "TAKE.wma", "1 - x.wma"}));
    EXPECT_EQ(view.percent, 100);
    EXPECT_EQ(filePathOf(music, a1), QStringLiteral("a.1.wma"));
    EXPECT_EQ(filePathOf(music, a1again), QStringLiteral("a.1.wma"));
    EXPECT_EQ(filePathOf(voice, a2), QStringLiteral("a.2.wma"));
    EXPECT_EQ(filePathOf(voice, upper), QStringLiteral("TAKE.wma"));
    EXPECT_EQ(filePathOf(voice, x), QStringLiteral("1 - x.wma"));
    EXPECT_EQ(filePathOf(voice, outside), bed.path(QStringLiteral("outside.wav")));
    EXPECT_FALSE(QFileInfo::exists(bed.path(QStringLiteral("outside.wma"))));

    // Each new file holds its own take; the one already there is untouched; the WAVs stay for now.
    EXPECT_NEAR(decodedSeconds(inAudio(QStringLiteral("a.1.wma"))), 1.0, 0.1);
    EXPECT_NEAR(decodedSeconds(inAudio(QStringLiteral("a.2.wma"))), 2.0, 0.1);
    EXPECT_NEAR(decodedSeconds(inAudio(QStringLiteral("1 - x.wma"))), 0.5, 0.1);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("another take's audio"));
    for (const char *wav : {"a.1.wav", "a.2.wav", "TAKE.WAV", "x.wav"})
        EXPECT_TRUE(QFileInfo::exists(inAudio(QString::fromLatin1(wav)))) << wav;

    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo compress project"));
    project->Undo()->Undo();
    EXPECT_EQ(filePathOf(voice, a2), QStringLiteral("a.2.wav"));
}

TEST_F(CompressProject, NothingToCompressChangesNothing)
{
    ASSERT_TRUE(writeWav(bed.path(QStringLiteral("outside.wav")).toStdString(), tone(44100, 2, 0.5, 440)));
    testing_core::addWaveEvent(*project, music, 0, 500, QString(), bed.path(QStringLiteral("outside.wav")));
    addTake(voice, QStringLiteral("song.mp3"), 0.5); // not a WAV, whatever it holds
    const QString before = project->GetXMLData();

    EXPECT_EQ(compress(), ProjectCompression::Outcome::NothingToCompress);

    EXPECT_EQ(lastBox(), QStringLiteral("There are no files to compress"));
    EXPECT_TRUE(view.started.empty());
    EXPECT_EQ(project->GetXMLData(), before);
    EXPECT_TRUE(project->Undo()->CurUndo_Title().isEmpty());
}

TEST_F(CompressProject, CancelInTheMiddleOfAFileRestoresTheProjectAndOffersRedo)
{
    addTake(music, QStringLiteral("long.1.wav"), 30.0);
    addTake(voice, QStringLiteral("long.2.wav"), 30.0);
    const QString before = project->GetXMLData();
    ASSERT_TRUE(project->Undo()->CurRedo_Title().isEmpty());

    int progressSeen = -1;
    const ProjectCompression::Outcome outcome = compress([&](ProjectCompression &run, int number) {
        if (number != 1)
            return;
        // The cancel arrives once the first file is under way, as a click would, while the run
        // processes window messages.
        bed.ui.eventPump->always([&run, &progressSeen, this] {
            if (view.percent < 20 || progressSeen >= 0)
                return;
            progressSeen = view.percent;
            run.Cancel();
        });
    });

    bed.ui.eventPump->always({});
    EXPECT_GT(progressSeen, 0);
    EXPECT_LT(progressSeen, 100);
    EXPECT_EQ(outcome, ProjectCompression::Outcome::Cancelled);
    EXPECT_EQ(lastBox(), QStringLiteral("Compression cancelled"));
    EXPECT_EQ(view.started.size(), 1u);
    EXPECT_EQ(project->GetXMLData(), before);
    EXPECT_EQ(project->Undo()->CurRedo_Title(), QStringLiteral("Redo compress project"));
    EXPECT_TRUE(project->Undo()->CurUndo_Title().isEmpty());
    // The file cut short is not left behind, the second was never begun, the takes are whole.
    EXPECT_FALSE(QFileInfo::exists(inAudio(QStringLiteral("long.1.wma"))));
    EXPECT_FALSE(QFileInfo::exists(inAudio(QStringLiteral("long.2.wma"))));
    EXPECT_NEAR(decodedSeconds(inAudio(QStringLiteral("long.1.wav"))), 30.0, 0.01);
}

// A full disk, an unwritable folder, a source that does not decode and a format the encoder refuses:
// each keeps its WAV and its event, leaves no WMA, and is listed, while the good take is converted.
TEST_F(CompressProject, AFailedConversionKeepsTheWavAndItsEventAndIsReported)
{
    struct Case {
        const char *what;
        const char *suffix;     // of the error line
        bool lineNamesSource;   // else the destination
        std::function<bool(CompressProject &)> prepare; // false: not possible here
        std::function<void()> during = {};
        std::function<void()> after = {};
    };
    rlimit savedLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &savedLimit), 0);
    void (*savedHandler)(int) = SIG_DFL;
    const std::vector<Case> cases = {
        {"a source that does not decode", " [Error loading file]", true,
         [](CompressProject &t) {
             QFile bad(t.inAudio(QStringLiteral("bad.take.wav")));
             return bad.open(QIODevice::WriteOnly) && bad.write(QByteArray(4096, 'x')) == 4096;
         }},
        {"a format the encoder refuses", " [Invalid format]", false,
         [](CompressProject &t) { return writeWav(t.inAudio(QStringLiteral("bad.take.wav")).toStdString(), tone(44100, 6, 0.5, 440)); }},
        {"a full disk", " [Error writing file]", false,
         [](CompressProject &t) { return writeWav(t.inAudio(QStringLiteral("bad.take.wav")).toStdString(), tone(44100, 2, 20.0, 440)); },
         // A file size limit stands in for the full disk: writes past it fail with EFBIG.
         [&] {
             savedHandler = std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = savedLimit;
             small.rlim_cur = 64 * 1024;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &savedLimit);
             std::signal(SIGXFSZ, savedHandler);
         }},
        {"an unwritable audio folder", " [Error creating file]", false,
         [](CompressProject &t) {
             return geteuid() != 0 && writeWav(t.inAudio(QStringLiteral("bad.take.wav")).toStdString(), tone(44100, 2, 0.5, 440));
         },
         [this] { QFile::setPermissions(project->GetAudioPath(), QFile::ReadOwner | QFile::ExeOwner); },
         [this] { QFile::setPermissions(project->GetAudioPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        freshProject();
        bed.ui.messageBoxes->shown.clear();
        if (!c.prepare(*this)) {
            std::cout << "[ skipped  ] " << c.what << " (not possible for this user)\n";
            continue;
        }
        const int32_t good = addTake(music, QStringLiteral("good.wav"), 0.5);
        const int32_t bad = testing_core::addWaveEvent(*project, voice, 0, 500, QString(), QStringLiteral("bad.take.wav"));
        const QString badPath = inAudio(QStringLiteral("bad.take.wav"));
        const QString wmaPath = inAudio(QStringLiteral("bad.take.wma"));
        if (c.during) {
            // The good take is written before the trouble starts.
            compress([&](ProjectCompression &, int number) {
                if (number == 2)
                    c.during();
            });
            c.after();
        } else {
            compress();
        }

        const QString line = (c.lineNamesSource ? badPath : wmaPath) + QString::fromLatin1(c.suffix);
        EXPECT_EQ(lastBox(), kDone + QStringLiteral("\r\nError: 1 file(s) were not compressed\r\nErrors:\r\n") + line);
        EXPECT_EQ(bed.ui.messageBoxes->shown.back().icon, corvanta::MsgIcon::Information);
        EXPECT_EQ(filePathOf(voice, bad), QStringLiteral("bad.take.wav"));
        EXPECT_TRUE(QFileInfo::exists(badPath));
        EXPECT_FALSE(QFileInfo::exists(wmaPath));
        EXPECT_EQ(filePathOf(music, good), QStringLiteral("good.wma"));

        // A second run lists only its own failure.
        if (!c.during) {
            compress();
            EXPECT_EQ(lastBox(), kDone + QStringLiteral("\r\nError: 1 file(s) were not compressed\r\nErrors:\r\n") + line);
        }
    }
}

TEST_F(CompressProject, BitRateNearestTheSettingForStereoAndHalfOfItForMono)
{
    const uint32_t list[] = {160000, 128000, 96000, 64000, 0};
    const uint32_t empty[] = {0};
    EXPECT_EQ(ProjectCompression::NearestInList(list, 112000), 128000u); // a tie goes to the first
    EXPECT_EQ(ProjectCompression::NearestInList(list, 1000000), 160000u);
    EXPECT_EQ(ProjectCompression::NearestInList(list, 70000), 64000u);
    EXPECT_EQ(ProjectCompression::NearestInList(empty, 64000), 0u);
    EXPECT_EQ(ProjectCompression::NearestInList(nullptr, 64000), 0u);
    EXPECT_EQ(ProjectCompression::NearestBitrate(2, 44100, 128000), 128000u);
    EXPECT_EQ(ProjectCompression::NearestBitrate(6, 44100, 128000), 0u);

    // A mono take is written near half the setting.
    EncWMAFormat.bitrate = 128000;
    addTake(music, QStringLiteral("mono.wav"), 4.0, 0, 1);
    compress();
    ASSERT_EQ(lastBox(), kDone);
    const double kbits = QFileInfo(inAudio(QStringLiteral("mono.wma"))).size() * 8 / 4.0 / 1000;
    EXPECT_NEAR(kbits, ProjectCompression::NearestBitrate(1, 44100, 64000) / 1000.0, 12);
}

} // namespace
