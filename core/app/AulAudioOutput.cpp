// Forwarding to libaul. The layer needs no owner window: it has no per-window audio focus to follow.
#include "app/AulAudioOutput.h"

#include "aul.h"

namespace corvanta {

uint32_t AulAudioOutput::getVersion()
{
    return aul_get_version();
}

bool AulAudioOutput::init(int device, uint32_t rateHz, uint32_t flags)
{
    return aul_init(device, rateHz, flags, nullptr);
}

int AulAudioOutput::lastError()
{
    return aul_get_last_error();
}

int AulAudioOutput::getDevice()
{
    return aul_get_device();
}

AudioOutputInfo AulAudioOutput::getInfo()
{
    aul_output_info info{};
    if (!aul_get_output_info(&info))
        return {};
    return AudioOutputInfo{info.min_buffer_ms, info.latency_ms};
}

bool AulAudioOutput::setConfig(uint32_t option, uint32_t value)
{
    return aul_set_config(option, value);
}

void AulAudioOutput::free()
{
    aul_free();
}

} // namespace corvanta
