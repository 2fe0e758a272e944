// Read-ahead thread for file streams; see disk_reader.h.
#include "graph/disk_reader.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

#include "graph/file_stream.h"

namespace aul {

DiskReader::~DiskReader() { stop(); }

void DiskReader::start() {
    std::lock_guard lk(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void DiskReader::stop() {
    {
        std::lock_guard lk(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    std::lock_guard lk(mutex_);
    streams_.clear();
}

void DiskReader::add(const std::shared_ptr<FileStream> &stream) {
    {
        std::lock_guard lk(mutex_);
        for (const auto &w : streams_)
            if (w.lock() == stream) return;
        streams_.push_back(stream);
        added_ = true;
    }
    wake_.notify_all();
}

void DiskReader::run() {
    pthread_setname_np(pthread_self(), "aul-disk");
    std::vector<std::shared_ptr<FileStream>> work;
    std::unique_lock lk(mutex_);
    while (!stopping_) {
        // Forget streams that were freed or no longer read ahead; take the others for this turn.
        work.clear();
        std::erase_if(streams_, [&](const std::weak_ptr<FileStream> &w) {
            auto s = w.lock();
            if (!s || !s->readAhead()) return true;
            work.push_back(std::move(s));
            return false;
        });
        lk.unlock();
        for (const auto &s : work) s->fillAhead();
        work.clear(); // a freed stream's last reference may go here, on this thread, which is fine
        lk.lock();
        wake_.wait_for(lk, std::chrono::milliseconds(kPeriodMs), [this] { return stopping_ || added_; });
        added_ = false;
    }
}

} // namespace aul
