// Computes a file's overview by decoding it whole through the audio layer: a decoding stream (the
// second decoder when the first refuses the file), pulled in chunks of 100,000 frames of 16-bit samples
// into one reused buffer. Stereo frames are averaged; files of other channel counts are refused.
// UI thread (the progress callback may process window messages).
#pragma once

#include "wave/WaveOverview.h"

#include <QString>

#include <functional>
#include <memory>

struct WaveDecodeResult {
    // A decoding stream was opened (the caller then owes the end of its progress display).
    bool openedStream = false;
    // Null when the file did not open, had 3 or more channels or gave fewer than 4 closed blocks.
    std::shared_ptr<const WaveOverview> overview;
};

// `progress` is called before each chunk with the share of the decoded length done so far (0 first),
// and with 1.0 after the last chunk.
WaveDecodeResult DecodeWaveOverview(const QString &absolutePath, const std::function<void(double)> &progress);
