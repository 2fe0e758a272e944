// LevelTable.h — the levels the level-meter callback measured, by audio-layer channel handle, for the
// host to read back. 200 entries used from index 0 up and never given back; a full table hands its
// entry written longest ago to a new channel.
//
// No engine lock guards it: meters of several channels run on different threads at once. Levels are
// atomics (a reader may get the previous buffer's level or the current one); handing out an entry is
// serialised by a short spin lock, so no entry is given to two channels at once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tambrel {

struct LevelListItem {
    std::atomic<uint32_t> handle{0};
    std::atomic<int32_t> rmsLeft{0};  // 0..32767
    std::atomic<int32_t> rmsRight{0}; // 0..32767
    std::atomic<uint32_t> lastTick{0}; // tick count (ms) of the last write
};

class LevelTable {
public:
    static constexpr int32_t Capacity = 200;
    static constexpr uint32_t BytesPerMeasureStep = 7056; // 40 ms of 44100 Hz stereo 16-bit

    static LevelTable &instance();

    // Any thread.
    int32_t GetLevelListI(uint32_t handle) const;
    void GetRMSLevel(uint32_t handle, int32_t *left, int32_t *right) const;
    // Pulling thread, real-time safe: measures a buffer of 16-bit stereo frames.
    void measure(uint32_t handle, const int16_t *frames, uint32_t lengthBytes, uint32_t tickMs);
    // Host thread: true on the first call, which empties the table.
    bool firstAddressRequest();

    // The meters are scaled for this rule: per side the largest positive sample, squared, divided in
    // whole numbers by one more than the count of whole 7056-byte steps in the buffer, square-rooted
    // and truncated.
    static int32_t levelOf(int32_t peak, uint32_t lengthBytes);
    // Per side the largest sample of interleaved 16-bit stereo frames, at least 0.
    static void stereoPeaks(const int16_t *frames, uint32_t frameCount, int32_t &left, int32_t &right);

private:
    int32_t claim(uint32_t handle, uint32_t tickMs);
    void clear();

    std::array<LevelListItem, Capacity> LevelList{};
    std::atomic<int32_t> LevelList_MaxI{0};
    std::atomic<int32_t> GetLevel_initialized{0};
    std::atomic_flag claiming = ATOMIC_FLAG_INIT;
};

} // namespace tambrel
