// Folder permissions for tests that may run as root, where a chmod alone does not bite. While the guard
// lives, this thread's file accesses are checked as the user "nobody": Linux checks files against the
// file-system user ID, and setting it from 0 to another user also drops root's right to ignore file
// permissions (it comes back when the ID is set back to 0). Other threads keep their rights.
// Run as an ordinary user, the guard changes nothing: the permissions bite already.
// The tests work in folders of the temporary folder, which "nobody" must be able to reach: a TMPDIR
// inside a folder only root may enter (a private /tmp/x/y under a 0700 /tmp/x) leaves nothing to test
// as another user, and the guard then says it does not work, and why.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <sys/stat.h>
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
        switched_ = true;
        if (static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) != Nobody) {
            whyNot_ = QStringLiteral("this process may not check files as another user");
            return;
        }
        // Entering the temporary folder takes search rights on it and on every folder above it.
        struct stat seen {};
        const QString temp = QDir::tempPath();
        if (::stat(QFile::encodeName(temp + QStringLiteral("/.")).constData(), &seen) != 0) {
            whyNot_ = QStringLiteral("the user nobody cannot reach the temporary folder ") + temp
                      + QStringLiteral(" (TMPDIR lies in a folder only its owner may enter)");
            return;
        }
        works_ = true;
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

    // False when this process may not change its file-system identity (no CAP_SETUID), or when the
    // user "nobody" cannot reach the temporary folder; whyNot() says which, for a test's skip.
    bool works() const { return works_; }
    QString whyNot() const { return whyNot_; }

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
    QString whyNot_;
};

} // namespace testing_core
