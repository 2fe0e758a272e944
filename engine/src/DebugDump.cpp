// DebugDump.cpp — the dump's fixed layout. Lines end in CR LF wherever it is written, so that dumps
// taken on any machine compare equal.
#include "DebugDump.h"

#include <cstdio>

#include "EngineSession.h"

namespace tambrel {

// Writes a text snapshot of a session's channels and events, replacing an earlier file at the same
// path. Entries not in use are left out, and without a session only the two headings are written.
void DebugDump::write(const char *path, const EngineSession *session) {
    FILE *file = std::fopen(path, "wb");
    if (file == nullptr)
        return;
    std::fputs("----- Channel list ------\r\n", file);
    if (session != nullptr) {
        const ChannelList &channels = session->channels;
        for (int32_t i = 0; i < channels.count(); ++i) {
            const ChannelListItem &entry = channels.item(i);
            if (entry.used == 0)
                continue;
            std::fprintf(file, "\r\nChannelId: %i", entry.channelId);
            // Printed as a signed number, so a handle with the top bit set shows as negative:
            // 0x80000001 gives -2147483647.
            std::fprintf(file, "\r\nBassMix Handle: %i \r\n", static_cast<int32_t>(entry.mixHandle));
        }
    }
    std::fputs("\r\n\r\n----- Event list ------\r\n", file);
    if (session != nullptr) {
        const EventList &events = session->events;
        // maxI() is the last index, not a count, hence <= here and < in the channel loop. The
        // printed item number is the list index, so gaps show free entries.
        for (int32_t i = 0; i <= events.maxI(); ++i) {
            const EventListItem &entry = events.item(i);
            if (entry.used == 0)
                continue;
            std::fprintf(file, "\r\nItem: %i \r\n", i);
            std::fprintf(file, "  TimePos: %i \r\n", entry.timePosMs);
            std::fprintf(file, "  ID: %i \r\n", entry.eventId);
            std::fprintf(file, "  ChannelID: %i \r\n", entry.channelId);
        }
    }
    std::fclose(file);
}

} // namespace tambrel
