// Decodes one file to nowhere through the audio layer's public API only, the way a program using the
// layer does it: initialise on the "no sound" output, open the file as a decoding stream, pull every
// sample with aul_channel_get_data and drop it. A whole process of ours to time against another whole
// process decoding the same file (decode_process_bench runs it beside the ffmpeg tool).
//
// Usage: bench_decode_to_null [-q] [-b bytes] file
//   -q        print nothing on success (the timed runs); otherwise the frame count, rate and channels
//   -b bytes  size of one pull (default 65536)
// Exit status 0 once the stream ended cleanly, 1 on bad arguments or a file that does not open, 2 on a
// pull that failed before the end.
#include "aul.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv) {
    bool quiet = false;
    uint32_t pullBytes = 65536;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-q") == 0) {
            quiet = true;
        } else if (std::strcmp(argv[i], "-b") == 0 && i + 1 < argc) {
            const long v = std::strtol(argv[++i], nullptr, 10);
            if (v < 64 || v > (1 << 24)) {
                std::fprintf(stderr, "pull size must be 64..16777216 bytes\n");
                return 1;
            }
            pullBytes = static_cast<uint32_t>(v);
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            std::fprintf(stderr, "usage: %s [-q] [-b bytes] file\n", argv[0]);
            return 1;
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: %s [-q] [-b bytes] file\n", argv[0]);
        return 1;
    }
    // Device 0: "no sound". Nothing is played, and no sound system is asked about its devices.
    if (!aul_init(0, 44100, 0, nullptr)) {
        std::fprintf(stderr, "init failed (error %d)\n", aul_get_last_error());
        return 1;
    }
    const aul_handle stream = aul_stream_open_file(path, AUL_STREAM_DECODE);
    if (!stream) {
        std::fprintf(stderr, "%s: cannot open (error %d)\n", path, aul_get_last_error());
        aul_free();
        return 1;
    }
    aul_channel_info info{};
    aul_channel_get_info(stream, &info);
    std::vector<char> buffer(pullBytes);
    uint64_t bytes = 0;
    int status = 0;
    int emptyPulls = 0;
    for (;;) {
        const uint32_t got = aul_channel_get_data(stream, buffer.data(), pullBytes);
        if (got == 0xFFFFFFFFu) {
            if (aul_get_last_error() != AUL_ERROR_ENDED) {
                std::fprintf(stderr, "%s: pull failed (error %d)\n", path, aul_get_last_error());
                status = 2;
            }
            break;
        }
        if (got == 0 && ++emptyPulls > 1000) {
            std::fprintf(stderr, "%s: the stream gives nothing and does not end\n", path);
            status = 2;
            break;
        }
        bytes += got;
    }
    aul_free();
    if (!quiet && status == 0 && info.chans > 0)
        std::printf("%llu frames, %u Hz, %u channels\n", static_cast<unsigned long long>(bytes / (2 * info.chans)),
                    info.rate, info.chans);
    return status;
}
