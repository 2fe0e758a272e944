// The modal "Error loading file" dialog shown for an event whose audio file is missing.
#pragma once

#include <QString>

#include <cstdint>

namespace corvanta {

class FileNotFoundSeam {
public:
    static constexpr int32_t Retry = 0;
    static constexpr int32_t Replace = 1;
    static constexpr int32_t Ignore = 2; // also closing the window

    virtual ~FileNotFoundSeam() = default;
    // Shows the path and returns the choice; the window is hidden, not unloaded, afterwards.
    virtual int32_t ShowDialog(const QString &errFilePath) = 0;
    // The replacement chosen with Replace, as the open dialog returned it.
    virtual QString NewFilePath() const = 0;
    virtual void Unload() = 0;
};

} // namespace corvanta
