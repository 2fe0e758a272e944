// rec.cpp — reads the capture's buffered data, or silence once the capture is gone.
#include "rec.h"

#include <cstring>

#include "FaultGuard.h"
#include "Seams.h"

namespace tambrel {

uint32_t rec_StreamCallback(aul_handle, void *buffer, uint32_t lengthBytes, void *user) {
    return guarded("rec_StreamCallback", [&]() -> uint32_t {
        const auto recording = static_cast<aul_handle>(reinterpret_cast<uintptr_t>(user));
        const uint32_t read = Seams::audio().channelGetData(recording, buffer, lengthBytes);
        if (read != 0xFFFFFFFFu)
            return read;
        std::memset(buffer, 0, lengthBytes);
        return lengthBytes;
    });
}

} // namespace tambrel
