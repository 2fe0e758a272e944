// Thread-local last error of the audio layer: every public call sets it, success included.
#pragma once

namespace aul {

void setError(int code);
int lastError();

// Sets the error and returns the given failure value, for one-line error exits.
template <typename T>
T fail(int code, T result) {
    setError(code);
    return result;
}

} // namespace aul
