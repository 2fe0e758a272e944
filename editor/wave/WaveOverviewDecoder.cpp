// Decoding a file into its overview.
#include "wave/WaveOverviewDecoder.h"

#include "wave/WaveBlockBuilder.h"

#include "aul.h"
#include "util/PortPaths.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// Decodes an audio file from start to end and returns its overview. DecodeWaveOverview opens a
// DecodingStream, which frees the handle on every return path, then pulls chunks of samples, folds
// each frame to one mono value and hands it to a WaveBlockBuilder. When the data ends it takes the
// builder's levels and wraps them in a shared WaveOverview, provided enough blocks were closed.
constexpr uint32_t kChunkFrames = 100000;
// At least 4 closed blocks make an overview.
constexpr int32_t kMinLastBlock = 3;

class DecodingStream {
public:
    explicit DecodingStream(const QByteArray &path)
    {
        // The length only feeds the progress display, so the stream is opened without the prescan,
        // which would decode a compressed file a second time just to count its frames.
        handle_ = aul_stream_open_file(path.constData(), AUL_STREAM_DECODE);
        if (!handle_)
            handle_ = aul_stream_open_file_alt(path.constData(), AUL_STREAM_DECODE);
    }
    ~DecodingStream()
    {
        if (handle_)
            aul_stream_free(handle_);
    }
    // A copy would free the same handle a second time.
    DecodingStream(const DecodingStream &) = delete;
    DecodingStream &operator=(const DecodingStream &) = delete;
    aul_handle handle() const { return handle_; }

private:
    aul_handle handle_ = 0;
};

} // namespace

WaveDecodeResult DecodeWaveOverview(const QString &absolutePath, const std::function<void(double)> &progress)
{
    WaveDecodeResult result;
    const QString osPath = corvanta::toOsPath(absolutePath);
    if (osPath.isEmpty())
        return result;
    DecodingStream stream(QFile::encodeName(osPath));
    if (!stream.handle())
        return result;
    // Set before the channel check, so a refused three-channel file still reports an opened
    // stream, with a null overview.
    result.openedStream = true;

    aul_channel_info info{};
    if (!aul_channel_get_info(stream.handle(), &info) || (info.chans != 1 && info.chans != 2))
        return result;
    const uint64_t length = aul_channel_get_length(stream.handle(), AUL_POS_BYTE);
    // An unknown length becomes 0, and progress then stays at 0.0 until the final 1.0.
    const double lengthBytes = length == UINT64_MAX ? 0.0 : static_cast<double>(length);

    const bool stereo = info.chans == 2;
    WaveBlockBuilder builder(info.rate);
    std::vector<int16_t> buffer(static_cast<size_t>(info.chans) * kChunkFrames + 1);
    const uint32_t chunkBytes = info.chans * kChunkFrames * static_cast<uint32_t>(sizeof(int16_t));
    double bytesDone = 0;
    for (;;) {
        const uint32_t got = aul_channel_get_data(stream.handle(), buffer.data(), chunkBytes);
        if (got == 0 || got == 0xFFFFFFFFu)
            break;
        // Called before this chunk is counted, so the first share is 0; the cap holds when more
        // bytes arrive than the stated length.
        if (progress)
            progress(lengthBytes > 0 ? std::min(bytesDone / lengthBytes, 1.0) : 0.0);
        bytesDone += got;
        const size_t samples = got / sizeof(int16_t);
        const int16_t *s = buffer.data();
        if (stereo) {
            // The sum is formed in 32 bits and cannot overflow; -3 and 0 give -1. A lone last
            // sample is dropped.
            for (size_t i = 0; i + 1 < samples; i += 2)
                builder.addFrame((static_cast<int32_t>(s[i]) + s[i + 1]) / 2);
        } else {
            for (size_t i = 0; i < samples; ++i)
                builder.addFrame(s[i]);
        }
    }
    if (progress)
        progress(1.0);

    std::vector<uint8_t> levels = builder.TakeLevels();
    // 100 closed blocks give a last index of 99 and a length of 990 ms.
    const int32_t uBound = static_cast<int32_t>(levels.size() / 2) - 1;
    if (uBound < kMinLastBlock)
        return result;
    result.overview = std::make_shared<const WaveOverview>(absolutePath, WaveBlockBuilder::BlockMs,
                                                           uBound * WaveBlockBuilder::BlockMs, std::move(levels));
    return result;
}
