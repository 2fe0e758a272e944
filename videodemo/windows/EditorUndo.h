// Undo and redo of the script editor by whole snapshots: the entire slot array, free slots included,
// and the selection of the rows by event ID. The next event ID is not part of a snapshot, so IDs stay
// unique across undo and redo.
//
// Each stack keeps at most MaxDepth snapshots; a push onto a full stack drops the oldest one.
#pragma once

#include "model/ScriptEventRecord.h"

#include <QHash>

#include <cstdint>
#include <deque>
#include <vector>

namespace plivet {

// Which events' rows are selected, by event ID.
using ListSelection = QHash<std::int32_t, bool>;

struct UndoSnapshot {
    std::vector<ScriptEventRecord> events;
    ListSelection selection;
};

class UndoStacks {
public:
    static constexpr std::size_t MaxDepth = 100;

    void pushUndo(UndoSnapshot snapshot) { push(m_undo, std::move(snapshot)); }
    void pushRedo(UndoSnapshot snapshot) { push(m_redo, std::move(snapshot)); }
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    UndoSnapshot popUndo() { return pop(m_undo); }
    UndoSnapshot popRedo() { return pop(m_redo); }
    void clearUndo() { m_undo.clear(); }
    void clearRedo() { m_redo.clear(); }
    std::size_t undoDepth() const { return m_undo.size(); }
    std::size_t redoDepth() const { return m_redo.size(); }

private:
    static void push(std::deque<UndoSnapshot> &stack, UndoSnapshot snapshot)
    {
        if (stack.size() >= MaxDepth)
            stack.pop_front();
        stack.push_back(std::move(snapshot));
    }
    static UndoSnapshot pop(std::deque<UndoSnapshot> &stack)
    {
        UndoSnapshot top = std::move(stack.back());
        stack.pop_back();
        return top;
    }

    std::deque<UndoSnapshot> m_undo;
    std::deque<UndoSnapshot> m_redo;
};

} // namespace plivet
