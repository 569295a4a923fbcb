#pragma once

#include <QString>

namespace spreadsheet {

// A field of the semicolon-separated CSV files the exports write: as it is,
// or in double quotes with its own quotes doubled when it holds a separator,
// a quote or a line break.
inline QString csvField(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace spreadsheet
