#pragma once

#include <QVariant>

namespace db {

// Types of fields and parameters as the library sees them. Dates are day
// counts (see DayCount.h) stored and bound as floating-point values.
enum class DataType { Unknown, String, Float, Integer, DateTime, Blob };

// A value together with the type it is bound or read as. A null QVariant is
// SQL NULL whatever the type.
struct TypedValue {
    DataType type = DataType::Unknown;
    QVariant value;

    bool isNull() const { return value.isNull(); }

    // The type a value is bound as: its own, or the one its variant holds
    // when it has none (a null without a type stays Unknown).
    DataType bindType() const
    {
        if (type != DataType::Unknown)
            return type;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            return DataType::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return DataType::Float;
        case QMetaType::QByteArray:
            return DataType::Blob;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return DataType::DateTime;
        default:
            return value.isNull() ? DataType::Unknown : DataType::String;
        }
    }
};

} // namespace db
