#include "export/WmaTranscodeJob.h"

#include <chrono>
#include <vector>

WmaTranscodeJob::WmaTranscodeJob(aul_handle source, aul_enc encoder, uint64_t lengthBytes)
    : source_(source), encoder_(encoder), lengthBytes_(lengthBytes)
{
}

WmaTranscodeJob::~WmaTranscodeJob()
{
    cancel();
    if (thread_.joinable())
        thread_.join();
}

void WmaTranscodeJob::start()
{
    thread_ = std::thread([this] { run(); });
}

bool WmaTranscodeJob::waitFinished(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    if (!finishedChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return finished_; }))
        return false;
    lock.unlock();
    if (thread_.joinable())
        thread_.join();
    return true;
}

void WmaTranscodeJob::run()
{
    // One spare word, as the buffer always had; the pulls never fill it.
    std::vector<int16_t> buffer(ChunkBytes / 2 + 1);
    bool ended = false;
    bool cancelled = false, writeFailed = false, readFailed = false;
    uint64_t done = 0;
    while (!ended) {
        if (cancel_.load()) {
            cancelled = true;
            break;
        }
        const uint32_t got = aul_channel_get_data(source_, buffer.data(), ChunkBytes);
        if (got == 0xFFFFFFFFu) {
            // The end of a decoding stream reads as "ended"; anything else is a failure to read.
            readFailed = aul_get_last_error() != AUL_ERROR_ENDED;
            ended = true;
        } else if (got == 0) {
            ended = true;
        } else if (!aul_wma_write(encoder_, buffer.data(), got)) {
            writeFailed = true;
            ended = true;
        } else {
            done += got;
            bytesDone_.store(done);
        }
    }
    // A stream that ends short of its length lost the rest to a read error.
    if (!cancelled && !writeFailed && done < lengthBytes_)
        readFailed = true;

    std::lock_guard lock(mutex_);
    cancelled_ = cancelled;
    writeFailed_ = writeFailed;
    readFailed_ = readFailed;
    finished_ = true;
    finishedChanged_.notify_all();
}
