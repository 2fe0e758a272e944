// Opening audio files through the audio layer, with its second decoder as fallback (the Windows program
// fell back to its WMA decoder), and measuring a file's length.
#pragma once

#include <QString>

#include <cstdint>

#include "aul.h"

// A stream of the file with the caller's flags (0 for a stream that plays by itself, 0x220000 =
// decode + prescan for one that is only pulled); 0 when neither decoder opens it.
aul_handle Util_OpenAudioStream(const QString &filePath, uint32_t flags);

// The file's length in ms, rounded half to even; -1 when it cannot be opened or measured.
int32_t Util_GetAudioFileLengthMS(const QString &filePath);
