// Installing and removing the whole set of fakes.
#include "FakeUi.h"

#include "seams/UiSeams.h"

namespace testing_core {

FakeUi::FakeUi()
{
    // Members are built before this body runs, so each seam gets an existing fake, the same object
    // the test scripts through its public member.
    corvanta::UiSeams &ui = corvanta::Ui();
    ui.setMessageBoxes(messageBoxes);
    ui.setInputBoxes(inputBoxes);
    ui.setFileDialogs(fileDialogs);
    ui.setHelp(help);
    ui.setPointerState(pointerState);
    ui.setPopupMenus(popupMenus);
    ui.setDriveProbe(driveProbe);
    ui.setEventPump(eventPump);
    ui.setMainWindow(mainWindow);
    ui.setMusicStrip(musicStrip);
    ui.setVoiceStrip(voiceStrip);
    ui.setEventsEditor(eventsEditor);
    ui.setOverviewStrip(overviewStrip);
    ui.setDialogs(dialogs);
}

FakeUi::~FakeUi()
{
    // This runs before the members are destroyed, so the seams are reset while the fakes still
    // exist.
    corvanta::Ui().reset();
}

} // namespace testing_core
