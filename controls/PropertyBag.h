// The stored properties of one custom control, kept with the window that holds it: a missing key reads
// as its default, and a value equal to its default is not written. Keys keep the order they were
// written in. Pictures are held as QImage values (a null image is "no picture").
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class PropertyBag {
public:
    QVariant ReadProperty(const QString &key, const QVariant &defaultValue) const;
    // Stores the value unless it equals the default (then any stored value of the key goes).
    void WriteProperty(const QString &key, const QVariant &value, const QVariant &defaultValue);

    template <class T>
    T read(const QString &key, const T &defaultValue) const
    {
        return ReadProperty(key, QVariant::fromValue(defaultValue)).template value<T>();
    }
    template <class T>
    void write(const QString &key, const T &value, const T &defaultValue)
    {
        WriteProperty(key, QVariant::fromValue(value), QVariant::fromValue(defaultValue));
    }

    bool contains(const QString &key) const;
    QStringList keys() const; // in writing order

private:
    QList<QPair<QString, QVariant>> entries_;
};
