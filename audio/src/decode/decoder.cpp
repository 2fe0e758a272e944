// openDecoder: libsndfile for the formats it reads exactly, FFmpeg for the rest.
#include "decode/decoder.h"

#include "aul.h"
#include "decode/ffmpeg_decoder.h"
#include "decode/regular_file.h"
#include "decode/sndfile_decoder.h"

#include <fcntl.h>
#include <unistd.h>

namespace aul {

std::unique_ptr<Decoder> openDecoder(const char *path, bool prescan, DecoderBackend backend, int *error) {
    int ignored = AUL_OK;
    if (!error) error = &ignored;
    const int fd = openRegularFile(path, error);
    if (fd < 0) return nullptr;
    if (backend == DecoderBackend::Any) {
        // libsndfile gets a duplicate: it owns and closes that one whatever happens, FFmpeg keeps ours.
        // FFmpeg reads with pread, so the file offset the two descriptors share does not matter.
        const int sndfileFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (sndfileFd >= 0) {
            if (auto decoder = SndfileDecoder::open(sndfileFd, prescan)) {
                ::close(fd);
                *error = AUL_OK;
                return decoder;
            }
        }
    }
    auto decoder = FfmpegDecoder::open(fd, path, prescan, error);
    if (decoder) *error = AUL_OK;
    return decoder;
}

} // namespace aul
