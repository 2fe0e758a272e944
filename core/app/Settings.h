// The program's settings: program-wide values read from config.xml at start, changed by the setup
// window, the Playback menu and the opening of the audio output, and written back at the end. UI
// thread only. Each starts at its default (the value a missing key gives).
#pragma once

#include <cstdint>

struct WaveEncodingFormat {
    int32_t freq = 44100;   // Hz
    int32_t nChannels = 2;
};

struct WmaEncodingFormat {
    int32_t freq = 44100;     // Hz
    int32_t nChannels = 2;
    int32_t bitrate = 128000; // bit/s
};

// Rate of every mixer stream and of the output. Forced to 44100 whatever config.xml holds.
extern int32_t BassDevice_Freq;
// Capture rate of recordings, forced to 44100 likewise.
extern int32_t BassRecDevice_Freq;
// Playback buffer; -1 asks for the audio layer's minimum at start. At least 6 once the output is open.
extern int32_t BassBuffer_LengthMS;
extern bool Global_FirstRun;
extern int32_t Global_InputDevice;
// -1 the system default; after the start, the device actually opened.
extern int32_t Global_OutputDevice;
extern bool Global_Rec_RecordAsMono;
// Read and written back; nothing else uses it.
extern WaveEncodingFormat EncWaveFormat;
extern WmaEncodingFormat EncWMAFormat;

// Output latency the audio layer reported when the output opened; a take's placement adds it. Not
// saved.
extern int32_t BassDevice_LatencyMS;

namespace corvanta {
// Every setting back to its default (tests).
void resetSettings();
} // namespace corvanta
