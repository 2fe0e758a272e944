// Opening the audio output and the buffer rule. At most three initialisations are tried: the configured
// device, the default device (only when the configured one does not exist, as when a saved USB device
// is unplugged) and the same device at 44100 Hz without the latency flag.
#include "app/Module1.h"

#include "app/AppSeams.h"
#include "app/Settings.h"
#include "seams/UiSeams.h"
#include "util/UtilPaths.h"
#include "vb/Rounding.h"

#include <algorithm>

namespace {

constexpr uint32_t CompatibleVersion = 0x0204; // upper 16 bits of the layer's version

QString initErrorText(int errorCode, const char *then)
{
    return QStringLiteral("Can't initialize digital sound system (error code: %1)\r\n").arg(errorCode) + QLatin1String(then);
}

bool endProgram()
{
    corvanta::App().program().endProgram(1);
    return false;
}

} // namespace

bool Module1_InitBASS()
{
    using corvanta::AudioOutputSeam;
    using corvanta::MsgBox;
    using corvanta::MsgButtons;
    using corvanta::MsgIcon;
    AudioOutputSeam &audio = corvanta::App().audioOutput();

    Util_ChDirToAppPath();
    // Only the upper half is compared: 0x02040F00 shifted right by 16 gives 0x0204 and passes,
    // whatever the lower 16 bits hold.
    if ((audio.getVersion() >> 16) != CompatibleVersion) {
        MsgBox(QStringLiteral("An incorrect version of BASS.DLL was loaded"), MsgButtons::OkOnly, MsgIcon::Critical);
        return endProgram();
    }

    bool opened = audio.init(Global_OutputDevice, static_cast<uint32_t>(BassDevice_Freq), AudioOutputSeam::InitLatencyFlag);
    // The error code must be read before another call to the layer. When the default device (-1)
    // itself was asked for, repeating the same call would gain nothing, so control goes straight
    // to the 44100 Hz attempt.
    if (!opened && audio.lastError() == AudioOutputSeam::ErrorNoSuchDevice && Global_OutputDevice != -1) {
        Global_OutputDevice = -1;
        opened = audio.init(Global_OutputDevice, static_cast<uint32_t>(BassDevice_Freq), AudioOutputSeam::InitLatencyFlag);
    }
    // Reached after one or two failed attempts; if the configured device was missing, the last
    // attempt below also uses -1.
    if (!opened) {
        MsgBox(initErrorText(audio.lastError(), "The program will try now to initialize the audio using 16 bits at 44100 Hz"),
               MsgButtons::OkOnly, MsgIcon::Exclamation, QStringLiteral("Error"));
        BassDevice_Freq = 44100;
        if (!audio.init(Global_OutputDevice, 44100, 0)) {
            MsgBox(initErrorText(audio.lastError(), "The program will now exit"), MsgButtons::OkOnly, MsgIcon::Exclamation, QStringLiteral("Error"));
            return endProgram();
        }
    }

    // Replaces -1 with the device really opened, which Module1_SaveConfig later writes to the
    // settings.
    Global_OutputDevice = audio.getDevice();
    const corvanta::AudioOutputInfo info = audio.getInfo();
    // -1 means no length is configured, so the device's minimum is taken, capped to keep the
    // signed value from turning negative. This must precede Module1_ApplyBufferLength, which would
    // raise -1 to 6.
    if (BassBuffer_LengthMS == -1)
        BassBuffer_LengthMS = static_cast<int32_t>(std::min<uint32_t>(info.minBufferMs, 0x7fffffff));
    Module1_ApplyBufferLength();
    audio.setConfig(AudioOutputSeam::ConfigVolumeCurve, 0); // linear
    BassDevice_LatencyMS = static_cast<int32_t>(std::min<uint32_t>(info.latencyMs, 0x7fffffff));
    return true;
}

void Module1_ApplyBufferLength()
{
    using corvanta::AudioOutputSeam;
    AudioOutputSeam &audio = corvanta::App().audioOutput();
    // The raised value goes back into the setting itself, so it is also what gets saved.
    if (BassBuffer_LengthMS < 6)
        BassBuffer_LengthMS = 6;
    audio.setConfig(AudioOutputSeam::ConfigBufferMs, static_cast<uint32_t>(BassBuffer_LengthMS));
    // A 25 ms buffer gives 12.5, rounded to 12; 27 ms gives 13.5, rounded to 14. At 6 ms the half
    // is 3, so the lower limit of 5 applies, still shorter than the buffer.
    const double halfMs = vb::RoundHalfEven(BassBuffer_LengthMS / 2.0);
    audio.setConfig(AudioOutputSeam::ConfigUpdatePeriodMs, static_cast<uint32_t>(std::max(halfMs, 5.0)));
}
