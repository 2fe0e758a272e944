// One effect: its type read from the document's `FxType`, the document kept verbatim (less the blanks
// around it).
#include "fx/FX_Data_Class.h"

#include "fx/FX_Module.h"
#include "seams/UiSeams.h"
#include "util/UtilXmlText.h"
#include "xml/ProjectLoadReport.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UtilXmlBalance.h"

bool FX_Data_Class::LoadXMLData(const QString &XMLData, ProjectLoadReport *report)
{
    UTIL_XMLRead reader;
    reader.SetLoadReport(report);
    reader.SetXMLString(XMLData);
    reader.SetHasMasterTag(true);
    // The document is kept and nested again on every save: one whose tags do not pair up would carry
    // its damage into the channel around it, and the channel would not read back.
    if (!reader.MasterTagIs(QStringLiteral("Fx_Data_Class")) || !Util_XMLCheckBalance(XMLData).balanced) {
        if (!report)
            corvanta::MsgBox(QStringLiteral("FX_Data_Class::LoadXMLData\r\nInvalid data"));
        return false;
    }
    // An absent element reads as the empty text, which names no type.
    QString typeName;
    reader.ReadElement(QStringLiteral("FxType"), typeName, QString());
    fxType_ = FX_Module_GetFxTypeByName(typeName);
    // Kept as read, less the blanks around it: they are the indentation of the document it was nested
    // in (the reader drops line breaks, not blanks), and nesting it again on the next save would add
    // more of them every cycle.
    xmlData_ = Util_TrimBlanks(XMLData).toString();
    return true;
}
