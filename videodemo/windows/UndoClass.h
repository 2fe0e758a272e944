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

    void pushUndo(UndoClass snapshot) { push(m_undo, std::move(snapshot)); }
    void pushRedo(UndoClass snapshot) { push(m_redo, std::move(snapshot)); }
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    UndoClass popUndo() { return pop(m_undo); }
    UndoClass popRedo() { return pop(m_redo); }
    void clearUndo() { m_undo.clear(); }
    void clearRedo() { m_redo.clear(); }
    std::size_t undoDepth() const { return m_undo.size(); }
    std::size_t redoDepth() const { return m_redo.size(); }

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

    std::deque<UndoClass> m_undo;
    std::deque<UndoClass> m_redo;
};

} // namespace plivet
