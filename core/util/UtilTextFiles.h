// Whole text files as the program keeps its documents (settings, recent files, projects, presets and
// packs): read and written in one go, in the legacy code page (or UTF-8 where the text needs it), with
// one CR LF appended on writing so that files stay byte-identical with the Windows program's.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>

#include <optional>

// Replaces the file with the text and a CR LF; true on success. The new content is written beside the
// file and moved over it, so a failed write (a full disk) leaves the previous file intact. Where the
// folder takes no new files but the file may be written, it is written in place: only when the disk
// has room for it, never cut to nothing first, and put back as it was on an error. `previousKept`, when
// given, tells after a failure whether the previous file is still whole (false only when putting it
// back failed too).
bool Util_WriteTextFile(const QString &filePath, const QString &text, bool *previousKept = nullptr);
// That in-place write on its own, of bytes as they are.
bool Util_WriteFileInPlace(const QString &filePath, const QByteArray &bytes, bool *previousKept = nullptr);

// All of an existing plain, visible file; empty when it is missing, hidden (a dot-file) or unreadable.
// Decoded as Util_DecodeTextFile decodes.
QString Util_ReadTextFile(const QString &filePath);
// A text file's bytes as text: UTF-16 when Util_Utf16EncodingOf tells it, else by the code-page rule of
// LegacyCodePage (a UTF-8 byte-order mark at the start dropped, one further in kept as the character).
QString Util_DecodeTextFile(QByteArrayView bytes);
// A file Windows editors saved as "Unicode" (UTF-16, either byte order): told by its byte-order mark,
// or without one by the zero byte beside every ASCII character of its first kilobyte. Nothing for any
// other text, which holds no zero bytes.
std::optional<QStringConverter::Encoding> Util_Utf16EncodingOf(QByteArrayView bytes);

// Overwrites "<?xml" through the next "?>" with as many blanks; the text keeps its length.
void Util_BlankXMLDeclaration(QString &text);

// What stands before a document's first element, besides its declaration.
enum class XMLPrologue {
    Plain,
    // A document type declaration (DOCTYPE) with definitions of its own (an internal subset), or one
    // that never ends: entities the document may use that no reader here expands.
    DocumentTypeWithDefinitions,
};
// Overwrites the comments, processing instructions and the document type declaration before the first
// element with blanks; the text keeps its length. Nothing in them is read, fetched or expanded.
XMLPrologue Util_BlankXMLPrologue(QString &text);
