#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace spreadsheet::detail {

// Writes an OLE2 compound file (version 3, 512-byte sectors) holding one
// stream named `streamName` with `data`. The stream is padded with zero bytes
// to 4096 so that it lives in regular sectors (no mini stream is written).
// Returns false when a write to `out` fails.
bool writeCompoundFile(QIODevice& out, const QString& streamName, QByteArray data);

} // namespace spreadsheet::detail
