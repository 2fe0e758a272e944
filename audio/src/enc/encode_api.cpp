// The WAV half of the encoder API (aul_encode_*). The graph owns the attachment of an encoder to its
// channel and finishes it when the channel is freed; this table only maps encoder handles to
// encoders, weakly, so an encoder finished by the graph is gone here too.
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "aul.h"
#include "common/error.h"
#include "enc/encoder_table.h"
#include "enc/wav_encoder.h"
#include "graph/host_hooks.h"

namespace {

using WavEncoderTable = aul::EncoderTable<std::weak_ptr<aul::WavEncoder>>;

} // namespace

extern "C" {

AUL_API aul_enc aul_encode_wav_start(aul_handle channel, const aul_wave_format *fmt, uint32_t flags, const char *path) {
    try {
        uint32_t rate = 0, chans = 0;
        if (!aul::channelFormat(channel, &rate, &chans)) return aul::fail(AUL_ERROR_HANDLE, aul_enc{0});
        if (!fmt) return aul::fail(AUL_ERROR_ILLPARAM, aul_enc{0});
        int error = AUL_OK;
        std::shared_ptr<aul::WavEncoder> encoder = aul::WavEncoder::create(*fmt, flags, path, rate, chans, &error);
        if (!encoder) return aul::fail(error, aul_enc{0});
        const aul_enc handle = aul::newHandle();
        if (!aul::attachSink(channel, handle, encoder)) {
            // The channel went away meanwhile: leave no empty file behind.
            const int attachError = aul_get_last_error();
            encoder->finish();
            std::remove(path);
            return aul::fail(attachError, aul_enc{0});
        }
        WavEncoderTable::instance().add(handle, encoder);
        aul::setError(AUL_OK);
        return handle;
    } catch (const std::bad_alloc &) {
        return aul::fail(AUL_ERROR_MEM, aul_enc{0});
    } catch (const std::exception &) {
        return aul::fail(AUL_ERROR_UNKNOWN, aul_enc{0});
    }
}

AUL_API bool aul_encode_set_paused(aul_enc enc, bool paused) {
    std::shared_ptr<aul::WavEncoder> encoder = WavEncoderTable::instance().find(enc);
    if (!encoder) return aul::fail(AUL_ERROR_HANDLE, false);
    encoder->setPaused(paused);
    aul::setError(AUL_OK);
    return true;
}

AUL_API bool aul_encode_get_state(aul_enc enc, bool *write_failed, uint64_t *lost_frames) {
    std::shared_ptr<aul::WavEncoder> encoder = WavEncoderTable::instance().find(enc);
    if (!encoder) return aul::fail(AUL_ERROR_HANDLE, false);
    if (write_failed) *write_failed = encoder->writeFailed();
    if (lost_frames) *lost_frames = encoder->lostFrames();
    aul::setError(AUL_OK);
    return true;
}

AUL_API bool aul_encode_stop(aul_enc enc) {
    std::weak_ptr<aul::WavEncoder> weak;
    if (!WavEncoderTable::instance().take(enc, &weak)) return aul::fail(AUL_ERROR_HANDLE, false);
    // Held across the detach: the graph drops its reference as soon as it has finished the encoder.
    std::shared_ptr<aul::WavEncoder> encoder = weak.lock();
    // Freeing its channel already finished it; the file is complete, but this stop found nothing to do.
    if (!encoder) return aul::fail(AUL_ERROR_HANDLE, false);
    // Waits for a block in progress, then finishes the file (unless freeing the channel just did).
    aul::detachSink(enc);
    encoder->finish();
    if (!encoder->complete()) return aul::fail(AUL_ERROR_CREATE, false);
    aul::setError(AUL_OK);
    return true;
}

} // extern "C"
