// What may move a take (a user's recording, or a folder of them) away from where it lies, and how: the
// sweep of unused takes, the start's purge of temporary projects and a save that replaces files all come
// here. A take leaves only for the desktop's trash, from where the file manager puts it back; where no
// trash takes it, it stays where it was. Nothing here deletes a take.
//
// A save that replaces files holds one object for its whole length: each file it is about to replace is
// first set aside in its own folder under a hidden name, and goes to the trash only once the whole save has
// succeeded. A save that fails puts every one back as it was, byte for byte, and so does the object when it
// goes without being finished. A save can ask beforehand whether the trash would take the files it
// replaces, and refuse before touching anything when it would not.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TakeDisposal {
public:
    // Into the desktop's trash, or it stays. True when it left.
    static bool Discard(const QString &path);
    // The first folder holding one of the files that no trash would take now; empty when the trash
    // would take them all. Moves nothing.
    static QString FolderTheTrashRefuses(const QStringList &paths);

    TakeDisposal() = default;
    ~TakeDisposal();
    TakeDisposal(const TakeDisposal &) = delete;
    TakeDisposal &operator=(const TakeDisposal &) = delete;

    // Moves the file out of the way within its own folder (one rename, so nothing is copied and its bytes
    // stay as they were). False, with the file where it was, when that cannot be done.
    bool SetAside(const QString &path);
    // Every file set aside back under its own name, over whatever was written there since. False when
    // one could not be; it then stays under its hidden name beside its own.
    bool PutBack();
    // The save succeeded: what was set aside goes to the trash, remembered there under its own name.
    // One that the trash no longer takes stays under its hidden name.
    void Finish();

private:
    struct SetAsideFile {
        QString path;  // its own name
        QString aside; // where it waits
    };
    std::vector<SetAsideFile> setAside_;
};
