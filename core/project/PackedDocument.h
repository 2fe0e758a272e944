// A document kept compressed in memory, for the undo lists: up to 100 snapshots of documents that may
// each be megabytes of text, which zlib shrinks to a tenth or less. The text comes back exactly as it
// was stored, down to a lone surrogate that UTF-8 could not carry (such text is kept as UTF-16).
#pragma once

#include <QByteArray>
#include <QString>

class PackedDocument {
public:
    PackedDocument() = default;
    explicit PackedDocument(const QString &text);

    QString text() const;
    // Bytes held, for measurements.
    qsizetype packedSize() const { return packed_.size(); }

private:
    QByteArray packed_;
    bool utf16_ = false;
};
