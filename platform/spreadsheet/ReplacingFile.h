#pragma once

#include "fileio/ReplacingFile.h"

#include <QString>

namespace spreadsheet::detail {

// A file written through a temporary sibling in the target's folder: the
// target is replaced only by commit(), once the new content is complete and
// on disk. Until then, and whenever commit() is not reached, the target is
// left as it was and the temporary is removed. Only an absent or writable
// regular file is replaced (see fileio::ReplacingFile).
class ReplacingFile {
public:
    // Reserves the temporary; throws SpreadsheetError naming `target` when the
    // target may not be replaced or the folder cannot take a new file.
    explicit ReplacingFile(const QString& target);

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Closed, empty file that the writer fills.
    QString temporaryPath() const { return m_file.temporaryPath(); }

    // Puts the temporary in the target's place (replacing an existing file in
    // one step); throws SpreadsheetError on failure.
    void commit();

private:
    QString m_target;
    fileio::ReplacingFile m_file;
};

} // namespace spreadsheet::detail
