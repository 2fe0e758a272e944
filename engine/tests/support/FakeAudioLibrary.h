// FakeAudioLibrary.h — an audio layer that only records what the engine asks of it, so that tests can
// see which files the player opened, where it sought, what volumes and slides it set and in which
// order, without decoding anything.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tambrel/EngineSeams.h"

class FakeAudioLibrary final : public tambrel::AudioLibrary {
public:
    struct Stream {
        aul_handle handle = 0;
        std::string path;
        bool freed = false;
        bool positionSet = false;
        uint64_t positionBytes = 0;
        aul_dsp_proc dsp = nullptr;
        void *dspUser = nullptr;
        int dspPriority = 0;
        aul_handle mixer = 0;
        uint64_t startFrames = 0; // add_ex's start
        uint32_t startFlags = 0;  // add_ex's flags
        bool volumeSetBeforeAdd = false;
        float volume = 1.0f;
        bool sliding = false;
        float slideTarget = 0.0f;
        uint32_t slideMs = 0;
        int volumeSets = 0;
    };

    // Paths containing "missing" open with neither opener. Handles count up from 1000.
    uint32_t version = 0x02040000u;
    // Runs inside every successful open (a test can move the clock to make opening slow).
    std::function<void()> onOpen;

    Stream stream(aul_handle handle) const;
    std::vector<std::string> openedPaths() const;
    std::vector<aul_handle> clicks() const;
    std::vector<std::pair<aul_enc, std::vector<uint8_t>>> wmaWrites() const;
    int liveStreams() const;
    void finishSlides();
    void failMixer(aul_handle mixer, int error);
    // Gives every mixer this clock (none until set: events then start when due).
    void setMixerClock(const aul_mixer_clock &clock);
    void setChannelCount(aul_handle handle, uint32_t chans);
    // A recording with `bytes` bytes buffered (each 0x5A), or none at all (freed).
    void setRecording(aul_handle handle, uint32_t bytes);
    void freeRecording(aul_handle handle);

    uint32_t getVersion() override;
    int lastError() override;
    aul_handle streamOpenFile(const char *path, uint32_t flags) override;
    aul_handle streamOpenFileAlt(const char *path, uint32_t flags) override;
    bool streamFree(aul_handle h) override;
    bool channelGetInfo(aul_handle h, aul_channel_info *info) override;
    uint64_t channelSecondsToBytes(aul_handle h, double seconds) override;
    bool channelSetPosition(aul_handle h, uint64_t pos, uint32_t mode) override;
    uint32_t channelGetData(aul_handle h, void *buffer, uint32_t lengthBytes) override;
    bool channelPlay(aul_handle h, bool restart) override;
    aul_fxh dspSet(aul_handle h, aul_dsp_proc proc, void *user, int priority) override;
    bool mixerAdd(aul_handle mixer, aul_handle source, uint32_t flags) override;
    bool mixerAddEx(aul_handle mixer, aul_handle source, uint32_t flags, uint64_t start, uint64_t length) override;
    bool mixerGetClock(aul_handle mixer, aul_mixer_clock *clock) override;
    bool attrSet(aul_handle h, uint32_t attr, float value) override;
    bool attrSlide(aul_handle h, uint32_t attr, float target, uint32_t ms) override;
    bool attrIsSliding(aul_handle h, uint32_t attr) override;
    bool wmaWrite(aul_enc enc, const void *pcm16, uint32_t lengthBytes) override;

private:
    aul_handle open(const char *path);
    Stream *find(aul_handle h);

    mutable std::mutex mutex;
    aul_handle nextHandle = 1000;
    std::map<aul_handle, Stream> streams;
    std::vector<std::string> opened;
    std::vector<aul_handle> clickLog;
    std::vector<std::pair<aul_enc, std::vector<uint8_t>>> wmaLog;
    std::map<aul_handle, int> failingMixers;
    bool haveMixerClock = false;
    aul_mixer_clock mixerClock{};
    std::map<aul_handle, uint32_t> channelCounts;
    std::map<aul_handle, uint32_t> recordings;
};
