// One slot of a video-demonstration script, the event kinds and the link codes. A script is an array
// of these slots; the used ones form a doubly linked list by ID (ScriptDocument). The field order is
// the order of the record in the .videodemo file.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace plivet {

enum EventKind : std::int16_t {
    EventKind_PauseVideo = 1,
    EventKind_ResumeVideo = 2,
    EventKind_Bookmark = 3,
    EventKind_Text = 100, // kinds from here on are the display events the runner acts on
    EventKind_SkipSeconds = 101,
    EventKind_TextButton = 102,
};

bool isKnownEventKind(std::int16_t kind);

// Codes in the ID space; no event ever carries one of them.
constexpr std::int32_t NoLinkID = 2147483647;
constexpr std::int32_t InsertAtStart = 2147483646;
constexpr std::int32_t InsertAtEnd = 2147483645;
constexpr std::int32_t FirstEventID = -2147483647 - 1;

// 16-bit Booleans of the record.
constexpr std::int16_t RecordTrue = -1;
constexpr std::int16_t RecordFalse = 0;

struct ScriptEventPayload {
    QString Text;       // Text and Text [button]; pages of a Text [button] are separated by ">>"
    double Value = 0.0; // seconds: display time, pause length or skip, by kind

    bool operator==(const ScriptEventPayload &) const = default;
};

struct ScriptEventRecord {
    double Time = 0.0;                // video seconds; -1 (any negative) marks a relative event
    ScriptEventPayload Payload;
    std::int16_t Kind = 0;
    std::int32_t ID = 0;
    std::int32_t PrevID = 0;          // NoLinkID for the first event
    std::int32_t NextID = 0;          // NoLinkID for the last event
    QString BookmarkName;
    std::int16_t Used = RecordFalse;  // RecordTrue: the slot holds an event
    double AbsTime = 0.0;             // script seconds, -1 when none; recomputed by the timing
    std::int16_t ReservedFlag = 0;    // never read; kept for the file
    std::int16_t Shown = RecordFalse; // a Text [button] the runner has shown since the last jump
    std::array<std::uint8_t, 16> ReservedBytes{}; // never read; kept for the file

    bool isUsed() const { return Used == RecordTrue; }
    bool isTimed() const { return Time >= 0.0; }

    bool operator==(const ScriptEventRecord &) const = default;
};

} // namespace plivet
