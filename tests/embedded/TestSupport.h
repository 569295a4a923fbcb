#pragma once

#include "db/engine/Connection.h"

#include <QVariant>

// Runs a one-value query of the host dialect on a connection.
inline QVariant queryValue(db::Connection& conn, const QString& sql, const db::ParamValues& params = {})
{
    auto st = conn.prepare(sql, params);
    return st->step() ? st->value(0) : QVariant();
}

inline db::ParamValues param(const QString& name, const QVariant& value, db::DataType type = db::DataType::Unknown)
{
    db::ParamValues p;
    p.set(name, db::TypedValue{type, value});
    return p;
}
