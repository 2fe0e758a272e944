#include "PropertyBag.h"

#include <QImage>

namespace {

bool equalsDefault(const QVariant &value, const QVariant &defaultValue)
{
    // Pictures compare by presence: "none" is the only picture default.
    if (value.metaType() == QMetaType::fromType<QImage>())
        return value.value<QImage>().isNull() && defaultValue.value<QImage>().isNull();
    return value == defaultValue;
}

} // namespace

QVariant PropertyBag::ReadProperty(const QString &key, const QVariant &defaultValue) const
{
    for (const auto &entry : entries_) {
        if (entry.first == key)
            return entry.second;
    }
    return defaultValue;
}

void PropertyBag::WriteProperty(const QString &key, const QVariant &value, const QVariant &defaultValue)
{
    entries_.removeIf([&key](const QPair<QString, QVariant> &entry) { return entry.first == key; });
    if (!equalsDefault(value, defaultValue))
        entries_.append({key, value});
}

bool PropertyBag::contains(const QString &key) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&key](const auto &entry) { return entry.first == key; });
}

QStringList PropertyBag::keys() const
{
    QStringList names;
    for (const auto &entry : entries_)
        names << entry.first;
    return names;
}
