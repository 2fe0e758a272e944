// A value handed to the XML writer. VB passed a Variant and the writer chose the type prefix from its
// type; here the C++ type chooses it at compile time. Only the types the dialect knows convert
// implicitly (text, Boolean, 8/16/32-bit integers, Single, Double); anything else (64-bit integers,
// unsigned, enums, pointers) must be converted by the caller on purpose, so a time in a qint64 cannot
// silently become a Boolean. A default-constructed value is VB's Empty, which the writer refuses.
#pragma once

#include <QString>

#include <cstdint>

class UTIL_XMLValue {
public:
    enum class Kind { Empty, Text, Boolean, Integer, Single, Double };

    UTIL_XMLValue() = default;
    UTIL_XMLValue(const QString &text) : kind_(Kind::Text), text_(text) {}
    UTIL_XMLValue(const char *text) : kind_(Kind::Text), text_(QString::fromUtf8(text)) {}
    UTIL_XMLValue(bool value) : kind_(Kind::Boolean), integer_(value ? -1 : 0) {}
    UTIL_XMLValue(uint8_t value) : kind_(Kind::Integer), integer_(value) {}
    UTIL_XMLValue(int16_t value) : kind_(Kind::Integer), integer_(value) {}
    UTIL_XMLValue(int32_t value) : kind_(Kind::Integer), integer_(value) {}
    UTIL_XMLValue(float value) : kind_(Kind::Single), real_(value) {}
    UTIL_XMLValue(double value) : kind_(Kind::Double), real_(value) {}
    template <class T>
    UTIL_XMLValue(T) = delete;

    Kind kind() const { return kind_; }
    const QString &text() const { return text_; }
    bool boolean() const { return integer_ != 0; }
    int32_t integer() const { return integer_; }
    double real() const { return real_; }

    // VB's TypeName of the value, for the writer's refusal message.
    QString typeName() const;

private:
    Kind kind_ = Kind::Empty;
    QString text_;
    int32_t integer_ = 0;
    double real_ = 0;
};
