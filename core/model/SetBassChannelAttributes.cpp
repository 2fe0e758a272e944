// Percent to the layer's linear volume (0..1) and pan (-1..1): divided in double precision, then handed
// over as single precision, as the values always reached the audio library.
#include "model/SetBassChannelAttributes.h"

void SetBassChannelAttributes(aul_handle Handle, int32_t Freq, int32_t VolumePercent, int32_t PanPercent)
{
    if (Freq >= 0)
        aul_attr_set(Handle, AUL_ATTR_FREQ, static_cast<float>(Freq));
    if (VolumePercent >= 0)
        aul_attr_set(Handle, AUL_ATTR_VOL, static_cast<float>(VolumePercent / 100.0));
    if (PanPercent >= -100)
        aul_attr_set(Handle, AUL_ATTR_PAN, static_cast<float>(PanPercent / 100.0));
}
