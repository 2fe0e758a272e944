// A real project with the real events editor on its bus, for the editor's tests: the seams faked, a
// QApplication for the widgets (offscreen), the "no sound" output, the editor installed as the
// program's events editor before the project is made, so its rows and events come through the bus as
// in the program; the shipped skins are loaded. Events are added the way the add-file dialog files them: 5000 on the project's bus.
#pragma once

#include "EventSkins.h"
#include "EventsEditor_UserCtrl.h"

#include "ProjectTestBed.h"
#include "app/Module1.h"
#include "aul.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"

#include <QApplication>

#include <memory>

// Fontconfig keeps its configuration to the end of the process and Qt never releases it, which the
// sanitizer build's leak checker reports at exit; that is the library's, not ours. Inline: every
// source file of the test program includes it, and the linker keeps one.
extern "C" __attribute__((used, visibility("default"))) inline const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace editor_testing {

// Made on first use and kept for the whole run: destroying it among the exit handlers would race
// Qt's own statics.
inline QApplication &application()
{
    static QApplication *app = [] {
        static int argc = 1;
        static char name[] = "editor_tests";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

class EditorTestBed {
public:
    explicit EditorTestBed(int width = 800, int height = 400)
    {
        application();
        aul_init(-1, 44100, 0, nullptr);
        // The shipped skins of the build's program folder, as the start-up loads them.
        EventSkins_Install();
        Module1_LoadDrawStyles();
        editor = std::make_shared<EventsEditor_UserCtrl>();
        editor->setDesignerMode(false);
        editor->resize(width, height);
        editor->show();
        corvanta::Ui().setEventsEditor(editor);
        project = bed.newProject();
    }
    ~EditorTestBed()
    {
        project.reset();
        SetCurrentProject(nullptr);
        editor.reset();
        aul_free();
    }
    EditorTestBed(const EditorTestBed &) = delete;
    EditorTestBed &operator=(const EditorTestBed &) = delete;

    double channel(int index) const { return project->Chn_GetChannelObj_by_Index(index)->ClassID(); }

    MsgParametersClass send(int32_t msg, MsgParametersClass p = {}, int32_t sender = Msg_AnonymousSender)
    {
        project->MsgSender()->SendMsg(sender, msg, p);
        return p;
    }

    // Files an event through the bus; returns its ID.
    int32_t addEvent(double channelID, double timeMs, int32_t lengthMs, const QString &title = QStringLiteral("Take"),
                     bool select = false, double gain = 1.0)
    {
        MsgParametersClass p;
        p.wChannelClassID = channelID;
        p.Timepos = timeMs;
        p.AddEvent_EvEd_SelectEvent = select;
        p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
        p.waveEventOBJ->Title = title;
        p.waveEventOBJ->GainFactor = gain;
        p.waveEventOBJ->EndMS = lengthMs;
        return send(Msg_AddEvent, p).EventID;
    }

    int32_t slotOf(double channelID, int32_t eventID) const
    {
        return editor->FindEventSlot(static_cast<int32_t>(channelID), eventID);
    }
    std::shared_ptr<EvEd_EventsClass> object(double channelID, int32_t eventID) const
    {
        const int32_t s = slotOf(channelID, eventID);
        return s < 0 ? nullptr : editor->EventSlots()[static_cast<size_t>(s)].EventObj;
    }
    // The shown picture of an event, or null when it is hidden.
    const EventPicture *picture(double channelID, int32_t eventID) const
    {
        const int32_t p = editor->FindEventPic(static_cast<int32_t>(channelID), eventID);
        return p < 0 ? nullptr : &editor->EventPic()[static_cast<size_t>(p)];
    }

    testing_core::ProjectTestBed bed;
    std::shared_ptr<EventsEditor_UserCtrl> editor;
    std::shared_ptr<ProjectFile_Class> project;
};

} // namespace editor_testing
