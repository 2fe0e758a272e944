// MonotonicPlayerClock.h — the shipped engine's clock: a millisecond tick count of the monotonic clock,
// kept on 32 bits like the Windows tick count the player's arithmetic was written for.
#pragma once

#include "tambrel/EngineSeams.h"

namespace tambrel {

class MonotonicPlayerClock final : public PlayerClock {
public:
    uint32_t tickCountMs() override;
    uint32_t tickCountMsFine(double &fraction) override;
    void waitBetweenPasses(uint32_t ms) override;
    void sleepMs(uint32_t ms) override;
};

} // namespace tambrel
