// The desktop's trash as freedesktop.org lays it out, written here rather than taken from Qt: Qt 6.4's
// QFile::moveToTrash tries one info-file name after another without end when the trash's info folder
// cannot be written, tries trashed names one by one ("take-0001", "take-0002"...), and where no trash can
// be made uses "files" and "info" in the current folder. Here each file gets one try: its info entry is
// made with O_EXCL under a name chosen in a few steps, written, flushed and checked, and only then is the
// file renamed into the trash. Files are never copied across file systems and no trash is ever made in the
// current folder; where no trash takes a file, it stays where it was and no entry is left behind.
//
// Which trash: $XDG_DATA_HOME/Trash (by default ~/.local/share/Trash) for a file on the same file system
// as that folder; otherwise $topdir/.Trash/<uid> when $topdir/.Trash is a real, sticky folder, else
// $topdir/.Trash-<uid>, where $topdir is the top of the file's own file system.
#pragma once

#include <QByteArray>
#include <QString>

class DesktopTrash {
public:
    // Moves a file, link or folder into the trash. `recordedAs` (an absolute path) is what the trash
    // remembers as the place it came from and names it by, when that is not `path` itself: a file set
    // aside under a hidden name goes back to its own. True when it lies in the trash with a whole info
    // entry; false with it still at `path` and nothing left of the attempt.
    static bool Move(const QString &path, const QString &recordedAs = QString());

    // Whether a file at `path` would be taken now: its trash folder is there or could be made, and an
    // info entry can be written and flushed in it (a trial entry is made and removed). Moves nothing.
    static bool Takes(const QString &path);

    // One rename (native paths) that never replaces what stands at `to`; within one file system only (a
    // file on another comes back with EXDEV, and stays). On a file system without the no-replace flag,
    // the name is checked free a moment before.
    static bool RenameNoReplace(const QByteArray &from, const QByteArray &to);
};
