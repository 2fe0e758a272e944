// Opening the file a decoder reads: regular files only, never blocking.
#include "decode/regular_file.h"

#include "aul.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace aul {

int openRegularFile(const char *path, int *error) {
    *error = AUL_ERROR_FILEOPEN;
    if (!path || !*path) return -1;
    // O_NONBLOCK so that a FIFO cannot hang the open; it is cleared again for the regular file.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    *error = AUL_OK;
    return fd;
}

} // namespace aul
