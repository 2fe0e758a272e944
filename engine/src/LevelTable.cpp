// LevelTable.cpp — finding, handing out and writing level entries.
#include "LevelTable.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "FaultGuard.h"

namespace tambrel {

namespace {
constinit LevelTable g_levels;
} // namespace

LevelTable &LevelTable::instance() { return g_levels; }

int32_t LevelTable::GetLevelListI(uint32_t handle) const {
    return guarded("GetLevelListI", [&]() -> int32_t {
        const int32_t count = LevelList_MaxI.load(std::memory_order_acquire);
        for (int32_t i = 0; i < count; ++i)
            if (LevelList[static_cast<size_t>(i)].handle.load(std::memory_order_relaxed) == handle)
                return i;
        return -1;
    });
}

void LevelTable::GetRMSLevel(uint32_t handle, int32_t *left, int32_t *right) const {
    const int32_t index = GetLevelListI(handle);
    if (index < 0) {
        // What the host's meters read for a channel not measured yet.
        *left = 51;
        *right = 50;
        return;
    }
    const LevelListItem &entry = LevelList[static_cast<size_t>(index)];
    *left = entry.rmsLeft.load(std::memory_order_relaxed);
    *right = entry.rmsRight.load(std::memory_order_relaxed);
}

int32_t LevelTable::levelOf(int32_t peak, uint32_t lengthBytes) {
    const int64_t divisor = static_cast<int64_t>(lengthBytes / BytesPerMeasureStep) + 1;
    const int64_t squared = static_cast<int64_t>(peak) * peak / divisor;
    return static_cast<int32_t>(std::sqrt(static_cast<double>(squared)));
}

void LevelTable::stereoPeaks(const int16_t *frames, uint32_t frameCount, int32_t &left, int32_t &right) {
    int32_t peakLeft = 0;
    int32_t peakRight = 0;
    uint32_t f = 0;
#if defined(__SSE2__)
    // Eight samples a lane set: even lanes hold left samples, odd lanes right ones. Two running maxima
    // keep two loads in flight.
    __m128i a = _mm_setzero_si128();
    __m128i b = _mm_setzero_si128();
    for (; f + 8 <= frameCount; f += 8) {
        a = _mm_max_epi16(a, _mm_loadu_si128(reinterpret_cast<const __m128i *>(frames + 2 * f)));
        b = _mm_max_epi16(b, _mm_loadu_si128(reinterpret_cast<const __m128i *>(frames + 2 * f + 8)));
    }
    alignas(16) int16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), _mm_max_epi16(a, b));
    for (int i = 0; i < 8; i += 2) {
        peakLeft = std::max<int32_t>(peakLeft, lanes[i]);
        peakRight = std::max<int32_t>(peakRight, lanes[i + 1]);
    }
#endif
    for (; f < frameCount; ++f) {
        peakLeft = std::max<int32_t>(peakLeft, frames[2 * f]);
        peakRight = std::max<int32_t>(peakRight, frames[2 * f + 1]);
    }
    left = peakLeft;
    right = peakRight;
}

int32_t LevelTable::claim(uint32_t handle, uint32_t tickMs) {
    while (claiming.test_and_set(std::memory_order_acquire)) {
    }
    int32_t index = GetLevelListI(handle);
    if (index < 0) {
        const int32_t count = LevelList_MaxI.load(std::memory_order_relaxed);
        if (count < Capacity) {
            index = count;
            LevelList[static_cast<size_t>(index)].handle.store(handle, std::memory_order_relaxed);
            LevelList_MaxI.store(count + 1, std::memory_order_release);
        } else {
            // The entry written longest ago, the first of equals. Ages are signed 32-bit differences: the
            // tick count's wrap changes nothing, and an entry another thread wrote a moment after our
            // tick was read counts as new.
            index = 0;
            int32_t oldestAge = static_cast<int32_t>(tickMs - LevelList[0].lastTick.load(std::memory_order_relaxed));
            for (int32_t i = 1; i < Capacity; ++i) {
                const int32_t age = static_cast<int32_t>(tickMs - LevelList[static_cast<size_t>(i)].lastTick.load(std::memory_order_relaxed));
                if (age > oldestAge) {
                    oldestAge = age;
                    index = i;
                }
            }
            LevelList[static_cast<size_t>(index)].handle.store(handle, std::memory_order_relaxed);
        }
        // Written now, so that the next claim does not take the same entry straight back.
        LevelList[static_cast<size_t>(index)].lastTick.store(tickMs, std::memory_order_relaxed);
    }
    claiming.clear(std::memory_order_release);
    return index;
}

void LevelTable::measure(uint32_t handle, const int16_t *frames, uint32_t lengthBytes, uint32_t tickMs) {
    int32_t index = GetLevelListI(handle);
    if (index < 0)
        index = claim(handle, tickMs);
    int32_t peakLeft = 0;
    int32_t peakRight = 0;
    stereoPeaks(frames, lengthBytes / 4u, peakLeft, peakRight);
    LevelListItem &entry = LevelList[static_cast<size_t>(index)];
    entry.rmsLeft.store(levelOf(peakLeft, lengthBytes), std::memory_order_relaxed);
    entry.rmsRight.store(levelOf(peakRight, lengthBytes), std::memory_order_relaxed);
    entry.lastTick.store(tickMs, std::memory_order_relaxed);
}

bool LevelTable::firstAddressRequest() {
    if (GetLevel_initialized.load() != 0)
        return false;
    clear();
    GetLevel_initialized.store(-1);
    return true;
}

void LevelTable::clear() {
    LevelList_MaxI.store(0);
    for (LevelListItem &entry : LevelList) {
        entry.handle.store(0);
        entry.rmsLeft.store(0);
        entry.rmsRight.store(0);
        entry.lastTick.store(0);
    }
}

} // namespace tambrel
