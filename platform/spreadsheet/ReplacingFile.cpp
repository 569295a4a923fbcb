#include "ReplacingFile.h"

#include "SheetValues.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace spreadsheet::detail {

ReplacingFile::ReplacingFile(const QString& target)
    : m_target(target)
{
    const QFileInfo info(target);
    if (info.isDir())
        throw writeError(target, QStringLiteral("já existe uma pasta com esse nome."));
    m_temporary.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                QStringLiteral(".XXXXXX.tmp"));
    if (!m_temporary.open())
        throw writeError(target, QStringLiteral("a pasta não existe ou não permite gravação (%1).")
                                     .arg(m_temporary.errorString()));
    m_temporary.close();
}

void ReplacingFile::commit()
{
    // The temporary was made private to its owner; give the result the
    // permissions of the file it replaces, or the usual ones of a new file.
    const QFileInfo existing(m_target);
    const QFileDevice::Permissions permissions =
        existing.exists() ? existing.permissions()
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    m_temporary.setPermissions(permissions);

    // std::filesystem::rename replaces an existing target in one step on every
    // platform (QFile::rename refuses to).
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(m_temporary.fileName().toStdU16String()),
                            std::filesystem::path(m_target.toStdU16String()), error);
    if (error)
        throw writeError(m_target, QString::fromStdString(error.message()));
    m_temporary.setAutoRemove(false);
}

} // namespace spreadsheet::detail
