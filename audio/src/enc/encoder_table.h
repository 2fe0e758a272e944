// Open encoders by handle, behind one lock: the API is called from any thread. `Ref` says who owns an
// encoder: std::shared_ptr when the table does; std::weak_ptr when the graph does, so that an encoder
// the graph has finished is gone here too.
#pragma once

#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "aul.h"

namespace aul {

template <class Ref>
class EncoderTable {
public:
    using Encoder = typename Ref::element_type;

    static EncoderTable &instance() {
        static EncoderTable table;
        return table;
    }
    void add(aul_enc handle, std::shared_ptr<Encoder> encoder) {
        std::lock_guard lock(mutex_);
        // Encoders the graph finished linger as expired entries until now.
        if constexpr (kWeak) std::erase_if(encoders_, [](const auto &entry) { return entry.second.expired(); });
        encoders_[handle] = std::move(encoder);
    }
    // Null when the handle is unknown (or its encoder already finished by the graph).
    std::shared_ptr<Encoder> find(aul_enc handle) {
        std::lock_guard lock(mutex_);
        auto it = encoders_.find(handle);
        if (it == encoders_.end()) return nullptr;
        if constexpr (kWeak)
            return it->second.lock();
        else
            return it->second;
    }
    // The entry, removed; false when the handle is unknown. A weak entry may have expired already.
    bool take(aul_enc handle, Ref *encoder) {
        std::lock_guard lock(mutex_);
        auto it = encoders_.find(handle);
        if (it == encoders_.end()) return false;
        *encoder = std::move(it->second);
        encoders_.erase(it);
        return true;
    }

private:
    static constexpr bool kWeak = std::is_same_v<Ref, std::weak_ptr<Encoder>>;

    std::mutex mutex_;
    std::unordered_map<aul_enc, Ref> encoders_;
};

} // namespace aul
