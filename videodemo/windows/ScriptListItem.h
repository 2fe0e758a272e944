// The script editor's selection: which events' rows are selected, kept apart from the list box so that
// it survives refreshes, moves and undo. One record per event that has been given a row.
#pragma once

#include <cstdint>
#include <vector>

namespace plivet {

struct ScriptListItem {
    bool Selected = false;
    std::int32_t ID = 0;
    bool Used = false;
};

// The editor's growable array of selection records (its ListItems). Records are never freed one by
// one: FreeAll frees every record at once, which deselects every event, and a freed record is reused
// before the array grows.
class ListItemArray {
public:
    // Index of the first used record carrying this ID, or -1.
    int FindListItem(std::int32_t id) const
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].Used && items_[i].ID == id)
                return static_cast<int>(i);
        return -1;
    }
    // A new, unselected record for this ID; its index.
    int NewListItem(std::int32_t id)
    {
        std::size_t i = 0;
        while (i < items_.size() && items_[i].Used)
            ++i;
        if (i == items_.size())
            items_.emplace_back();
        items_[i] = {false, id, true};
        return static_cast<int>(i);
    }
    bool isSelected(std::int32_t id) const
    {
        const int i = FindListItem(id);
        return i >= 0 && items_[static_cast<std::size_t>(i)].Selected;
    }
    void FreeAll()
    {
        for (ScriptListItem &item : items_)
            item = {};
    }
    ScriptListItem &operator[](int index) { return items_[static_cast<std::size_t>(index)]; }
    std::vector<ScriptListItem> &records() { return items_; }
    const std::vector<ScriptListItem> &records() const { return items_; }
    // The used records in index order, packed (what an undo snapshot keeps).
    std::vector<ScriptListItem> usedRecords() const
    {
        std::vector<ScriptListItem> used;
        for (const ScriptListItem &item : items_)
            if (item.Used)
                used.push_back(item);
        return used;
    }

private:
    std::vector<ScriptListItem> items_;
};

} // namespace plivet
