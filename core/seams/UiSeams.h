// The one place where core finds the windows and platform services above it. The program installs the
// real windows at start-up; tests install fakes. Whatever is not installed answers as a headless
// program would: windows that do nothing, message boxes written to stderr and answered with their
// default button, cancelled input and file dialogs, dismissed popup menus, the Qt event pump and the
// Linux drive probe.
// UI thread only.
#pragma once

#include "seams/ChannelStripSeam.h"
#include "seams/DialogsSeam.h"
#include "seams/DriveProbe.h"
#include "seams/EventPump.h"
#include "seams/EventsEditorSeam.h"
#include "seams/FileDialogSeam.h"
#include "seams/HelpSeam.h"
#include "seams/InputBoxSeam.h"
#include "seams/MainWindowSeam.h"
#include "seams/MessageBoxSeam.h"
#include "seams/OverviewStripSeam.h"
#include "seams/PointerStateSeam.h"
#include "seams/PopupMenuSeam.h"

#include <cstdint>
#include <memory>

namespace corvanta {

class UiSeams {
public:
    MessageBoxSeam &messageBoxes() const;
    InputBoxSeam &inputBoxes() const;
    FileDialogSeam &fileDialogs() const;
    HelpSeam &help() const;
    PointerStateSeam &pointerState() const;
    PopupMenuSeam &popupMenus() const;
    DriveProbe &driveProbe() const;
    EventPump &eventPump() const;
    MainWindowSeam &mainWindow() const;
    ChannelStripSeam &musicStrip() const;
    ChannelStripSeam &voiceStrip() const;
    EventsEditorSeam &eventsEditor() const;
    OverviewStripSeam &overviewStrip() const;
    DialogsSeam &dialogs() const;

    // Passing nullptr puts the headless default back.
    void setMessageBoxes(std::shared_ptr<MessageBoxSeam> seam) { messageBoxes_ = std::move(seam); }
    void setInputBoxes(std::shared_ptr<InputBoxSeam> seam) { inputBoxes_ = std::move(seam); }
    void setFileDialogs(std::shared_ptr<FileDialogSeam> seam) { fileDialogs_ = std::move(seam); }
    void setHelp(std::shared_ptr<HelpSeam> seam) { help_ = std::move(seam); }
    void setPointerState(std::shared_ptr<PointerStateSeam> seam) { pointerState_ = std::move(seam); }
    void setPopupMenus(std::shared_ptr<PopupMenuSeam> seam) { popupMenus_ = std::move(seam); }
    void setDriveProbe(std::shared_ptr<DriveProbe> seam) { driveProbe_ = std::move(seam); }
    void setEventPump(std::shared_ptr<EventPump> seam) { eventPump_ = std::move(seam); }
    void setMainWindow(std::shared_ptr<MainWindowSeam> seam) { mainWindow_ = std::move(seam); }
    void setMusicStrip(std::shared_ptr<ChannelStripSeam> seam) { musicStrip_ = std::move(seam); }
    void setVoiceStrip(std::shared_ptr<ChannelStripSeam> seam) { voiceStrip_ = std::move(seam); }
    void setEventsEditor(std::shared_ptr<EventsEditorSeam> seam) { eventsEditor_ = std::move(seam); }
    void setOverviewStrip(std::shared_ptr<OverviewStripSeam> seam) { overviewStrip_ = std::move(seam); }
    void setDialogs(std::shared_ptr<DialogsSeam> seam) { dialogs_ = std::move(seam); }

    // Every seam back to its headless default.
    void reset() { *this = UiSeams(); }

private:
    std::shared_ptr<MessageBoxSeam> messageBoxes_;
    std::shared_ptr<InputBoxSeam> inputBoxes_;
    std::shared_ptr<FileDialogSeam> fileDialogs_;
    std::shared_ptr<HelpSeam> help_;
    std::shared_ptr<PointerStateSeam> pointerState_;
    std::shared_ptr<PopupMenuSeam> popupMenus_;
    std::shared_ptr<DriveProbe> driveProbe_;
    std::shared_ptr<EventPump> eventPump_;
    std::shared_ptr<MainWindowSeam> mainWindow_;
    std::shared_ptr<ChannelStripSeam> musicStrip_;
    std::shared_ptr<ChannelStripSeam> voiceStrip_;
    std::shared_ptr<EventsEditorSeam> eventsEditor_;
    std::shared_ptr<OverviewStripSeam> overviewStrip_;
    std::shared_ptr<DialogsSeam> dialogs_;
};

// The program-wide registry.
UiSeams &Ui();

// VB's MsgBox through the installed seam.
MsgAnswer MsgBox(const QString &text, MsgButtons buttons = MsgButtons::OkOnly, MsgIcon icon = MsgIcon::None,
                 const QString &caption = QString(), int defaultButton = 1);

// VB's InputBox through the installed seam; empty on Cancel.
QString InputBox(const QString &prompt, const QString &title = QString(), const QString &defaultText = QString());

} // namespace corvanta
