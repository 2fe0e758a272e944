// Two small lookups: the skin file an event type is drawn with, and the folder of effect presets.
#pragma once

#include <QString>

#include <cstdint>

// "waveEvent.xml" for event type 0 (the only type there is); any other type shows "Style not defined"
// and gives an empty text.
QString CONST_EvEd_EventsOBJ_StyleToUse(int32_t EventType);

// Kind 0: the presets folder's "fx" subfolder; kind 1: its "fxpacks" subfolder; else empty. The
// subfolder is found ignoring letter case ("Fx" is how the start-up creates it). Throws
// AppPathNotFound, after its message, when paths.cfg names no presets folder.
QString Constants_GetFXPresetsFolder(int32_t Kind);
