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
    static constexpr int kPeriodMs = 5;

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
    std::thread thread_;
};

} // namespace aul
