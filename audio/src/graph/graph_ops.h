// Operations on the graph shared by the C API files: handle lookup with the layer's error rules,
// publishing a new channel, and freeing (which touches mixers, the playing list, chains and sinks).
#pragma once

#include <memory>

#include "aul.h"

namespace aul {

class Channel;

// False with AUL_ERROR_INIT when the layer is not initialised.
bool requireInit();

// The live channel for `handle`, or null with the last error set: AUL_ERROR_HANDLE, or AUL_ERROR_INIT
// when the layer is not initialised (recordings exist without init and are still found).
std::shared_ptr<Channel> lookupChannel(aul_handle handle);

// Makes a new channel visible: playing channels get their playback buffer and join the playing list.
// Returns its handle, or 0 with the last error set.
aul_handle publishChannel(std::shared_ptr<Channel> channel);

// A file stream reads ahead while a mixer or the device consumes it; other kinds are left alone.
void startReadAhead(const std::shared_ptr<Channel> &channel);
void stopReadAhead(Channel &channel);

// Frees a channel: out of its mixer, its own sources detached, off the playing list, chain dropped,
// sinks finished, capture stopped. Waits for a block in progress; no callback of it runs afterwards.
bool freeChannel(aul_handle handle);
void freeAllChannels();

} // namespace aul
