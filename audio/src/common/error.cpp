// Thread-local last error and the version query; both work before the layer is initialised.
#include "common/error.h"

#include "aul.h"

namespace aul {

namespace {
thread_local int t_lastError = AUL_OK;
}

void setError(int code) { t_lastError = code; }
int lastError() { return t_lastError; }

} // namespace aul

extern "C" {

AUL_API uint32_t aul_get_version(void) {
    // Compatibility level 2.4 in the high word, so callers that test for it stay literal.
    return (AUL_VERSION_LEVEL << 16) | 0x0001u;
}

AUL_API int aul_get_last_error(void) { return aul::lastError(); }

} // extern "C"
