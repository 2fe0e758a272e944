// Counting stand-ins for the allocator and the file calls, for a test program that watches the audio
// layer's real-time threads from inside the process: include it in exactly one file of the program, and
// define `realtimeCallsCounted()` there (true on a thread whose calls are to be counted; it is called
// inside malloc, so it must neither allocate nor call a counted function).
// Not under the sanitizers, which own the allocator themselves; there the scenarios still run (for
// their races) and only the counts are not checked.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define AUL_COUNTING_CALLS 0
#else
#define AUL_COUNTING_CALLS 1
#endif

bool realtimeCallsCounted();

namespace {
std::atomic<uint64_t> g_realtimeAllocatorCalls{0};
std::atomic<uint64_t> g_realtimeFileCalls{0};
// Called at every allocator call of a thread that sets it: a test makes the allocator slow for one
// thread, to see who else waits for it. Like realtimeCallsCounted, it must not allocate.
thread_local void (*t_allocatorCallHook)() = nullptr;
inline void noteAllocator() {
    if (t_allocatorCallHook) t_allocatorCallHook();
    if (realtimeCallsCounted()) g_realtimeAllocatorCalls.fetch_add(1, std::memory_order_relaxed);
}
inline void noteFile() {
    if (realtimeCallsCounted()) g_realtimeFileCalls.fetch_add(1, std::memory_order_relaxed);
}

// The real-time threads' allocator and file calls from its making on; both 0 where the calls cannot be
// counted (under a sanitizer, whose runtime owns the allocator).
struct RealtimeCallsSince {
    uint64_t allocatorBefore = g_realtimeAllocatorCalls.load();
    uint64_t fileBefore = g_realtimeFileCalls.load();
    uint64_t allocatorCalls() const { return AUL_COUNTING_CALLS ? g_realtimeAllocatorCalls.load() - allocatorBefore : 0; }
    uint64_t fileCalls() const { return AUL_COUNTING_CALLS ? g_realtimeFileCalls.load() - fileBefore : 0; }
};
} // namespace

#if AUL_COUNTING_CALLS
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);

void *malloc(size_t n) {
    noteAllocator();
    return __libc_malloc(n);
}
void *calloc(size_t n, size_t size) {
    noteAllocator();
    return __libc_calloc(n, size);
}
void *realloc(void *p, size_t n) {
    noteAllocator();
    return __libc_realloc(p, n);
}
void *memalign(size_t align, size_t n) {
    noteAllocator();
    return __libc_memalign(align, n);
}
void *aligned_alloc(size_t align, size_t n) {
    noteAllocator();
    return __libc_memalign(align, n);
}
int posix_memalign(void **out, size_t align, size_t n) {
    noteAllocator();
    *out = __libc_memalign(align, n);
    return *out ? 0 : ENOMEM;
}
void free(void *p) {
    if (p) noteAllocator();
    __libc_free(p);
}

int open(const char *path, int flags, ...) {
    noteFile();
    va_list ap;
    va_start(ap, flags);
    const int mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0;
    va_end(ap);
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}
int open64(const char *path, int flags, ...) __attribute__((alias("open")));
ssize_t read(int fd, void *buffer, size_t n) {
    noteFile();
    return syscall(SYS_read, fd, buffer, n);
}
ssize_t pread(int fd, void *buffer, size_t n, off_t offset) {
    noteFile();
    return syscall(SYS_pread64, fd, buffer, n, offset);
}
ssize_t pread64(int fd, void *buffer, size_t n, off_t offset) __attribute__((alias("pread")));
off_t lseek(int fd, off_t offset, int whence) {
    noteFile();
    return syscall(SYS_lseek, fd, offset, whence);
}
off_t lseek64(int fd, off_t offset, int whence) __attribute__((alias("lseek")));
} // extern "C"
#endif

