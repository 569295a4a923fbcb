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
};

} // namespace db
