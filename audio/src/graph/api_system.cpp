// C API: initialisation, output devices and configuration.
#include <cstring>

#include "aul.h"
#include "common/error.h"
#include "graph/audio_system.h"
#include "graph/portaudio_host.h"

using aul::AudioSystem;

extern "C" {

AUL_API bool aul_init(int device, uint32_t rate, uint32_t flags, void *) {
    return AudioSystem::instance().init(device, rate, flags);
}

AUL_API bool aul_free(void) { return AudioSystem::instance().shutdown(); }

// Zero is a valid answer, the silent device, so failure is -1 and callers have to compare against
// that.
AUL_API int aul_get_device(void) {
    AudioSystem &sys = AudioSystem::instance();
    if (!sys.initialised()) return aul::fail(AUL_ERROR_INIT, -1);
    aul::setError(AUL_OK);
    return sys.device();
}

AUL_API bool aul_get_output_info(aul_output_info *info) { return AudioSystem::instance().outputInfo(info); }

// Holding and stepping work only while the silent output is the open one; with a real device both
// fail with AUL_ERROR_NOTAVAIL.
AUL_API bool aul_output_hold(bool held) { return AudioSystem::instance().holdOutput(held); }

AUL_API bool aul_output_step(uint32_t frames) { return AudioSystem::instance().stepOutput(frames); }

AUL_API bool aul_set_config(uint32_t option, uint32_t value) { return AudioSystem::instance().setConfig(option, value); }

AUL_API uint32_t aul_get_config(uint32_t option) { return AudioSystem::instance().getConfig(option); }

// Answers before aul_init too: only the AUL_DEVICE_INIT flag depends on the system being
// initialised. Unlike aul_init, it rejects -1 instead of taking the default device.
AUL_API bool aul_get_output_device_info(int device, aul_device_info *info) {
    if (!info) return aul::fail(AUL_ERROR_ILLPARAM, false);
    AudioSystem &sys = AudioSystem::instance();
    const bool open = sys.initialised();
    // Handled ahead of the environment check below, so device 0 can be described even where
    // PortAudio is switched off.
    if (device == 0) {
        std::memset(info, 0, sizeof *info);
        std::strcpy(info->name, "No sound");
        std::strcpy(info->driver, "none");
        info->flags = AUL_DEVICE_ENABLED | (open && sys.device() == 0 ? AUL_DEVICE_INIT : 0u);
        aul::setError(AUL_OK);
        return true;
    }
    if (device < 0 || aul::PortAudioHost::disabledByEnvironment()) return aul::fail(AUL_ERROR_DEVICE, false);
    // Filled in a local, so a failed lookup leaves the caller's structure as it was.
    aul_device_info out{};
    if (!aul::PortAudioHost::instance().outputInfo(device, &out)) return aul::fail(AUL_ERROR_DEVICE, false);
    if (open && sys.device() == device) out.flags |= AUL_DEVICE_INIT;
    *info = out;
    aul::setError(AUL_OK);
    return true;
}

} // extern "C"
