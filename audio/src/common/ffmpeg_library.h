// FFmpeg is loaded the first time something of the layer calls it, not when the layer is: FFmpeg's
// libraries bring well over a hundred more shared objects, whose loading would otherwise be part of
// the start of every program using the layer (a WAV or FLAC file, read by libsndfile, never needs
// them). Every FFmpeg function the layer calls is defined in ffmpeg_library.cpp under its own name and
// forwards to the library's, so callers use FFmpeg's headers and names as usual.
#pragma once

namespace aul {

// Loads FFmpeg's libraries on first use; false when they cannot be loaded, after which every FFmpeg
// call of the layer fails the way FFmpeg reports a failure (null pointer, negative error, nothing).
bool ffmpegAvailable();

} // namespace aul
