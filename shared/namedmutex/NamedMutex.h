// A named mutex as the Windows programs created one at start: something every running instance holds
// under a known name. Here it is a lock file in $XDG_RUNTIME_DIR (else the temporary folder) that each
// instance opens and holds with a shared flock for its whole life. Nothing depends on it; a second
// instance starts like the first. Nothing here waits: a lock file that cannot be made (a folder that
// cannot be written, no such folder, another user's file) or locked leaves the mutex not held.
#pragma once

#include <QString>

class NamedMutex {
public:
    NamedMutex() = default;
    explicit NamedMutex(const QString &name);
    ~NamedMutex();
    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;
    NamedMutex(NamedMutex &&other) noexcept;
    NamedMutex &operator=(NamedMutex &&other) noexcept;

    bool isHeld() const { return fd_ >= 0; }
    // Where the lock file of `name` lies; empty when there is no folder to put it in.
    static QString lockFilePath(const QString &name);

private:
    int fd_ = -1;
};
