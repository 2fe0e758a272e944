// WMA bit rate lists, probed once per format and kept.
#include "enc/wma_rate_table.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace aul {

namespace {

// Finds out which bit rates a format can be encoded at by opening the encoder with each candidate
// and keeping those it accepts. rates() does this on the first request for a format and caches the
// list; offers() walks that list up to its closing zero. Probing keeps the order of these tables,
// so they must stay sorted from high to low.
constexpr uint32_t kStereoFull[] = {320000, 256000, 192000, 160000, 128000, 96000, 80000, 64000, 48000, 40000, 32000};
constexpr uint32_t kMonoFull[] = {128000, 96000, 80000, 64000, 48000, 40000, 32000};
// Below 44100 Hz; wmav2 refuses anything under 24000 bits/s.
constexpr uint32_t kLowRate[] = {64000, 48000, 40000, 32000, 24000};

bool encoderOpens(const AVCodec *codec, uint32_t rate, uint32_t chans, uint32_t bitrate) {
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    if (!ctx) return false;
    ctx->sample_rate = static_cast<int>(rate);
    av_channel_layout_default(&ctx->ch_layout, static_cast<int>(chans));
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    ctx->bit_rate = bitrate;
    const bool ok = avcodec_open2(ctx, codec, nullptr) == 0;
    avcodec_free_context(&ctx);
    return ok;
}

} // namespace

bool WmaRateTable::available() {
    static const bool found = avcodec_find_encoder(AV_CODEC_ID_WMAV2) != nullptr &&
                              av_guess_format("asf", nullptr, nullptr) != nullptr;
    return found;
}

const uint32_t *WmaRateTable::rates(uint32_t rate, uint32_t chans) {
    // Turning bad formats away here keeps them out of the cache, and available() guarantees that
    // the codec looked up below is not null.
    if (rate == 0 || rate > 48000 || chans < 1 || chans > 2 || !available()) return nullptr;

    static std::mutex mutex;
    // Node-based: a list once made never moves, so the pointers handed out stay valid.
    static std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> lists;
    // Held while probing too, so two threads asking for the same new format do not both open the
    // encoder.
    std::lock_guard lock(mutex);
    auto it = lists.find({rate, chans});
    if (it == lists.end()) {
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
        std::vector<uint32_t> list;
        auto probe = [&](const auto &candidates) {
            for (uint32_t bitrate : candidates)
                if (encoderOpens(codec, rate, chans, bitrate)) list.push_back(bitrate);
        };
        if (rate < 44100) probe(kLowRate);
        else if (chans == 2) probe(kStereoFull);
        else probe(kMonoFull);
        // The terminator is always there, so a format without any rate has a list of size 1. It is
        // cached like the others and not probed again.
        list.push_back(0);
        it = lists.emplace(std::make_pair(rate, chans), std::move(list)).first;
    }
    return it->second.size() > 1 ? it->second.data() : nullptr;
}

bool WmaRateTable::offers(uint32_t rate, uint32_t chans, uint32_t bitrate) {
    const uint32_t *list = rates(rate, chans);
    // The walk ends at the zero before comparing it, so a bitrate of 0 is never offered.
    for (; list && *list; ++list)
        if (*list == bitrate) return true;
    return false;
}

} // namespace aul
