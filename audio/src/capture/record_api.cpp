// The recording half of the C API (aul_record_*). Captures are handed to the graph as recording
// channels; everything else is the device table's.
#include <exception>
#include <new>

#include "aul.h"
#include "capture/capture_devices.h"
#include "capture/capture_stream.h"
#include "common/error.h"
#include "graph/host_hooks.h"

using aul::CaptureDevices;

namespace {

// Sets the last error from an explicit result: AUL_OK on success.
template <typename T>
T finish(bool ok, int error, T result) {
    aul::setError(ok ? AUL_OK : error);
    return result;
}

} // namespace

extern "C" {

AUL_API bool aul_record_init(int device) {
    int error = AUL_OK;
    const bool ok = CaptureDevices::instance().init(device, &error);
    return finish(ok, error, ok);
}

AUL_API bool aul_record_set_device(int device) {
    int error = AUL_OK;
    const bool ok = CaptureDevices::instance().setDevice(device, &error);
    return finish(ok, error, ok);
}

AUL_API int aul_record_get_device(void) {
    int error = AUL_OK;
    const int device = CaptureDevices::instance().device(&error);
    return finish(device >= 0, error, device);
}

AUL_API bool aul_record_free(void) {
    int error = AUL_OK;
    const bool ok = CaptureDevices::instance().free(&error);
    return finish(ok, error, ok);
}

AUL_API bool aul_record_get_device_info(int device, aul_device_info *info) {
    int error = AUL_OK;
    const bool ok = CaptureDevices::instance().deviceInfo(device, info, &error);
    return finish(ok, error, ok);
}

AUL_API aul_handle aul_record_start(uint32_t rate, uint32_t chans, uint32_t flags) {
    try {
        int error = AUL_OK;
        std::shared_ptr<aul::CaptureSource> capture = CaptureDevices::instance().start(rate, chans, flags, &error);
        if (!capture) return aul::fail(error, aul_handle{0});
        aul::setError(AUL_OK);
        const aul_handle handle = aul::registerRecording(std::make_unique<aul::CaptureStream>(capture));
        // On failure the graph has set the error and dropped the stream, which stopped the capture.
        return handle;
    } catch (const std::bad_alloc &) {
        return aul::fail(AUL_ERROR_MEM, aul_handle{0});
    } catch (const std::exception &) {
        return aul::fail(AUL_ERROR_UNKNOWN, aul_handle{0});
    }
}

AUL_API uint32_t aul_record_get_input(int input, float *volume) {
    int error = AUL_OK;
    const uint32_t result = CaptureDevices::instance().input(input, volume, &error);
    return finish(result != 0xFFFFFFFFu, error, result);
}

AUL_API bool aul_record_set_input(int input, uint32_t flags, float volume) {
    int error = AUL_OK;
    const bool ok = CaptureDevices::instance().setInput(input, flags, volume, &error);
    return finish(ok, error, ok);
}

} // extern "C"
