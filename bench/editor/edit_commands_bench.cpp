// The editor's copy and paste in a project of 10,000 events over five channels (2 s events, 1 s apart):
// 1,000 events selected, copied to the project's clipboard and pasted at the end of the project (the
// undo snapshot of the whole project with the editor's state included). Prints the median of a few
// runs; the goal is the select + copy + paste under 1 s.
#include "EventSkins.h"
#include "EventsEditor_UserCtrl.h"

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

namespace {

constexpr int kEvents = 10000;
constexpr int kCopied = 1000;
constexpr int kRuns = 3;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("AUL_OUTPUT", "none");
    QApplication app(argc, argv);
    if (!aul_init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: error %d\n", static_cast<int>(aul_get_last_error()));
        return 1;
    }
    EventSkins_Install();
    Module1_LoadDrawStyles();
    {
        testing_core::ProjectTestBed bed;
        auto editor = std::make_shared<EventsEditor_UserCtrl>();
        editor->setDesignerMode(false);
        editor->resize(1200, 400);
        editor->show();
        corvanta::Ui().setEventsEditor(editor);
        const std::shared_ptr<ProjectFile_Class> project = bed.newProject();
        const int channels = project->Chn_GetChannelClass_TotalN();
        for (int i = 0; i < kEvents; ++i) {
            const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelObj_by_Index(i % channels);
            const int32_t id = channel->CDC->AddEvent(0, 3000.0 * (i / channels));
            auto event = std::make_shared<CDC_Event_Wave_Class>();
            event->Title = QStringLiteral("Take %1").arg(i);
            event->EndMS = 2000;
            channel->CDC->SetEventObj(id, event);
        }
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
