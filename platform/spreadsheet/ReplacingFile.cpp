#include "ReplacingFile.h"

#include "SheetValues.h"

#include <QFileInfo>

namespace spreadsheet::detail {

namespace {

// The system's reason after the "<target>: " that fileio puts first.
QString reason(const fileio::ReplacingFile& file)
{
    return file.errorString().mid(file.target().size() + 2);
}

} // namespace

ReplacingFile::ReplacingFile(const QString& target)
    : m_target(target), m_file(target)
{
    if (QFileInfo(target).isDir())
        throw writeError(target, QStringLiteral("já existe uma pasta com esse nome."));
    if (!m_file.open())
        throw writeError(target, reason(m_file));
    // The writers open the temporary by name themselves.
    m_file.device().close();
}

void ReplacingFile::commit()
{
    if (!m_file.commit())
        throw writeError(m_target, reason(m_file));
}

} // namespace spreadsheet::detail
