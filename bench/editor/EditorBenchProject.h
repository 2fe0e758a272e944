// What the editor's benchmarks share: the audio layer and the skins set up once, an editor shown
// offscreen as the projects' editor, and a project with many events filed straight into its stores (the
// bus road of thousands of adds is not what they measure).
#pragma once

#include "EventSkins.h"
#include "EventsEditor_UserCtrl.h"
#include "app/Module1.h"
#include "aul.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace editor_bench {

inline double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The process-wide set-up; false, with a message, when the audio layer does not start.
inline bool startAudioAndSkins()
{
    if (!aul_init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: error %d\n", static_cast<int>(aul_get_last_error()));
        return false;
    }
    EventSkins_Install();
    Module1_LoadDrawStyles();
    return true;
}

// An editor `width` pixels wide and 400 high, shown and installed for the projects made after it.
inline std::shared_ptr<EventsEditor_UserCtrl> showEditor(int width)
{
    auto editor = std::make_shared<EventsEditor_UserCtrl>();
    editor->setDesignerMode(false);
    editor->resize(width, 400);
    editor->show();
    corvanta::Ui().setEventsEditor(editor);
    return editor;
}

// `events` wave events of 2 s titled "Take n", 3 s apart on each channel in turn; `fill` may change each
// one before it is filed.
inline void fileEvents(ProjectFile_Class &project, int events,
                       const std::function<void(int, CDC_Event_Wave_Class &)> &fill = {})
{
    const int channels = project.Chn_GetChannelClass_TotalN();
    for (int i = 0; i < events; ++i) {
        const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelObj_by_Index(i % channels);
        const int32_t id = channel->CDC->AddEvent(0, 3000.0 * (i / channels));
        auto event = std::make_shared<CDC_Event_Wave_Class>();
        event->Title = QStringLiteral("Take %1").arg(i);
        event->EndMS = 2000;
        if (fill)
            fill(i, *event);
        channel->CDC->SetEventObj(id, event);
    }
}

} // namespace editor_bench
