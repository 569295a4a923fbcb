#pragma once

#include <QString>
#include <QTemporaryFile>

namespace spreadsheet::detail {

// A file written through a temporary sibling in the target's folder: the
// target is replaced only by commit(), once the new content is complete and
// closed. Until then, and whenever commit() is not reached, the target is left
// as it was and the temporary is removed.
class ReplacingFile {
public:
    // Reserves the temporary; throws SpreadsheetError naming `target` when the
    // folder cannot take a new file.
    explicit ReplacingFile(const QString& target);

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Closed, empty file that the writer fills.
    QString temporaryPath() const { return m_temporary.fileName(); }

    // Puts the temporary in the target's place (replacing an existing file in
    // one step); throws SpreadsheetError on failure.
    void commit();

private:
    QString m_target;
    QTemporaryFile m_temporary;
};

} // namespace spreadsheet::detail
