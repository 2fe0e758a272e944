// Folder permissions for tests that may run as root, where a chmod alone does not bite. While the guard
// lives, this thread's file accesses are checked as the user "nobody": Linux checks files against the
// file-system user ID, and setting it from 0 to another user also drops root's right to ignore file
// permissions (it comes back when the ID is set back to 0). Other threads keep their rights.
// Run as an ordinary user, the guard changes nothing: the permissions bite already.
#pragma once

#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

namespace testing_core {

class FileAccessAsNobody {
public:
    static constexpr uid_t Nobody = 65534;

    FileAccessAsNobody()
    {
        if (::geteuid() != 0) {
            works_ = true;
            return;
        }
        ::setfsgid(Nobody);
        ::setfsuid(Nobody);
        // An invalid ID changes nothing and gives the current one back.
        works_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == Nobody;
        switched_ = true;
    }
    ~FileAccessAsNobody()
    {
        if (switched_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    FileAccessAsNobody(const FileAccessAsNobody &) = delete;
    FileAccessAsNobody &operator=(const FileAccessAsNobody &) = delete;

    // False when this process may not change its file-system identity (no CAP_SETUID).
    bool works() const { return works_; }

    // Everybody may read and enter the folder, and only its owner write in it.
    static bool makeReadOnlyFolder(const QString &folder)
    {
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                 | QFile::ReadOther | QFile::ExeOther);
    }
    // A folder anybody may enter and read, its owner also write (a temporary folder is the owner's only).
    static bool makeOpenFolder(const QString &folder)
    {
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

private:
    bool works_ = false;
    bool switched_ = false;
};

} // namespace testing_core
