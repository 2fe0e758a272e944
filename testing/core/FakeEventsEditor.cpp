// The fake editor's load: the same master-tag test as the real editor's.
#include "FakeEventsEditor.h"

#include "xml/UTIL_XMLRead.h"

namespace testing_core {

bool FakeEventsEditor::LoadXMLData(const QString &document)
{
    UTIL_XMLRead reader;
    reader.SetXMLString(document);
    reader.SetHasMasterTag(true);
    if (refuseLoads || reader.MasterTag().compare(QLatin1String("EventsEditor_UserCtrl"), Qt::CaseInsensitive) != 0)
        return false;
    loaded << document;
    state = document;
    return true;
}

} // namespace testing_core
