// PortAudio initialisation and output enumeration; see portaudio_host.h.
#include "graph/portaudio_host.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace aul {

namespace {

// Discards ALSA's error messages, which the library's default handler prints to stderr.
void silentAlsaHandler(const char *, int, const char *, int, const char *, ...) {}

void copyText(char *field, size_t size, const char *text) {
    std::string s = text ? text : "";
    // One byte is kept for the terminator, so size must be at least 1. With size 5 and the bytes
    // 61 62 63 C3 A9, n starts at 4, where A9 is a continuation byte, and drops to 3: the text
    // becomes "abc".
    size_t n = std::min(s.size(), size - 1);
    // Never cut a UTF-8 sequence in two.
    while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, s.data(), n);
    field[n] = '\0';
}

} // namespace

PortAudioHost &PortAudioHost::instance() {
    static PortAudioHost host;
    return host;
}

bool PortAudioHost::disabledByEnvironment() {
    const char *value = std::getenv("AUL_OUTPUT");
    return value && std::strcmp(value, "none") == 0;
}

bool PortAudioHost::ensure() {
    std::lock_guard lk(mutex_);
    if (!tried_) {
        // Set before the attempt, so a failed initialisation is remembered too and later calls
        // return the same result without probing again.
        tried_ = true;
        snd_lib_error_set_handler(&silentAlsaHandler);
        // PortAudio probes every host API once, here; the JACK client library reports a missing server
        // on stderr with no way to turn it off short of its own headers. Point stderr elsewhere for
        // the probe only.
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when both descriptors were obtained; without the saved copy there would
        // be no way to put stderr back.
        if (saved >= 0 && devNull >= 0) ::dup2(devNull, STDERR_FILENO);
        ok_ = Pa_Initialize() == paNoError;
        if (saved >= 0 && devNull >= 0) ::dup2(saved, STDERR_FILENO);
        if (devNull >= 0) ::close(devNull);
        if (saved >= 0) ::close(saved);
    }
    return ok_;
}

// Turns a number counted from 1 over the devices that have output channels into PortAudio's index
// over all devices. With output channels 0, 2, 0, 6, number 2 gives index 3. Returns -1 for a
// number out of range or when PortAudio did not start.
int PortAudioHost::paIndex(int number) {
    if (number < 1 || !ensure()) return -1;
    int seen = 0;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo *info = Pa_GetDeviceInfo(i);
        if (!info || info->maxOutputChannels < 1) continue;
        if (++seen == number) return i;
    }
    return -1;
}

// Uses the same test as paIndex(), so the valid numbers run from 1 to this count.
int PortAudioHost::outputCount() {
    if (!ensure()) return 0;
    int seen = 0;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo *info = Pa_GetDeviceInfo(i);
        if (info && info->maxOutputChannels > 0) ++seen;
    }
    return seen;
}

// The inverse of paIndex(): counts output devices up to and including the default one. 0 means
// there is none, which cannot clash with a real number.
int PortAudioHost::defaultNumber() {
    if (!ensure()) return 0;
    const PaDeviceIndex def = Pa_GetDefaultOutputDevice();
    if (def == paNoDevice) return 0;
    int seen = 0;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo *info = Pa_GetDeviceInfo(i);
        if (!info || info->maxOutputChannels < 1) continue;
        ++seen;
        if (i == def) return seen;
    }
    return 0;
}

bool PortAudioHost::outputInfo(int number, aul_device_info *info) {
    const int index = paIndex(number);
    if (index < 0) return false;
    const PaDeviceInfo *d = Pa_GetDeviceInfo(index);
    // Either lookup may yield null; the matching text field is then left empty and the call still
    // succeeds.
    const PaHostApiInfo *api = d ? Pa_GetHostApiInfo(d->hostApi) : nullptr;
    copyText(info->name, sizeof info->name, d ? d->name : "");
    copyText(info->driver, sizeof info->driver, api ? api->name : "");
    info->flags = AUL_DEVICE_ENABLED;
    if (index == Pa_GetDefaultOutputDevice()) info->flags |= AUL_DEVICE_DEFAULT;
    return true;
}

} // namespace aul
