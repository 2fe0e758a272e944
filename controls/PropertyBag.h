// The stored properties of a control, as its holding window keeps them: a key per property, a missing
// key reads as the property's default, and a value equal to its default is not written. The windows
// fill a bag with their controls' design values (colours, numbers, texts, fonts, pictures) and hand it to
// each control's ReadProperties; WriteProperties fills one back (design tools and tests).
#pragma once

#include "StdFont.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>


class PropertyBag {
public:
    bool contains(const QString &key) const { return values_.contains(key); }
    // Keys in the order they were first written.
    const QStringList &keys() const { return order_; }
    QVariant value(const QString &key) const { return values_.value(key); }

    QVariant read(const QString &key, const QVariant &defaultValue) const;
    int32_t readLong(const QString &key, int32_t defaultValue) const;
    int16_t readInteger(const QString &key, int16_t defaultValue) const;
    uint32_t readColor(const QString &key, uint32_t defaultValue) const;
    bool readBool(const QString &key, bool defaultValue) const;
    QString readString(const QString &key, const QString &defaultValue) const;
    StdFont readFont(const QString &key, const StdFont &defaultValue) const;
    // A missing key, or a value that is no picture, reads as no picture (a null image).
    QImage readPicture(const QString &key) const;

    // Not written when equal to the default; an earlier value of the key is then left as it was.
    void write(const QString &key, const QVariant &value, const QVariant &defaultValue);
    void writeAlways(const QString &key, const QVariant &value);
    void writeLong(const QString &key, int32_t value, int32_t defaultValue) { write(key, value, defaultValue); }
    void writeColor(const QString &key, uint32_t value, uint32_t defaultValue)
    {
        write(key, QVariant::fromValue(value), QVariant::fromValue(defaultValue));
    }
    void writeBool(const QString &key, bool value, bool defaultValue) { write(key, value, defaultValue); }
    void writeString(const QString &key, const QString &value, const QString &defaultValue)
    {
        write(key, value, defaultValue);
    }
    void writeFont(const QString &key, const StdFont &value, const StdFont &defaultValue)
    {
        if (!(value == defaultValue))
            writeAlways(key, QVariant::fromValue(value));
    }
    // A null picture writes nothing.
    void writePicture(const QString &key, const QImage &picture);

private:
    QVariantMap values_;
    QStringList order_;
};
