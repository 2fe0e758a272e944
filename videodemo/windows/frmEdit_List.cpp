// The rows: refreshing them from the script and reading the selection back into ListItems.
#include "windows/frmEdit.h"

#include "model/ScriptDocument.h"
#include "windows/EditorRows.h"
#include "windows/PlivetApp.h"

#include <QListWidget>
#include <QTimer>

namespace plivet {

// Each row carries its event's ID under Qt::UserRole, which ties rows to events whatever their
// order.
std::int32_t frmEdit::currentEventID() const
{
    const QListWidgetItem *item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : NoEvent;
}

QList<std::int32_t> frmEdit::rowIDs() const
{
    QList<std::int32_t> ids;
    for (int row = 0; row < list_->count(); ++row)
        ids << list_->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

// The selection comes from the ListItems records, not from the widget, so it is as fresh as the
// last ReadListSelection. The IDs come in row order.
QList<std::int32_t> frmEdit::selectedIDs() const
{
    QList<std::int32_t> ids;
    for (std::int32_t id : rowIDs())
        if (listItems_.isSelected(id))
            ids << id;
    return ids;
}

// With an event ID, only that row's text changes and both flags are ignored; the fields are not
// reloaded, so typing is not disturbed. With NoEvent, all rows are matched to the script's chain,
// reusing the row items that exist.
void frmEdit::UpdateList(std::int32_t UpdateSingleEvent, bool ClearList, bool ClearSelection)
{
    const ScriptDocument &script = app_.script();
    // Read before the list is cleared or its rows get other IDs, as either would lose the current
    // event.
    const std::int32_t current = currentEventID();
    if (UpdateSingleEvent != NoEvent) {
        const int slot = script.Events_FindByID(UpdateSingleEvent);
        for (int row = 0; slot >= 0 && row < list_->count(); ++row) {
            if (list_->item(row)->data(Qt::UserRole).toInt() == UpdateSingleEvent) {
                updatingList_ = true;
                list_->item(row)->setText(eventRowText(script.at(slot)));
                updatingList_ = false;
                break;
            }
        }
        return;
    }
    // Keeps listClick from reading a half-built selection back into the records.
    updatingList_ = true;
    if (ClearList)
        list_->clear();
    if (ClearSelection)
        listItems_.FreeAll();
    int row = 0, currentRow = -1;
    for (int slot : script.Events_Chain()) {
        const ScriptEventRecord &event = script.at(slot);
        QListWidgetItem *item = row < list_->count() ? list_->item(row) : nullptr;
        if (!item) {
            item = new QListWidgetItem;
            list_->addItem(item);
        }
        item->setText(eventRowText(event));
        item->setData(Qt::UserRole, event.ID);
        if (event.ID == current)
            currentRow = row;
        // The record decides whether the row is selected, so the selection follows an event when
        // sorting moves it to another row.
        int record = listItems_.FindListItem(event.ID);
        if (record < 0)
            record = listItems_.NewListItem(event.ID);
        item->setSelected(listItems_[record].Selected);
        ++row;
    }
    // takeItem gives up ownership of the row, so it has to be deleted here.
    while (list_->count() > row)
        delete list_->takeItem(list_->count() - 1);
    // NoUpdate moves the current row without touching the selection; -1 leaves no current row if
    // the event is gone.
    list_->setCurrentRow(currentRow, QItemSelectionModel::NoUpdate);
    updatingList_ = false;
    listClick();
}

void frmEdit::ReadListSelection()
{
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem *item = list_->item(row);
        const std::int32_t id = item->data(Qt::UserRole).toInt();
        if (const int record = listItems_.FindListItem(id); record >= 0)
            listItems_[record].Selected = item->isSelected();
    }
}

// The selection is read first because applyPendingTime rebuilds the rows and selects them from the
// records; in the other order a new selection would be lost.
void frmEdit::listClick()
{
    if (updatingList_)
        return;
    ReadListSelection();
    if (text3UpdateList_.isActive())
        applyPendingTime();
    if (list_->count() == 0 || !list_->currentItem())
        return;
    loadCurrentEvent();
}

void frmEdit::selectEvents(const QList<std::int32_t> &ids)
{
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem *item = list_->item(row);
        item->setSelected(ids.contains(item->data(Qt::UserRole).toInt()));
    }
    listClick();
}

// An unknown ID gives row -1, which clears the current row; the selection stays in both cases.
void frmEdit::clickEvent(std::int32_t id)
{
    const int row = rowIDs().indexOf(id);
    list_->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    listClick();
}

} // namespace plivet
