// make_welcome_project: writes the example project that the first run opens,
// "<folder>/Welcome (Bar style).audioproj" with its audio folder beside it.
//
// Its audio is synthesised here, not recorded: a music bed of four bars of chords (C, A minor, F, G at
// 100 beats a minute; soft sawtooth pads with a decaying envelope over a sine bass) on the first music
// channel, and a plucked melody over the same bars on the first voice channel. Both are mono 16-bit PCM
// at 44100 Hz, peaks at -6 dBFS. The project itself is made the way the program makes one (a new
// project, two wave events filed on the bus, saved), so it always matches the project format.
//
// Built and run by the build (mainwindow/CMakeLists.txt) into the program folder's examples/.
#include "app/AppPaths_Class.h"
#include "aul.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/PortPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kBeatSeconds = 60.0 / 100.0;
constexpr int kBars = 4;
constexpr double kLengthSeconds = kBars * 4 * kBeatSeconds;

double midiHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Band-limited enough for a pad: the first eight partials of a sawtooth.
double saw(double phase)
{
    double v = 0;
    for (int k = 1; k <= 8; ++k)
        v += std::sin(k * phase) / k;
    return v * 0.55;
}

std::vector<double> musicBed()
{
    const int chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bass[kBars] = {36, 33, 29, 31};
    std::vector<double> out(static_cast<size_t>(kLengthSeconds * kRate), 0.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int bar = std::min(static_cast<int>(t / (4 * kBeatSeconds)), kBars - 1);
        const double inBeat = std::fmod(t, kBeatSeconds);
        const double inBar = std::fmod(t, 4 * kBeatSeconds);
        double v = 0;
        for (int n : chords[bar])
            v += saw(2 * kPi * midiHz(n) * t) * (0.35 + 0.65 * std::exp(-inBeat * 3.0));
        v *= 0.18;
        v += 0.5 * std::sin(2 * kPi * midiHz(bass[bar]) * t) * std::exp(-inBar * 0.8);
        out[i] = v;
    }
    return out;
}

std::vector<double> melody()
{
    // One note a beat, sixteen beats.
    const int notes[16] = {72, 76, 79, 76, 72, 76, 81, 79, 77, 76, 74, 72, 74, 71, 67, 0};
    std::vector<double> out(static_cast<size_t>(kLengthSeconds * kRate), 0.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int beat = std::min(static_cast<int>(t / kBeatSeconds), 15);
        if (notes[beat] == 0)
            continue;
        const double inBeat = t - beat * kBeatSeconds;
        const double f = midiHz(notes[beat]);
        const double attack = std::min(1.0, inBeat / 0.004);
        out[i] = attack * std::exp(-inBeat * 4.5) * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t));
    }
    return out;
}

bool writeWav(const QString &path, const std::vector<double> &samples)
{
    double peak = 1e-9;
    for (double s : samples)
        peak = std::max(peak, std::fabs(s));
    const double scale = 0.5 / peak * 32767.0;
    QByteArray data;
    data.reserve(static_cast<qsizetype>(samples.size() * 2));
    for (double s : samples) {
        const auto v = static_cast<int16_t>(std::lround(s * scale));
        data.append(static_cast<char>(v & 0xFF));
        data.append(static_cast<char>((v >> 8) & 0xFF));
    }
    auto le32 = [](uint32_t v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    auto le16 = [](uint16_t v) {
        QByteArray b(2, 0);
        b[0] = static_cast<char>(v & 0xFF);
        b[1] = static_cast<char>(v >> 8);
        return b;
    };
    QByteArray file = "RIFF" + le32(static_cast<uint32_t>(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1)
                      + le32(kRate) + le32(kRate * 2) + le16(2) + le16(16) + "data" + le32(static_cast<uint32_t>(data.size())) + data;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

void fileEvent(ProjectFile_Class &project, double channelID, const QString &title, const QString &filePath)
{
    MsgParametersClass p;
    p.wChannelClassID = channelID;
    p.Timepos = 0;
    p.EventType = 0;
    p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    p.waveEventOBJ->Title = title;
    p.waveEventOBJ->FilePath = filePath;
    p.waveEventOBJ->GainFactor = 1;
    p.waveEventOBJ->EndMS = static_cast<int32_t>(std::lround(kLengthSeconds * 1000));
    project.MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, p);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_welcome_project <examples folder>\n");
        return 2;
    }
    qputenv("AUL_OUTPUT", "none");
    QCoreApplication app(argc, argv);
    const QString examples = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(examples);
    // The program folder the example ships in, not this tool's.
    corvanta::setProgramFolder(QDir::cleanPath(QDir(examples).absoluteFilePath(QStringLiteral(".."))));

    QTemporaryDir work;
    const QString table = work.path() + QStringLiteral("/paths.cfg");
    QDir().mkpath(work.path() + QStringLiteral("/new"));
    QDir().mkpath(work.path() + QStringLiteral("/presets"));
    QFile tableFile(table);
    if (!tableFile.open(QIODevice::WriteOnly))
        return 1;
    tableFile.write(QStringLiteral("newprojects=%1/new\npresets=%1/presets\n").arg(work.path()).toUtf8());
    tableFile.close();
    AppPaths().LoadPaths(table, false);

    aul_init(-1, kRate, 0, nullptr);
    Module1_ResetClassIDCounter();
    SetCurrentProject(ProjectFile_Class::Create());
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    project->InitializeClass();
    if (!project->CreateNewProject()) {
        std::fprintf(stderr, "make_welcome_project: no new project\n");
        return 1;
    }
    const QString music = project->GetAudioPath() + QStringLiteral("/Welcome music.wav");
    const QString voice = project->GetAudioPath() + QStringLiteral("/Welcome melody.wav");
    if (!writeWav(music, musicBed()) || !writeWav(voice, melody())) {
        std::fprintf(stderr, "make_welcome_project: cannot write the audio\n");
        return 1;
    }
    // Stored relative to the project's audio folder, so the example works wherever it is installed.
    fileEvent(*project, project->Chn_GetMusicChannelObj_by_Index(0)->ClassID(), QStringLiteral("Welcome music"),
              QStringLiteral("Welcome music.wav"));
    fileEvent(*project, project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID(), QStringLiteral("Welcome melody"),
              QStringLiteral("Welcome melody.wav"));
    // A new project's metronome names the click by its full path in the program folder, which would
    // be the folder of the machine that built the example: it names it relative to the program folder
    // instead, so the example clicks wherever the program folder is moved or installed.
    MsgParametersClass click;
    click.newValueString = QStringLiteral("sounds/hihat.wav");
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_Metronome_File, click);
    const QString target = examples + QStringLiteral("/Welcome (Bar style).audioproj");
    // Saving refuses to take over an audio folder already there: a rebuild replaces the previous example.
    QFile::remove(target);
    QDir(examples + QStringLiteral("/Welcome (Bar style) - Audio files")).removeRecursively();
    const bool saved = project->SaveProject(target);
    SetCurrentProject(nullptr);
    aul_free();
    if (!saved) {
        std::fprintf(stderr, "make_welcome_project: cannot save %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}
