/*
 * Keeps values in a map and the order of their first writing in a separate list. Typed reads start
 * from the stored value or the default, and each then settles what a value of the wrong type or
 * range gives. Writes end in writeAlways, which keeps map and list in step.
 */
#include "PropertyBag.h"

#include <limits>

QVariant PropertyBag::read(const QString &key, const QVariant &defaultValue) const
{
    const auto it = values_.constFind(key);
    return it == values_.constEnd() ? defaultValue : *it;
}

int32_t PropertyBag::readLong(const QString &key, int32_t defaultValue) const
{
    bool ok = false;
    // Read as 64 bits so that a number too large is noticed instead of wrapped: 3000000000 gives
    // the default.
    const qlonglong v = read(key, defaultValue).toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return defaultValue;
    return static_cast<int32_t>(v);
}

int16_t PropertyBag::readInteger(const QString &key, int16_t defaultValue) const
{
    // 40000 passes readLong but not the 16-bit range, so it too gives the default.
    const int32_t v = readLong(key, defaultValue);
    return v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()
               ? defaultValue
               : static_cast<int16_t>(v);
}

uint32_t PropertyBag::readColor(const QString &key, uint32_t defaultValue) const
{
    bool ok = false;
    const qulonglong v = read(key, qulonglong(defaultValue)).toULongLong(&ok);
    // Only the low 32 bits are kept, without a range check, so a colour stored as a negative int
    // keeps its bits: -2147483633 reads as 0x8000000F.
    return ok ? static_cast<uint32_t>(v) : defaultValue;
}

bool PropertyBag::readBool(const QString &key, bool defaultValue) const { return read(key, defaultValue).toBool(); }

QString PropertyBag::readString(const QString &key, const QString &defaultValue) const
{
    return read(key, defaultValue).toString();
}

StdFont PropertyBag::readFont(const QString &key, const StdFont &defaultValue) const
{
    const QVariant v = read(key, QVariant::fromValue(defaultValue));
    return v.canConvert<StdFont>() ? v.value<StdFont>() : defaultValue;
}

QImage PropertyBag::readPicture(const QString &key) const
{
    const QVariant v = values_.value(key);
    return v.canConvert<QImage>() ? v.value<QImage>() : QImage();
}

void PropertyBag::writeAlways(const QString &key, const QVariant &value)
{
    // Must be asked before the insert. A key written again keeps its first place and is not listed
    // twice.
    if (!values_.contains(key))
        order_ << key;
    values_.insert(key, value);
}

void PropertyBag::write(const QString &key, const QVariant &value, const QVariant &defaultValue)
{
    if (value != defaultValue)
        writeAlways(key, value);
}

void PropertyBag::writePicture(const QString &key, const QImage &picture)
{
    if (!picture.isNull())
        writeAlways(key, picture);
}
