// Moves one decoded audio file into an open WMA encoder on a thread of its own, so that the window
// waiting for it stays responsive and the conversion runs as fast as the machine allows. The caller
// opens both ends (so their errors are read on its own thread) and closes them once the job has
// finished; the job only pulls, writes and counts.
//
// Threads: start, cancel, the readers and the destructor are called on one thread (the UI thread);
// the pull loop runs on the job's thread. The destructor asks the loop to stop and waits for it.
#pragma once

#include "aul.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class WmaTranscodeJob {
public:
    // The size of one pull: about 0.23 s of 44.1 kHz stereo 16-bit audio.
    static constexpr uint32_t ChunkBytes = 40000;

    WmaTranscodeJob(aul_handle source, aul_enc encoder, uint64_t lengthBytes);
    ~WmaTranscodeJob();
    WmaTranscodeJob(const WmaTranscodeJob &) = delete;
    WmaTranscodeJob &operator=(const WmaTranscodeJob &) = delete;

    void start();
    // True once the loop has ended; waits up to `timeoutMs` for that.
    bool waitFinished(int timeoutMs);
    // The loop ends after the chunk in hand.
    void cancel() { cancel_.store(true); }

    uint64_t bytesDone() const { return bytesDone_.load(); }
    // Read only after the loop has ended.
    bool cancelled() const { return cancelled_; }
    bool writeFailed() const { return writeFailed_; }
    // Decoding stopped with an error, or before the source's length was reached.
    bool readFailed() const { return readFailed_; }

private:
    // Job thread.
    void run();

    const aul_handle source_;
    const aul_enc encoder_;
    const uint64_t lengthBytes_;
    std::atomic<bool> cancel_{false};
    std::atomic<uint64_t> bytesDone_{0};
    bool cancelled_ = false;
    bool writeFailed_ = false;
    bool readFailed_ = false;

    std::mutex mutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
    std::thread thread_;
};
