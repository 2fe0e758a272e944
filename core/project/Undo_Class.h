// The project's undo and redo lists of snapshots. The project makes them empty at their first use and
// drops them with itself; recording an entry marks the project modified.
//
// So far only the object the project owns exists; its entries, AddUndo, Undo and Redo belong here and
// are not yet written.
// UI thread only.
#pragma once

class Undo_Class {
public:
    Undo_Class() = default;
    Undo_Class(const Undo_Class &) = delete;
    Undo_Class &operator=(const Undo_Class &) = delete;
};
