// What core needs of the music and the voice channel strip: their per-project set-up.
#pragma once

namespace corvanta {

class ChannelStripSeam {
public:
    virtual ~ChannelStripSeam() = default;
    // Takes a new ClassID, shows no channel, registers one subscriber at priority 10 on the current
    // project's bus, hides the channel buttons and zeroes the meter.
    virtual void Initialize_Class() = 0;
};

} // namespace corvanta
