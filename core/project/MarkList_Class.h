// The project's marks: named points in time. A new mark is filed in time order (after marks of an equal
// time); a moved mark keeps its place, so the index order can differ from time order after a move and
// stays so through saving and loading, since readers list the marks in index order. IDs are never given
// twice while the list lives; loading renumbers the marks 0, 1, ... in document order.
//
// Changes arrive as 8000, 8001 and 8002; the list subscribes at 80, after the project's own handler,
// which has already limited a mark's time to the project's length. Everybody reads the marks through the
// queries. The list persists as the `MarkList_Class` document, nested in the project file and stored by
// mark snapshots of the undo lists.
// UI thread only; nothing here processes window messages.
#pragma once

#include "bus/MsgParametersClass.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class MsgHandlerClass;
class ProjectLoadReport;

class MarkList_Class : public std::enable_shared_from_this<MarkList_Class> {
public:
    static constexpr int32_t BusPriority = 80;

    // Empty list; takes its ClassID and registers on the current project's bus.
    static std::shared_ptr<MarkList_Class> Create();
    MarkList_Class(const MarkList_Class &) = delete;
    MarkList_Class &operator=(const MarkList_Class &) = delete;

    double ClassID() const { return classID_; }

    // Files a new mark after every mark whose time is not greater; the position is found with the time
    // as given, so a negative time goes first, and is then stored as 0 (as is a time that is not a
    // number). The new mark takes the next ID.
    void AddMark(double TimePos, const QString &Title);
    // An unknown ID does nothing. The ID is not given out again.
    void DeleteMark(int32_t ID);
    // Changes time (negative or not a number: 0) and title in place, without re-sorting; an unknown ID
    // does nothing.
    void UpdateMark(int32_t ID, double TimePos, const QString &Title);

    // The index of the last mark: the number of marks minus 1, -1 when empty.
    int32_t GetTotalMarks() const { return static_cast<int32_t>(marks_.size()) - 1; }
    // False, outputs untouched, for an index outside 0..GetTotalMarks().
    bool GetMark_by_Index(int32_t Index, int32_t &ID, double &TimePos, QString &Title) const;
    // False, outputs untouched, when no mark has this ID.
    bool GetMark_by_ID(int32_t ID, double &TimePos, QString &Title) const;

    // Master tag "MarkList_Class": TotalN, IDCounter, one nested `List item="i"` per mark.
    QString GetXMLData() const;
    // Replaces the list from a document; False, list unchanged, for another master tag. Marks are
    // renumbered 0, 1, ... in document order whatever they stored; items without an ID or a time are
    // dropped without leaving a gap. The stored count is not trusted: only items the document really
    // holds take memory. With a report (a project being loaded), what is not read as it stood is noted
    // there.
    bool LoadXMLData(const QString &XMLData, bool AssignNewIDs, ProjectLoadReport *report = nullptr);

    // 8000 adds, 8001 deletes, 8002 updates, from any sender; nothing is cancelled or written back.
    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

private:
    struct Mark {
        int32_t id = 0;
        double timePosMs = 0; // from the project's start, never negative
        QString title;
    };

    MarkList_Class();
    // -1 when no mark has this ID; the first one counts.
    int32_t indexOf(int32_t ID) const;

    double classID_ = 0;
    std::vector<Mark> marks_;
    int32_t idCounter_ = 0;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
};
