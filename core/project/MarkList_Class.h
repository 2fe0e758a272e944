// The project's marks: named points in time, kept in an array in the order they were filed. The list
// subscribes at 80, after the project's own handler, which has already limited a mark's time to the
// project's length.
//
// So far it holds the marks and their document, which the project file and whole-project snapshots
// nest, and answers the readers' queries. Adding, deleting and updating marks through the bus belong
// here too and are not yet written.
// UI thread only.
#pragma once

#include "bus/MsgParametersClass.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class MsgHandlerClass;

class MarkList_Class : public std::enable_shared_from_this<MarkList_Class> {
public:
    static constexpr int32_t BusPriority = 80;

    // Empty list; takes its ClassID and registers on the current project's bus.
    static std::shared_ptr<MarkList_Class> Create();
    MarkList_Class(const MarkList_Class &) = delete;
    MarkList_Class &operator=(const MarkList_Class &) = delete;

    double ClassID() const { return classID_; }

    // The index of the last mark: the number of marks minus 1, -1 when empty.
    int32_t GetTotalMarks() const { return static_cast<int32_t>(marks_.size()) - 1; }
    // False, outputs untouched, for an index outside 0..GetTotalMarks().
    bool GetMark_by_Index(int32_t Index, int32_t &ID, double &TimePos, QString &Title) const;

    // Master tag "MarkList_Class": TotalN, IDCounter, one nested `List item="i"` per mark.
    QString GetXMLData() const;
    // Replaces the list from a document; False, list unchanged, for another master tag. Marks are
    // renumbered 0, 1, ... in document order whatever they stored; items without an ID or a time are
    // dropped without leaving a gap.
    bool LoadXMLData(const QString &XMLData, bool AssignNewIDs);

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

private:
    struct Mark {
        int32_t id = 0;
        double timePosMs = 0;
        QString title;
    };

    MarkList_Class();

    double classID_ = 0;
    std::vector<Mark> marks_;
    int32_t idCounter_ = 0;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
};
