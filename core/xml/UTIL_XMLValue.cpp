// The names VB gave the value types, used in the writer's message for a value it cannot write.
#include "xml/UTIL_XMLValue.h"

QString UTIL_XMLValue::typeName() const
{
    switch (kind_) {
    case Kind::Empty: return QStringLiteral("Empty");
    case Kind::Text: return QStringLiteral("String");
    case Kind::Boolean: return QStringLiteral("Boolean");
    case Kind::Integer: return QStringLiteral("Long");
    case Kind::Single: return QStringLiteral("Single");
    case Kind::Double: return QStringLiteral("Double");
    }
    return QStringLiteral("Unknown");
}
