// One entry of the undo or redo list: what the change was called, which part of the project the
// snapshot covers, its channel and special ID, and the snapshot documents themselves.
//
// The six descriptive properties are written once, when the snapshot is taken; a second write is a
// programming error that the user sees as a refusal box, and the first value stays. Mode and ID belong
// to the list that holds the entry and are plain fields.
// UI thread only.
#pragma once

#include "project/PackedDocument.h"

#include <QString>

#include <cstdint>

class UndoData_Class {
public:
    static constexpr int32_t Mode_Undo = 0;
    static constexpr int32_t Mode_Redo = 1;

    // Which list holds the entry.
    int32_t Mode = Mode_Undo;
    // The entry's number within its list; a higher number is a newer entry.
    int32_t ID = 0;

    QString Title() const { return title_; }
    void SetTitle(const QString &value);

    // 0 events of a channel, 1 channel properties, 2 marks, 3 a channel's effect chains, 4 the whole
    // project, 5 the metronome.
    int32_t UndoDataType() const { return undoDataType_; }
    void SetUndoDataType(int32_t value);

    // The channel the snapshot belongs to; -1 for types without a channel.
    double wChannelClassID() const { return wChannelClassID_; }
    void Set_wChannelClassID(double value);

    // The caller's mark for a run of like changes; -1 for none.
    int32_t SpecialID() const { return specialID_; }
    void SetSpecialID(int32_t value);

    // Kept packed (see PackedDocument); each read unpacks a fresh copy.
    QString XMLData() const { return xmlData_.text(); }
    void SetXMLData(const QString &value);

    // The events editor's state document (types 0 and 4; empty otherwise).
    QString EventsEditorXMLData() const { return eventsEditorXMLData_.text(); }
    void SetEventsEditorXMLData(const QString &value);

private:
    QString title_;
    int32_t undoDataType_ = 0;
    double wChannelClassID_ = -1;
    int32_t specialID_ = -1;
    PackedDocument xmlData_;
    PackedDocument eventsEditorXMLData_;

    bool titleSet_ = false;
    bool undoDataTypeSet_ = false;
    bool wChannelClassIDSet_ = false;
    bool specialIDSet_ = false;
    bool xmlDataSet_ = false;
    bool eventsEditorXMLDataSet_ = false;
};
