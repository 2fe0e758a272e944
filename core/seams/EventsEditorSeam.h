// What core needs of the timeline editor: its per-project set-up and its state document, which undo
// snapshots of one channel's events and of the whole project store unread and restore.
#pragma once

#include <QString>

namespace corvanta {

class EventsEditorSeam {
public:
    virtual ~EventsEditorSeam() = default;
    // Takes a new ClassID, empties its views and registers one subscriber at priority 20.
    virtual void Initialize_Class() = 0;
    // The editor's channel rows, events and selection, master tag "EventsEditor_UserCtrl".
    virtual QString GetXMLData() = 0;
    // False, editor unchanged, when the master tag (compared ignoring case) is not
    // "EventsEditor_UserCtrl"; otherwise rebuilds, redraws and returns true.
    virtual bool LoadXMLData(const QString &document) = 0;
};

} // namespace corvanta
