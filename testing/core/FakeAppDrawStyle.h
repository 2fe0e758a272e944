// An event skin for tests: it "loads" any readable file whose text does not contain "broken".
#pragma once

#include "app/DrawStyleSeam.h"

#include <QFile>

namespace testing_core {

class FakeAppDrawStyle final : public corvanta::DrawStyleSeam {
public:
    bool LoadStyle(const QString &XMLFile) override
    {
        path = XMLFile;
        QFile file(XMLFile);
        return file.open(QIODevice::ReadOnly) && !file.readAll().contains("broken");
    }

    QString path;
};

} // namespace testing_core
