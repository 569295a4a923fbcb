#pragma once

#include "db/engine/EngineApi.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the host database checks of a value stored into a column by its
// declared type: the length of a text (VARCHAR2(n), CHAR(n)), the integer
// digits of a number (NUMBER(p,s)), and NOT NULL on an update. Both drivers
// give these refusals the same words.

namespace db::dialect {

// The table an INSERT, UPDATE or MERGE writes, as the host names it (upper
// case unless quoted), and the columns it lists (INSERT's column list,
// UPDATE's SET targets; empty when none are listed). Empty `table` for any
// other statement.
// `values` holds, beside each listed column, the value written for it when
// that is one token (a text literal as written, a :parameter, a number),
// else an empty text.
struct DmlTarget {
    QString schema;
    QString table;
    QStringList columns;
    QStringList values;
    bool update = false;
};
VELOR_ENGINE_API DmlTarget dmlTarget(const QString& hostSql);

// The limits of a declared type: `length` of a character type, `precision`
// and `scale` of a NUMBER/NUMERIC/DECIMAL with a precision; 0 where none.
struct DeclaredSize {
    int length = 0;
    int precision = 0;
    int scale = 0;
};
VELOR_ENGINE_API DeclaredSize declaredSize(const QString& declaredType);

// ORA-12899 naming the column, with the value's length when it is known
// (`actual` >= 0).
VELOR_ENGINE_API QString valueTooLargeMessage(const QString& schema, const QString& table, const QString& column,
                                              int actual, int maximum);
// A column of the target with a declared length.
struct SizedColumn {
    QString name;  // upper case
    int length = 0;
};

// ORA-12899 for a refusal that tells only the `maximum` length (a server's):
// the target's column of that length, when the statement's listed columns
// (or the table's) leave one; its value's length from `lengthOf` (given a
// value token of `values`, -1 when unknown). Empty when no column is known.
VELOR_ENGINE_API QString valueTooLargeForTarget(const DmlTarget& target, const std::vector<SizedColumn>& columns,
                                                int maximum, const std::function<int(const QString&)>& lengthOf);

// ORA-01438.
VELOR_ENGINE_API QString precisionExceededMessage();
// ORA-01407, named as ORA-01400 names its column.
VELOR_ENGINE_API QString updateToNullMessage(const QString& table, const QString& column);

}  // namespace db::dialect
