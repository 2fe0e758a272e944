// The project's undo and redo lists. Undo works by snapshots, not by inverse operations: right before a
// change, whoever makes it calls AddUndo, which stores the document of the part of the project the
// change will touch (the events of one channel, one channel's settings, the marks, one channel's effect
// chains, the whole project or the metronome; for events and the whole project also the events
// editor's state). Undo first snapshots the present state of the same part into the redo list, then
// loads the stored one; redo does the same the other way round.
//
// A snapshot is a full copy of its document, kept compressed: a whole-project entry holds the entire
// project, and the two lists together hold at most 100 entries, so at most 100 copies.
//
// The project makes the lists empty at their first use and drops them with itself. UI thread only.
// AddUndo, Undo and Redo send on the bus, which processes pending window messages, so a click can run
// another AddUndo, Undo or Redo, or replace the project, in the middle of any of them: an entry leaves
// its list before it is restored, so nothing restores it twice.
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

class ProjectFile_Class;
class UndoData_Class;

class Undo_Class : public std::enable_shared_from_this<Undo_Class> {
public:
    static constexpr int32_t MaxEntries = 100;

    static constexpr int32_t DataType_ChannelEvents = 0;
    static constexpr int32_t DataType_ChannelProperties = 1;
    static constexpr int32_t DataType_Marks = 2;
    static constexpr int32_t DataType_ChannelFX = 3;
    static constexpr int32_t DataType_Project = 4;
    static constexpr int32_t DataType_Metronome = 5;

    Undo_Class() = default;
    Undo_Class(const Undo_Class &) = delete;
    Undo_Class &operator=(const Undo_Class &) = delete;

    // Records the state before a change of the current project: snapshot into the undo list, the redo
    // list emptied, the oldest entries dropped beyond 100, 10001 sent, the project marked modified.
    // wChannelClassID names the channel for types 0, 1 and 3 (-1 otherwise); SpecialID marks a run of
    // like changes (-1 for none). A channel type naming a channel that does not exist records nothing:
    // such a snapshot could never be restored.
    void AddUndo(const QString &Title, int32_t DataType, double wChannelClassID, int32_t SpecialID);
    // Nothing while recording; stops playing first (7001). Marks the project modified even when there is
    // nothing to undo. A failed restore says "Error restoring state"; 10000 follows either way.
    void Undo();
    // The same with the lists exchanged; the redo list is not emptied, no limit applies, no 10001.
    void Redo();

    // "Undo " / "Redo " and the newest entry's title; empty when that list is empty.
    QString CurUndo_Title() const;
    QString CurRedo_Title() const;
    // The newest undo entry's special ID and channel; 0 when the undo list is empty. A caller that
    // changes the project in many small steps adds an entry only when these differ from its own, so
    // the whole drag makes one entry holding the state before its first step.
    int32_t CurUndo_SpecialID() const;
    double CurUndo_ChannelID() const;

private:
    // Entries by ID; the last one is the newest.
    using List = std::map<int32_t, std::shared_ptr<UndoData_Class>>;

    void undoOrRedo(int32_t fromMode);
    void takeSnapshot(ProjectFile_Class &project, int32_t Mode, const QString &Title, int32_t DataType,
                      double wChannelClassID, int32_t SpecialID);
    bool restore(ProjectFile_Class &project, const UndoData_Class &entry);
    List &list(int32_t Mode) { return Mode == 0 ? undoList_ : redoList_; }

    List undoList_;
    List redoList_;
    // The ID the next entry of each list receives; they only grow, also when entries leave.
    int32_t undoCounter_ = 0;
    int32_t redoCounter_ = 0;
};
