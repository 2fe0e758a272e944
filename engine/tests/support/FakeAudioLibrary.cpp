// FakeAudioLibrary.cpp — bookkeeping only; the thread-local last error of the real layer is kept per
// thread here too, because the player thread reads its own.
#include "FakeAudioLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Each opened stream becomes a record in a map; the engine's calls mark it and tests read copies
// of it. Freed records stay in the map, so a test can still look at them afterwards. One mutex
// guards the records and logs, because the player thread and the test both come here. It is not
// recursive, which decides where find, mixerAdd and onOpen may be called.
thread_local int t_lastError = 0;
}

FakeAudioLibrary::Stream FakeAudioLibrary::stream(aul_handle handle) const {
    std::lock_guard lock(mutex);
    auto it = streams.find(handle);
    // An unknown handle gives a default record (handle 0, not freed) rather than a failure.
    return it == streams.end() ? Stream{} : it->second;
}

std::vector<std::string> FakeAudioLibrary::openedPaths() const {
    std::lock_guard lock(mutex);
    return opened;
}

std::vector<aul_handle> FakeAudioLibrary::clicks() const {
    std::lock_guard lock(mutex);
    return clickLog;
}

std::vector<std::pair<aul_enc, std::vector<uint8_t>>> FakeAudioLibrary::wmaWrites() const {
    std::lock_guard lock(mutex);
    return wmaLog;
}

int FakeAudioLibrary::liveStreams() const {
    std::lock_guard lock(mutex);
    int live = 0;
    for (const auto &[handle, s] : streams)
        live += s.freed ? 0 : 1;
    return live;
}

void FakeAudioLibrary::finishSlides() {
    std::lock_guard lock(mutex);
    for (auto &[handle, s] : streams) {
        // Time never moves a slide here; only this call ends one. The jump is not counted in
        // volumeSets, which therefore shows the engine's own calls alone.
        if (s.sliding)
            s.volume = s.slideTarget;
        s.sliding = false;
    }
}

void FakeAudioLibrary::failMixer(aul_handle mixer, int error) {
    std::lock_guard lock(mutex);
    // Stays in force for every later add to this mixer; a second call replaces the code.
    failingMixers[mixer] = error;
}

void FakeAudioLibrary::setChannelCount(aul_handle handle, uint32_t chans) {
    std::lock_guard lock(mutex);
    channelCounts[handle] = chans;
}

void FakeAudioLibrary::setRecording(aul_handle handle, uint32_t bytes) {
    std::lock_guard lock(mutex);
    recordings[handle] = bytes;
}

void FakeAudioLibrary::freeRecording(aul_handle handle) {
    std::lock_guard lock(mutex);
    // From now on channelGetData reports an error, whereas a recording with 0 bytes left still
    // succeeds.
    recordings.erase(handle);
}

// The caller must already hold the mutex. Sets the thread's last error either way, and treats a
// freed stream as unknown, so freeing twice fails the second time.
FakeAudioLibrary::Stream *FakeAudioLibrary::find(aul_handle h) {
    auto it = streams.find(h);
    if (it == streams.end() || it->second.freed) {
        t_lastError = AUL_ERROR_HANDLE;
        return nullptr;
    }
    t_lastError = AUL_OK;
    return &it->second;
}

uint32_t FakeAudioLibrary::getVersion() { return version; }
int FakeAudioLibrary::lastError() { return t_lastError; }

aul_handle FakeAudioLibrary::open(const char *path) {
    // A refused path uses up no handle, is not logged and does not run onOpen.
    if (std::strstr(path, "missing") != nullptr) {
        t_lastError = AUL_ERROR_FILEOPEN;
        return 0;
    }
    aul_handle handle = 0;
    {
        std::lock_guard lock(mutex);
        // dspSet draws from the same counter: open gives 1000, dspSet 1001, the next open 1002.
        handle = nextHandle++;
        Stream s;
        s.handle = handle;
        s.path = path;
        streams[handle] = s;
        opened.push_back(path);
    }
    // Runs without the mutex, so a callback may block while other threads go on using the library.
    if (onOpen)
        onOpen();
    // Set after the callback, which may itself have changed this thread's error.
    t_lastError = AUL_OK;
    return handle;
}

aul_handle FakeAudioLibrary::streamOpenFile(const char *path, uint32_t) { return open(path); }
aul_handle FakeAudioLibrary::streamOpenFileAlt(const char *path, uint32_t) { return open(path); }

bool FakeAudioLibrary::streamFree(aul_handle h) {
    std::lock_guard lock(mutex);
    Stream *s = find(h);
    if (s == nullptr)
        return false;
    s->freed = true;
    return true;
}

bool FakeAudioLibrary::channelGetInfo(aul_handle h, aul_channel_info *info) {
    std::lock_guard lock(mutex);
    // Any handle succeeds, opened or not; without an entry it has two channels.
    auto it = channelCounts.find(h);
    *info = aul_channel_info{44100, it == channelCounts.end() ? 2u : it->second, 0, AUL_KIND_FILE};
    return true;
}

uint64_t FakeAudioLibrary::channelSecondsToBytes(aul_handle, double seconds) {
    // 44100 Hz stereo 16-bit, whole frames.
    return static_cast<uint64_t>(std::floor(seconds * 44100.0 + 1e-9)) * 4u;
}

bool FakeAudioLibrary::channelSetPosition(aul_handle h, uint64_t pos, uint32_t) {
    std::lock_guard lock(mutex);
    Stream *s = find(h);
    if (s == nullptr)
        return false;
    s->positionSet = true;
    s->positionBytes = pos;
    return true;
}

uint32_t FakeAudioLibrary::channelGetData(aul_handle h, void *buffer, uint32_t lengthBytes) {
    std::lock_guard lock(mutex);
    auto it = recordings.find(h);
    if (it == recordings.end()) {
        t_lastError = AUL_ERROR_HANDLE;
        return 0xFFFFFFFFu;
    }
    // Reading drains the buffer: with 100 bytes and requests of 64, the calls return 64, 36, then
    // 0.
    const uint32_t n = std::min(lengthBytes, it->second);
    std::memset(buffer, 0x5A, n);
    it->second -= n;
    return n;
}

bool FakeAudioLibrary::channelPlay(aul_handle h, bool) {
    std::lock_guard lock(mutex);
    // The handle is not looked up, so a click sound never opened here is logged too.
    clickLog.push_back(h);
    return true;
}

aul_fxh FakeAudioLibrary::dspSet(aul_handle h, aul_dsp_proc proc, void *user, int priority) {
    std::lock_guard lock(mutex);
    Stream *s = find(h);
    if (s == nullptr)
        return 0;
    s->dsp = proc;
    s->dspUser = user;
    s->dspPriority = priority;
    return nextHandle++;
}

bool FakeAudioLibrary::mixerAdd(aul_handle mixer, aul_handle source, uint32_t) {
    std::lock_guard lock(mutex);
    // Checked before the source, so the set error wins even for an unknown stream, whose record
    // stays untouched.
    if (auto failing = failingMixers.find(mixer); failing != failingMixers.end()) {
        t_lastError = failing->second;
        return false;
    }
    Stream *s = find(source);
    if (s == nullptr)
        return false;
    s->mixer = mixer;
    // Fixed at the moment of joining; a volume set later does not change it.
    s->volumeSetBeforeAdd = s->volumeSets > 0;
    return true;
}

bool FakeAudioLibrary::mixerAddEx(aul_handle mixer, aul_handle source, uint32_t flags, uint64_t start, uint64_t) {
    // mixerAdd locks for itself, so it has to finish before the lock below is taken.
    if (!mixerAdd(mixer, source, flags))
        return false;
    std::lock_guard lock(mutex);
    find(source)->startFrames = start;
    find(source)->startFlags = flags;
    return true;
}

void FakeAudioLibrary::setMixerClock(const aul_mixer_clock &clock) {
    std::lock_guard lock(mutex);
    haveMixerClock = true;
    mixerClock = clock;
}

bool FakeAudioLibrary::mixerGetClock(aul_handle, aul_mixer_clock *clock) {
    std::lock_guard lock(mutex);
    if (!haveMixerClock)
        return false;
    *clock = mixerClock;
    return true;
}

bool FakeAudioLibrary::attrSet(aul_handle h, uint32_t, float value) {
    std::lock_guard lock(mutex);
    Stream *s = find(h);
    if (s == nullptr)
        return false;
    // The attribute is ignored: every value counts as volume. A running slide is not ended by it.
    s->volume = value;
    ++s->volumeSets;
    return true;
}

bool FakeAudioLibrary::attrSlide(aul_handle h, uint32_t, float target, uint32_t ms) {
    std::lock_guard lock(mutex);
    Stream *s = find(h);
    if (s == nullptr)
        return false;
    // Only notes the request; the volume keeps its value until finishSlides.
    s->sliding = true;
    s->slideTarget = target;
    s->slideMs = ms;
    return true;
}

bool FakeAudioLibrary::attrIsSliding(aul_handle h, uint32_t) {
    std::lock_guard lock(mutex);
    Stream *s = find(h);
    return s != nullptr && s->sliding;
}

bool FakeAudioLibrary::wmaWrite(aul_enc enc, const void *pcm16, uint32_t lengthBytes) {
    std::lock_guard lock(mutex);
    const auto *bytes = static_cast<const uint8_t *>(pcm16);
    // Copies the bytes, so the log does not depend on the caller's buffer.
    wmaLog.emplace_back(enc, std::vector<uint8_t>(bytes, bytes + lengthBytes));
    return true;
}
