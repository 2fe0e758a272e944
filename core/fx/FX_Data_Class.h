// One effect of a chain: its type and its effect document (`Fx_Data_Class`), kept exactly as loaded so
// that parameters this program does not know survive a save. Shared between a chain entry, the bus
// record of message 3500 and the effect setup window. UI thread only.
#pragma once

#include <QString>

#include <cstdint>

class ProjectLoadReport;

class FX_Data_Class {
public:
    // -1 when made and when the document names no known type.
    int32_t FxType() const { return fxType_; }
    // The effect document as loaded; empty when made.
    QString GetXMLData() const { return xmlData_; }
    // Takes a new effect document. Not an `Fx_Data_Class` document: the message
    // "FX_Data_Class::LoadXMLData" CR LF "Invalid data", False, nothing changes. With a report (a
    // project being loaded) there is no message: the chain tells the effect as not read in the load's
    // one report.
    bool LoadXMLData(const QString &XMLData, ProjectLoadReport *report = nullptr);

private:
    int32_t fxType_ = -1;
    QString xmlData_;
};
