// EngineSession.h — what initdata sets up and freedata takes down: the lock, the two lists and the
// player. One object per set-up, so that a player thread which fails to end in time can be left with
// the state it still reads while a later initdata starts afresh.
#pragma once

#include <mutex>

#include "ChannelList.h"
#include "EventList.h"
#include "Player.h"

namespace tambrel {

class EngineSession {
public:
    EngineSession() : player(*this) {}

    // Guards both lists between the host's thread and the player thread. Re-entrant, like the
    // critical section the engine's locking order was designed around.
    std::recursive_mutex eventDataAccess;
    ChannelList channels;
    EventList events;
    Player player;
};

} // namespace tambrel
