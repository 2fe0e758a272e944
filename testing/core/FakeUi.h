// Every seam of core replaced by a fake for the life of one test: construct it first in a test (or a
// fixture), script the fakes, and the headless defaults come back when it goes out of scope. The
// desktop's trash is a folder of the test's own for as long (see ScopedTrash).
#pragma once

#include "FakeChannelStrip.h"
#include "FakeDialogs.h"
#include "FakeDriveProbe.h"
#include "FakeEventsEditor.h"
#include "FakeFileDialogs.h"
#include "FakeHelp.h"
#include "FakeInputBoxes.h"
#include "FakeMainWindow.h"
#include "FakeMessageBoxes.h"
#include "FakeOverviewStrip.h"
#include "FakePointerState.h"
#include "FakePopupMenus.h"
#include "ScopedTrash.h"
#include "ScriptedEventPump.h"

#include <memory>

namespace testing_core {

class FakeUi {
public:
    FakeUi();
    ~FakeUi();
    FakeUi(const FakeUi &) = delete;
    FakeUi &operator=(const FakeUi &) = delete;

    std::shared_ptr<FakeMessageBoxes> messageBoxes = std::make_shared<FakeMessageBoxes>();
    std::shared_ptr<FakeInputBoxes> inputBoxes = std::make_shared<FakeInputBoxes>();
    std::shared_ptr<FakeFileDialogs> fileDialogs = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakeHelp> help = std::make_shared<FakeHelp>();
    std::shared_ptr<FakePointerState> pointerState = std::make_shared<FakePointerState>();
    std::shared_ptr<FakePopupMenus> popupMenus = std::make_shared<FakePopupMenus>();
    std::shared_ptr<FakeDriveProbe> driveProbe = std::make_shared<FakeDriveProbe>();
    std::shared_ptr<ScriptedEventPump> eventPump = std::make_shared<ScriptedEventPump>();
    std::shared_ptr<FakeMainWindow> mainWindow = std::make_shared<FakeMainWindow>();
    std::shared_ptr<FakeChannelStrip> musicStrip = std::make_shared<FakeChannelStrip>();
    std::shared_ptr<FakeChannelStrip> voiceStrip = std::make_shared<FakeChannelStrip>();
    std::shared_ptr<FakeEventsEditor> eventsEditor = std::make_shared<FakeEventsEditor>();
    std::shared_ptr<FakeOverviewStrip> overviewStrip = std::make_shared<FakeOverviewStrip>();
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    testing_fixtures::ScopedTrash trash;
};

} // namespace testing_core
