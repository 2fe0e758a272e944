// The editor's copy and paste in a project of 10,000 events over five channels (2 s events, 1 s apart):
// 1,000 events selected, copied to the project's clipboard and pasted at the end of the project (the
// undo snapshot of the whole project with the editor's state included). Prints the median of a few
// runs; the goal is the select + copy + paste under 1 s.
#include "EventSkins.h"
#include "EventsEditor_UserCtrl.h"

#include "EditorBenchProject.h"
#include "ProjectTestBed.h"
#include "app/Module1.h"
#include "aul.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace editor_bench;

namespace {

constexpr int kEvents = 10000;
constexpr int kCopied = 1000;
constexpr int kRuns = 3;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("AUL_OUTPUT", "none");
    QApplication app(argc, argv);
    if (!startAudioAndSkins())
        return 1;
    {
        testing_core::ProjectTestBed bed;
        const auto editor = showEditor(1200);
        const std::shared_ptr<ProjectFile_Class> project = bed.newProject();
        fileEvents(*project, kEvents);
        MsgParametersClass refresh;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_RefreshAll, refresh);

        std::vector<double> selects, copies, pastes;
        for (int run = 0; run < kRuns; ++run) {
            auto start = std::chrono::steady_clock::now();
            editor->DeselectAllExcept(-1);
            int selected = 0;
            for (const auto &slot : editor->EventSlots()) {
                if (selected == kCopied)
                    break;
                if (slot.InUse && slot.EventObj) {
                    slot.EventObj->setSelected(true);
                    ++selected;
                }
            }
            selects.push_back(msSince(start));
            start = std::chrono::steady_clock::now();
            editor->CopySelectedEvents();
            copies.push_back(msSince(start));
            start = std::chrono::steady_clock::now();
            editor->Clipboard_PasteEvents(project->util_GetProjectLength() + 1000);
            pastes.push_back(msSince(start));
            std::printf("run %d: select %.1f ms, copy %.1f ms, paste %.1f ms (%d selected after)\n", run, selects.back(),
                        copies.back(), pastes.back(), editor->CountSelectedEvents());
        }
        std::sort(selects.begin(), selects.end());
        std::sort(copies.begin(), copies.end());
        std::sort(pastes.begin(), pastes.end());
        const double total = selects[kRuns / 2] + copies[kRuns / 2] + pastes[kRuns / 2];
        std::printf("median: select %.1f ms + copy %.1f ms + paste %.1f ms = %.1f ms (goal: under 1000 ms)\n",
                    selects[kRuns / 2], copies[kRuns / 2], pastes[kRuns / 2], total);
        SetCurrentProject(nullptr);
    }
    aul_free();
    return 0;
}
