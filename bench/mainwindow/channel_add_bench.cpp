// Adding channels one by one through the bus with the real windows listening: the main window shown
// (offscreen) on a new project, its strips, events editor and overview strip subscribed, and Qt's own
// event pump behind DoEvents, as in the program. Sends 2000 (a music channel) 10, 50, 100 and 200 times
// as the Channels menu does and times the sends, including what the windows paint before the next turn
// of the event loop. Prints min-max of the rounds, the pumps asked for and the runs of the event loop
// in the last round, beside the goal (100 channels under 0.5 s). A timed program, not part of the test
// run. Arguments: rounds (3), the largest count (200).
#include "frmMain.h"

#include "../../mainwindow/tests/MainWindowTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/EventPump.h"
#include "seams/UiSeams.h"
#include "util/QtEventPump.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Qt's pump, counted: the pumps asked for (DoEvents and the bus's pumps in a delivery).
class CountingPump final : public corvanta::EventPump {
public:
    void processEvents() override
    {
        ++calls;
        qt.processEvents();
    }
    void processEventsInDelivery() override
    {
        ++calls;
        qt.processEventsInDelivery();
    }
    corvanta::QtEventPump qt;
    long calls = 0;
};

struct Run {
    double seconds = 0;
    long pumps = 0;
    long loopRuns = 0; // of those, the ones that ran the event loop
};

Run addChannels(mainwindow_testing::MainWindowTestBed &bed, CountingPump &pump, int count)
{
    if (const std::shared_ptr<ProjectFile_Class> old = CurrentProject())
        old->wasModified = false; // no save question between rounds
    bed.window->NewProject();
    QApplication::processEvents();
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    pump.calls = 0;
    long loopRuns = 0;
    const QMetaObject::Connection counting =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&loopRuns] { ++loopRuns; });
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        MsgParametersClass add;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Music, add);
    }
    // What was left to paint belongs to the run.
    QApplication::processEvents();
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.pumps = pump.calls;
    run.loopRuns = loopRuns;
    QObject::disconnect(counting);
    if (project->Chn_GetMusicChannel_TotalN() != count + 1)
        std::fprintf(stderr, "expected %d music channels, found %d\n", count + 1, project->Chn_GetMusicChannel_TotalN());
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("AUL_OUTPUT", "none", 0);
    // The program folder of the build (pictures of the toolbar and the controls).
    if (!qEnvironmentVariableIsSet("CORVANTA_PROGRAM_DIR")) {
        const std::string self = argv[0];
        const std::string bin = self.substr(0, self.find_last_of('/') + 1) + "../bin";
        setenv("CORVANTA_PROGRAM_DIR", bin.c_str(), 1);
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int largest = argc > 2 ? std::atoi(argv[2]) : 200;

    mainwindow_testing::MainWindowTestBed bed;
    auto pump = std::make_shared<CountingPump>();
    corvanta::Ui().setEventPump(pump);
    if (!bed.window->Form_Load(QString())) {
        std::fprintf(stderr, "the main window did not load\n");
        return 1;
    }
    bed.window->resize(1000, 800);
    bed.window->show();
    QApplication::processEvents();

    std::printf("channels  rounds  min s     max s     pumps asked  loop runs  goal\n");
    for (const int count : {10, 50, 100, 200}) {
        if (count > largest)
            break;
        std::vector<double> times;
        long pumps = 0, loopRuns = 0;
        for (int r = 0; r < rounds; ++r) {
            const Run run = addChannels(bed, pump.operator*(), count);
            times.push_back(run.seconds);
            pumps = run.pumps;
            loopRuns = run.loopRuns;
        }
        const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
        std::printf("%8d  %6d  %8.3f  %8.3f  %11ld  %9ld  %s\n", count, rounds, *lo, *hi, pumps, loopRuns,
                    count == 100 ? (*hi < 0.5 ? "under 0.5 s: met" : "under 0.5 s: NOT met") : "");
        std::fflush(stdout);
    }
    SetCurrentProject(nullptr);
    return 0;
}
