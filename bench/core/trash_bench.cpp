// The desktop's trash: our own (DesktopTrash::Move) against Qt's QFile::moveToTrash, measured in the same
// run on the same file system. Two cases, each in a trash of its own made fresh for it:
//   - 100 takes of distinct names ("a1- Record 1.wav" ... "a1- Record 100.wav"), as a sweep after a
//     session of recording finds them;
//   - 100 takes of one name ("a1- Record 1.wav") with 1,000 files of that name already in the trash, as
//     every project names its first take. The 1,000 are put there by the same call, untimed.
// Only the call is timed; each file is written before it. The folder is the temporary folder, or the
// one given as the first argument (the trash of a file system other than the home's would be its
// top-level ".Trash-<uid>", so give a folder on the home file system).
#include "ScopedEnvironment.h"
#include "util/DesktopTrash.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using MoveCall = std::function<bool(const QString &)>;

constexpr int kTakes = 100;
constexpr int kAlreadyInTrash = 1000;
constexpr int kRounds = 3;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool writeTake(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(QByteArray(4096, 'x')) == 4096;
}

// A home and data folder of its own under `base`, for as long as it lives.
class OwnTrash {
public:
    explicit OwnTrash(const QString &base) : folder_(base + QStringLiteral("/trash-bench-XXXXXX"))
    {
        QDir().mkpath(folder_.path() + QStringLiteral("/home"));
        QDir().mkpath(folder_.path() + QStringLiteral("/data"));
        QDir().mkpath(songs());
        home_ = std::make_unique<testing_fixtures::ScopedEnvironment>("HOME", QFile::encodeName(folder_.path() + QStringLiteral("/home")).constData());
        data_ = std::make_unique<testing_fixtures::ScopedEnvironment>("XDG_DATA_HOME", QFile::encodeName(folder_.path() + QStringLiteral("/data")).constData());
    }
    QString songs() const { return folder_.path() + QStringLiteral("/Song - Audio files"); }
    int inTrash() const { return static_cast<int>(QDir(folder_.path() + QStringLiteral("/data/Trash/files")).entryList(QDir::Files).size()); }

private:
    QTemporaryDir folder_;
    std::unique_ptr<testing_fixtures::ScopedEnvironment> home_;
    std::unique_ptr<testing_fixtures::ScopedEnvironment> data_;
};

// Milliseconds per file for `kTakes` moves, named by `nameOf`; -1 when a move failed.
double msPerMove(const OwnTrash &trash, const MoveCall &move, const std::function<QString(int)> &nameOf)
{
    double totalMs = 0;
    for (int i = 1; i <= kTakes; ++i) {
        const QString path = trash.songs() + QLatin1Char('/') + nameOf(i);
        if (!writeTake(path))
            return -1;
        const auto start = Clock::now();
        const bool moved = move(path);
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!moved)
            return -1;
    }
    return totalMs / kTakes;
}

struct Figures {
    double distinctMs = 0;
    double crowdedMs = 0;
};

Figures measure(const QString &base, const MoveCall &move)
{
    std::vector<double> distinct, crowded;
    for (int round = 0; round < kRounds; ++round) {
        {
            OwnTrash trash(base);
            distinct.push_back(msPerMove(trash, move, [](int i) { return QStringLiteral("a1- Record %1.wav").arg(i); }));
        }
        OwnTrash trash(base);
        const QString take = trash.songs() + QStringLiteral("/a1- Record 1.wav");
        for (int i = 0; i < kAlreadyInTrash; ++i)
            if (!writeTake(take) || !move(take))
                return {-1, -1};
        crowded.push_back(msPerMove(trash, move, [](int) { return QStringLiteral("a1- Record 1.wav"); }));
        if (trash.inTrash() != kAlreadyInTrash + kTakes)
            std::fprintf(stderr, "the trash holds %d files, not %d\n", trash.inTrash(), kAlreadyInTrash + kTakes);
    }
    return {median(distinct), median(crowded)};
}

} // namespace

int main(int argc, char **argv)
{
    const QString base = argc > 1 ? QFile::decodeName(argv[1]) : QDir::tempPath();
    std::printf("trash under %s, median of %d rounds, ms per file\n", qPrintable(base), kRounds);
    const Figures qt = measure(base, [](const QString &path) { return QFile::moveToTrash(path); });
    const Figures own = measure(base, [](const QString &path) { return DesktopTrash::Move(path); });
    std::printf("  %d takes of distinct names:                      Qt %.3f, ours %.3f (ours takes %.2fx Qt's time)\n", kTakes, qt.distinctMs,
                own.distinctMs, own.distinctMs / qt.distinctMs);
    std::printf("  %d takes of one name, %d of it already in trash: Qt %.3f, ours %.3f (ours takes %.2fx Qt's time)\n", kTakes, kAlreadyInTrash,
                qt.crowdedMs, own.crowdedMs, own.crowdedMs / qt.crowdedMs);
    return qt.distinctMs < 0 || own.distinctMs < 0 || qt.crowdedMs < 0 || own.crowdedMs < 0 ? 1 : 0;
}
