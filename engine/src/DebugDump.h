// DebugDump.h — dbg-eventlist.txt: both lists as text, for developers looking at a stopped player.
#pragma once

namespace tambrel {

class EngineSession;

class DebugDump {
public:
    // Host thread. Reads the lists without the lock and changes nothing in them. A file that cannot
    // be created is skipped silently.
    static void write(const char *path, const EngineSession *session);
};

} // namespace tambrel
