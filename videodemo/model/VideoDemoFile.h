// The .videodemo script file: the video's path and the whole slot array, free slots included, as
// fixed-layout little-endian records (layout in VideoDemoFile.cpp).
//
// Reading is split in two: decodeVideoDemo checks the whole file (every length against the bytes
// left, the slot count before anything is allocated, every used event and the whole chain of links)
// and only then does Module1_VideoDemo_Load replace the script, so a damaged or hostile file leaves
// the open script exactly as it was and the user is told. A video path the player must not open
// refuses only the video: the events load, and the video is reported as a missing one is.
//
// Writing goes through a temporary file beside the target that is renamed over it, so a failed save
// never leaves half a script behind and a script is replaced only whole. No scratch copy is kept in
// the program's folder: the program passes no scratch folder (see Module1_VideoDemo_Save).
#pragma once

#include "model/ScriptDocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace plivet {

struct VideoDemoHeaderRecord {
    QString VideoPath;             // full path, or only the file name when RelativePath is 1; "" = no video
    std::int32_t RelativePath = 0; // 1: the editor's "Relative path" box was ticked
};

enum class VideoDemoError {
    None,
    Empty,          // no bytes at all (a file whose writing never began)
    InvalidVersion, // 1 to 3 bytes, or a version other than 1
    Truncated,      // a field or a text runs past the end of the file
    BadSlotCount,   // U below -1, or more slots than the file can hold or than ScriptDocument::kMaxSlots
    BadEvent,       // a used slot with an unknown kind, a time or value that is NaN or infinite, or
                    // an ID that is one of the link codes
    BadLinks,       // the used slots do not form exactly one chain
    BadNextID,      // the next ID would be one of the link codes
    TextTooLong,    // (writing) a text needs more than 65,535 bytes
    NotAFile,       // (reading) missing, not a regular file, or larger than kMaxFileBytes
    ReadFailed,
    WriteFailed,
};

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// Times and values of used events are brought within this (about eleven days, far beyond any video).
constexpr double kMaxSeconds = 1.0e6;

struct DecodedVideoDemo {
    VideoDemoError error = VideoDemoError::None;
    VideoDemoHeaderRecord header;
    ScriptDocument script{-1};
};

// nullopt when a text is too long for its 16-bit byte count.
std::optional<QByteArray> encodeVideoDemo(const VideoDemoHeaderRecord &header, const ScriptDocument &script);
// Bytes after the last slot are ignored. The next ID is raised past every used ID when the file
// holds a lower one, so new events never repeat an ID; huge times and values are capped.
DecodedVideoDemo decodeVideoDemo(QByteArrayView bytes);

struct VideoDemoLoadResult {
    bool ok = false;
    VideoDemoError error = VideoDemoError::None;
    QString message;     // for the user's message box when !ok
    QString videoPath;   // the local file to load (it may be missing); "" when the script has no
                         // video (unload the old one) or its video is refused
    // The stored video path when the player must not open it: a URL, a relative path that climbs out
    // of the script's folder, or something there that is not a regular file (a device, a FIFO, a
    // folder). The script loads all the same; "" otherwise.
    QString refusedVideoPath;
    bool relativePath = false;
};

// Why a script at path was refused, for the line under "Error loading file".
QString videoDemoLoadReason(VideoDemoError error, const QString &path);

// Reads the script at path into script, whole or not at all.
VideoDemoLoadResult Module1_VideoDemo_Load(const QString &path, ScriptDocument &script);

struct VideoDemoSaveResult {
    bool ok = false;
    VideoDemoError error = VideoDemoError::None;
    QString message; // "Error saving file" when !ok
};

// Writes the script with the video at videoFilePath ("" for none; with relativePath only its file
// name is stored) through a temporary file beside the target, renamed over it. A read-only target is
// not replaced. With a scratchFolder the bytes also go whole to "tmpsave.dat" there first, and a
// failure to write it fails the save; the editor gives none, since the rename already keeps a failed
// save from touching the target, so the program writes nothing into its own folder.
VideoDemoSaveResult Module1_VideoDemo_Save(const QString &targetPath, const ScriptDocument &script, const QString &videoFilePath,
                                           bool relativePath, const QString &scratchFolder);

} // namespace plivet
