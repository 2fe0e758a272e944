// Undo and redo of the script editor by whole snapshots (UndoClass): the entire slot array, free slots
// included, and the used selection records. The next event ID is not part of a snapshot, so IDs stay
// unique across undo and redo.
//
// Each stack keeps at most MaxDepth snapshots; a push onto a full stack drops the oldest one.
#pragma once

#include "model/ScriptEventRecord.h"
#include "windows/ScriptListItem.h"

#include <deque>
#include <vector>

namespace plivet {

struct UndoClass {
    std::vector<ScriptEventRecord> events;
    // The used records of ListItems, packed from index 0.
    std::vector<ScriptListItem> listItems;
};

class UndoStacks {
public:
    static constexpr std::size_t MaxDepth = 100;

    void pushUndo(UndoClass snapshot) { push(undo_, std::move(snapshot)); }
    void pushRedo(UndoClass snapshot) { push(redo_, std::move(snapshot)); }
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    UndoClass popUndo() { return pop(undo_); }
    UndoClass popRedo() { return pop(redo_); }
    void clearUndo() { undo_.clear(); }
    void clearRedo() { redo_.clear(); }
    std::size_t undoDepth() const { return undo_.size(); }
    std::size_t redoDepth() const { return redo_.size(); }

private:
    static void push(std::deque<UndoClass> &stack, UndoClass snapshot)
    {
        if (stack.size() >= MaxDepth)
            stack.pop_front();
        stack.push_back(std::move(snapshot));
    }
    static UndoClass pop(std::deque<UndoClass> &stack)
    {
        UndoClass top = std::move(stack.back());
        stack.pop_back();
        return top;
    }

    std::deque<UndoClass> undo_;
    std::deque<UndoClass> redo_;
};

} // namespace plivet
