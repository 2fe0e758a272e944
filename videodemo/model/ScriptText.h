// Texts inside a .videodemo file. Scripts written on Windows hold their texts in Windows-1252. A
// text is written in Windows-1252 when every character fits and its bytes cannot be mistaken for
// UTF-8, otherwise in UTF-8 (a video path in a non-Latin folder must survive); it is read as UTF-8
// when its bytes are valid UTF-8 with at least one multi-byte sequence, otherwise as Windows-1252.
// Every byte has a character in Windows-1252, so any stored bytes read and write back unchanged.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace plivet {

QByteArray encodeScriptText(QStringView text);
QString decodeScriptText(QByteArrayView bytes);

} // namespace plivet
