// Storage of the program-wide settings.
#include "app/Settings.h"

// Defines the settings globals with their start values; resetSettings assigns the same values
// again, so a default changed here must be changed there too.
int32_t BassDevice_Freq = 44100;
int32_t BassRecDevice_Freq = 44100;
int32_t BassBuffer_LengthMS = -1;
bool Global_FirstRun = true;
int32_t Global_InputDevice = 0;
int32_t Global_OutputDevice = -1;
bool Global_Rec_RecordAsMono = false;
WaveEncodingFormat EncWaveFormat;
WmaEncodingFormat EncWMAFormat;
int32_t BassDevice_LatencyMS = 0;

namespace corvanta {

void resetSettings()
{
    BassDevice_Freq = 44100;
    BassRecDevice_Freq = 44100;
    BassBuffer_LengthMS = -1;
    Global_FirstRun = true;
    Global_InputDevice = 0;
    Global_OutputDevice = -1;
    Global_Rec_RecordAsMono = false;
    // A fresh object takes the header's member initialisers, so the format defaults are written
    // only there.
    EncWaveFormat = WaveEncodingFormat{};
    EncWMAFormat = WmaEncodingFormat{};
    BassDevice_LatencyMS = 0;
}

} // namespace corvanta
