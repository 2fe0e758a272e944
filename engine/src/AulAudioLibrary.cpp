// AulAudioLibrary.cpp — one line per call: the engine's audio needs map one to one onto libaul.
#include "AulAudioLibrary.h"

namespace tambrel {

// Carries the audio calls the engine makes through AudioLibrary to the matching libaul functions.
// No state is kept here, and arguments and results pass through unchanged, so handles, flags and
// failure values keep the meaning libaul gives them. Nothing is checked or retried, which leaves a
// failed call for the caller to notice. Engine::GetDLLVersion depends on this too, since it
// compares the upper 16 bits of the version number.
uint32_t AulAudioLibrary::getVersion() { return aul_get_version(); }
int AulAudioLibrary::lastError() { return aul_get_last_error(); }
aul_handle AulAudioLibrary::streamOpenFile(const char *path, uint32_t flags) { return aul_stream_open_file(path, flags); }
aul_handle AulAudioLibrary::streamOpenFileAlt(const char *path, uint32_t flags) {
    return aul_stream_open_file_alt(path, flags);
}
bool AulAudioLibrary::streamFree(aul_handle h) { return aul_stream_free(h); }
bool AulAudioLibrary::channelGetInfo(aul_handle h, aul_channel_info *info) { return aul_channel_get_info(h, info); }
uint64_t AulAudioLibrary::channelSecondsToBytes(aul_handle h, double seconds) {
    return aul_channel_seconds_to_bytes(h, seconds);
}
bool AulAudioLibrary::channelSetPosition(aul_handle h, uint64_t pos, uint32_t mode) {
    return aul_channel_set_position(h, pos, mode);
}
uint32_t AulAudioLibrary::channelGetData(aul_handle h, void *buffer, uint32_t lengthBytes) {
    return aul_channel_get_data(h, buffer, lengthBytes);
}
bool AulAudioLibrary::channelPlay(aul_handle h, bool restart) { return aul_channel_play(h, restart); }
// The user value is handed on unread. It need not be an address: for the gain callback it is the
// factor x 10000, so 0.5 travels as 5000.
aul_fxh AulAudioLibrary::dspSet(aul_handle h, aul_dsp_proc proc, void *user, int priority) {
    return aul_dsp_set(h, proc, user, priority);
}
bool AulAudioLibrary::mixerAdd(aul_handle mixer, aul_handle source, uint32_t flags) {
    return aul_mixer_add(mixer, source, flags);
}
bool AulAudioLibrary::mixerAddEx(aul_handle mixer, aul_handle source, uint32_t flags, uint64_t start, uint64_t length) {
    return aul_mixer_add_ex(mixer, source, flags, start, length);
}
bool AulAudioLibrary::mixerGetClock(aul_handle mixer, aul_mixer_clock *clock) { return aul_mixer_get_clock(mixer, clock); }
bool AulAudioLibrary::attrSet(aul_handle h, uint32_t attr, float value) { return aul_attr_set(h, attr, value); }
bool AulAudioLibrary::attrSlide(aul_handle h, uint32_t attr, float target, uint32_t ms) {
    return aul_attr_slide(h, attr, target, ms);
}
bool AulAudioLibrary::attrIsSliding(aul_handle h, uint32_t attr) { return aul_attr_is_sliding(h, attr); }
// The length counts bytes, not samples or frames: 100 stereo frames of 16-bit samples are 400.
bool AulAudioLibrary::wmaWrite(aul_enc enc, const void *pcm16, uint32_t lengthBytes) {
    return aul_wma_write(enc, pcm16, lengthBytes);
}

} // namespace tambrel
