// File streams of the audio layer. Kept in its own file: only code that really opens audio pulls the
// audio layer's decoders into a program.
#include "util/UtilAudio.h"

#include "util/PortPaths.h"
#include "vb/Rounding.h"

#include <cmath>

aul_handle Util_OpenAudioStream(const QString &filePath, uint32_t flags)
{
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return 0;
    // The layer takes UTF-8 paths; the Windows program's wide-character flag has no meaning here.
    const QByteArray path = os.toUtf8();
    aul_handle stream = aul_stream_open_file(path.constData(), flags);
    if (stream == 0)
        stream = aul_stream_open_file_alt(path.constData(), flags);
    return stream;
}

int32_t Util_GetAudioFileLengthMS(const QString &filePath)
{
    const aul_handle stream = Util_OpenAudioStream(filePath, AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
    if (stream == 0)
        return -1;
    int32_t lengthMs = -1;
    const uint64_t bytes = aul_channel_get_length(stream, AUL_POS_BYTE);
    if (bytes != UINT64_MAX) {
        const double seconds = aul_channel_bytes_to_seconds(stream, bytes);
        if (std::isfinite(seconds) && seconds >= 0)
            lengthMs = vb::CLng(seconds * 1000).value_or(-1);
    }
    aul_stream_free(stream);
    return lengthMs;
}
