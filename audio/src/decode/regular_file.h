// Opening the file a decoder reads. Only regular files are decoded: a FIFO would block the open (and the
// player thread with it) and a device such as /dev/zero would never end a prescan.
#pragma once

namespace aul {

// Returns a read-only descriptor (close-on-exec) or -1 with *error = AUL_ERROR_FILEOPEN.
int openRegularFile(const char *path, int *error);

} // namespace aul
