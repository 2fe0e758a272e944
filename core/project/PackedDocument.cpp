// Packing and unpacking undo documents.
#include "project/PackedDocument.h"

namespace {

// Fastest zlib level: snapshots are taken while the user works, and XML shrinks well even so.
constexpr int kLevel = 1;

} // namespace

PackedDocument::PackedDocument(const QString &text)
{
    if (text.isEmpty())
        return;
    utf16_ = !text.isValidUtf16();
    if (utf16_)
        packed_ = qCompress(reinterpret_cast<const uchar *>(text.constData()), static_cast<qsizetype>(text.size() * sizeof(QChar)), kLevel);
    else
        packed_ = qCompress(text.toUtf8(), kLevel);
    packed_.squeeze();
}

QString PackedDocument::text() const
{
    if (packed_.isEmpty())
        return QString();
    const QByteArray bytes = qUncompress(packed_);
    if (!utf16_)
        return QString::fromUtf8(bytes);
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / static_cast<qsizetype>(sizeof(QChar)));
}
