// One effect: its type read from the document's `FxType`, the document kept verbatim.
#include "fx/FX_Data_Class.h"

#include "fx/FX_Module.h"
#include "seams/UiSeams.h"
#include "xml/UTIL_XMLRead.h"

bool FX_Data_Class::LoadXMLData(const QString &XMLData)
{
    UTIL_XMLRead reader;
    reader.SetXMLString(XMLData);
    reader.SetHasMasterTag(true);
    if (reader.MasterTag().toLower() != QLatin1String("fx_data_class")) {
        corvanta::MsgBox(QStringLiteral("FX_Data_Class::LoadXMLData\r\nInvalid data"));
        return false;
    }
    // An absent element reads as the empty text, which names no type.
    QString typeName;
    reader.ReadElement(QStringLiteral("FxType"), typeName, QString());
    fxType_ = FX_Module_GetFxTypeByName(typeName);
    xmlData_ = XMLData;
    return true;
}
