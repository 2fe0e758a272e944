// The disk reader: a plain (not real-time) thread that keeps the read-ahead rings of file streams in
// mixers or playing topped up, so that decoding and file access stay off the update thread.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace aul {

class FileStream;

class DiskReader {
public:
    // A stream's ring holds half a second and is refilled once a quarter of it is free, and every
    // turn decodes at least twice what a stream plays in a period: a turn this often keeps up with
    // plenty to spare, and new streams come with their ring full (and wake the reader).
    static constexpr int kPeriodMs = 25;

    ~DiskReader();
    void start();
    void stop();
    // Any API thread: the reader looks after this stream while it reads ahead and lives.
    void add(const std::shared_ptr<FileStream> &stream);

private:
    void run();

    std::mutex mutex_;
    std::vector<std::weak_ptr<FileStream>> streams_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool added_ = false; // a stream came since the last turn
    std::thread thread_;
};

} // namespace aul
