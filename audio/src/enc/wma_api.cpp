// The WMA half of the encoder API (aul_wma_*): a table of open WMA encoders by handle. aul_wma_write
// is called from DSPs on the pulling thread: it holds the table's lock only for the look-up.
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "aul.h"
#include "common/error.h"
#include "enc/encoder_table.h"
#include "enc/wma_encoder.h"
#include "enc/wma_rate_table.h"
#include "graph/host_hooks.h"

namespace {

using WmaEncoderTable = aul::EncoderTable<std::shared_ptr<aul::WmaEncoder>>;

} // namespace

extern "C" {

AUL_API aul_enc aul_wma_open_file(uint32_t rate, uint32_t chans, uint32_t flags, uint32_t bitrate, const char *path) {
    try {
        int error = AUL_OK;
        std::unique_ptr<aul::WmaEncoder> encoder = aul::WmaEncoder::open(rate, chans, flags, bitrate, path, &error);
        if (!encoder) return aul::fail(error, aul_enc{0});
        const aul_enc handle = aul::newHandle();
        WmaEncoderTable::instance().add(handle, std::move(encoder));
        aul::setError(AUL_OK);
        return handle;
    } catch (const std::bad_alloc &) {
        return aul::fail(AUL_ERROR_MEM, aul_enc{0});
    } catch (const std::exception &) {
        return aul::fail(AUL_ERROR_UNKNOWN, aul_enc{0});
    }
}

AUL_API bool aul_wma_write(aul_enc enc, const void *pcm16, uint32_t length) {
    std::shared_ptr<aul::WmaEncoder> encoder = WmaEncoderTable::instance().find(enc);
    if (!encoder) return aul::fail(AUL_ERROR_HANDLE, false);
    try {
        if (!encoder->write(pcm16, length)) return aul::fail(AUL_ERROR_UNKNOWN, false);
    } catch (const std::exception &) {
        return aul::fail(AUL_ERROR_MEM, false);
    }
    aul::setError(AUL_OK);
    return true;
}

AUL_API bool aul_wma_close(aul_enc enc) {
    std::shared_ptr<aul::WmaEncoder> encoder;
    if (!WmaEncoderTable::instance().take(enc, &encoder)) return aul::fail(AUL_ERROR_HANDLE, false);
    // A write running on another thread finishes first (the encoder's own lock).
    if (!encoder->close()) return aul::fail(AUL_ERROR_UNKNOWN, false);
    aul::setError(AUL_OK);
    return true;
}

AUL_API const uint32_t *aul_wma_get_rates(uint32_t rate, uint32_t chans, uint32_t) {
    try {
        const uint32_t *rates = aul::WmaRateTable::rates(rate, chans);
        if (!rates) {
            return aul::fail(aul::WmaRateTable::available() ? AUL_ERROR_NOTAVAIL : AUL_ERROR_WMA,
                             static_cast<const uint32_t *>(nullptr));
        }
        aul::setError(AUL_OK);
        return rates;
    } catch (const std::exception &) {
        return aul::fail(AUL_ERROR_MEM, static_cast<const uint32_t *>(nullptr));
    }
}

} // extern "C"
