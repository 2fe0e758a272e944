// The write-once properties of an undo entry. The refusal texts name Undo_Class, the class users know
// the entries by.
#include "project/UndoData_Class.h"

#include "seams/UiSeams.h"

namespace {

// True when the property may still be written; otherwise the refusal box.
bool firstWrite(bool &alreadySet, const char *refusal)
{
    if (alreadySet) {
        corvanta::MsgBox(QString::fromLatin1(refusal));
        return false;
    }
    alreadySet = true;
    return true;
}

} // namespace

void UndoData_Class::SetTitle(const QString &value)
{
    if (firstWrite(titleSet_, "Undo_Class::Title\r\nTitle already set"))
        title_ = value;
}

void UndoData_Class::SetUndoDataType(int32_t value)
{
    if (firstWrite(undoDataTypeSet_, "Undo_Class::UndoDataType\r\nType already set"))
        undoDataType_ = value;
}

void UndoData_Class::Set_wChannelClassID(double value)
{
    if (firstWrite(wChannelClassIDSet_, "Undo_Class::wChannelClassID\r\nChannel already set"))
        wChannelClassID_ = value;
}

void UndoData_Class::SetSpecialID(int32_t value)
{
    if (firstWrite(specialIDSet_, "Undo_Class::SpecialID\r\nSpecial ID already set"))
        specialID_ = value;
}

void UndoData_Class::SetXMLData(const QString &value)
{
    if (firstWrite(xmlDataSet_, "Undo_Class::XMLData\r\nData already set"))
        xmlData_ = PackedDocument(value);
}

void UndoData_Class::SetEventsEditorXMLData(const QString &value)
{
    if (firstWrite(eventsEditorXMLDataSet_, "Undo_Class::EventsEditorXMLData\r\nData already set"))
        eventsEditorXMLData_ = PackedDocument(value);
}
