// TambrelLibrary.h — the loaded engine library: opened once, on first need, and never closed (its
// callbacks may be installed on audio channels until the process ends).
#pragma once

#include <atomic>

namespace tambrel {

class TambrelLibrary {
public:
    // The address of an export; opens the library first when needed. Throws BindingError.
    static void *symbol(const char *name);
    static void load();
};

// The export `name` as a function pointer of type Fn, looked up at its first use and kept.
template <typename Fn>
Fn boundExport(std::atomic<Fn> &cache, const char *name) {
    Fn fn = cache.load(std::memory_order_acquire);
    if (fn == nullptr) {
        fn = reinterpret_cast<Fn>(TambrelLibrary::symbol(name));
        cache.store(fn, std::memory_order_release);
    }
    return fn;
}

} // namespace tambrel
