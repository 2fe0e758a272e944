// The timeline editor for tests: its state document is a text the test sets; loading checks the master
// tag as the real editor does and keeps what it loaded, so undo tests can see what came back.
#pragma once

#include "seams/EventsEditorSeam.h"

#include <QStringList>

#include <functional>

namespace testing_core {

class FakeEventsEditor final : public corvanta::EventsEditorSeam {
public:
    void Initialize_Class() override
    {
        ++initializeCalls;
        if (onInitialize_Class)
            onInitialize_Class();
    }
    QString GetXMLData() override { return state; }
    bool LoadXMLData(const QString &document) override;

    int initializeCalls = 0;
    std::function<void()> onInitialize_Class;
    QString state = QStringLiteral("<EventsEditor_UserCtrl>\r\n</EventsEditor_UserCtrl>\r\n");
    QStringList loaded;
    bool refuseLoads = false; // a test's way to make LoadXMLData fail whatever the document
};

} // namespace testing_core
