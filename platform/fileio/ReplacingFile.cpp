#include "ReplacingFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

QString systemError(int code)
{
    return systemErrorText(code);
}

// Flushes a file or folder, given by name, to disk.
int syncPath(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

} // namespace

QString systemErrorText(int code, const QString& original)
{
    const QString system = QString::fromLocal8Bit(std::strerror(code));
    if (code == ENOSPC || code == EDQUOT)
        return QStringLiteral(u"disco cheio: libere espaço no disco e tente de novo (%1)").arg(system);
    return original.isEmpty() ? system : original;
}

QString replaceRefusal(const QString& target)
{
    if (target.isEmpty())
        return QStringLiteral("nome de arquivo vazio");
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0)
        return errno == ENOENT ? QString() : systemError(errno);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("é um link simbólico; só um arquivo comum é substituído");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("é uma pasta");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("não é um arquivo comum (FIFO, dispositivo ou soquete)");
    // The permission bits count even for a user whom the system lets write anyway.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return QStringLiteral("o arquivo é somente leitura");
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return systemError(errno);
    return {};
}

ReplacingFile::ReplacingFile(const QString& target) : m_target(target) {}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::fail(const QString& reason)
{
    m_error = QStringLiteral("%1: %2").arg(m_target, reason);
    discard();
    return false;
}

void ReplacingFile::discard()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_committed && !m_temporaryPath.isEmpty())
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
    m_temporaryPath.clear();
}

bool ReplacingFile::open()
{
    if (const QString refusal = replaceRefusal(m_target); !refusal.isEmpty())
        return fail(refusal);
    struct stat existing {};
    const bool replacing = ::stat(QFile::encodeName(m_target).constData(), &existing) == 0;

    // A short name of its own, so a target whose name is near the system's
    // limit still gets a temporary beside it.
    QByteArray name = QFile::encodeName(QFileInfo(m_target).path() + QStringLiteral("/.velor-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(systemError(errno));
    m_temporaryPath = QFile::decodeName(name);
    mode_t mode = existing.st_mode & 07777;
    if (!replacing) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(systemError(code));
    }
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(m_file.errorString());
    }
    return true;
}

bool ReplacingFile::write(const QByteArray& bytes)
{
    errno = 0;
    if (m_file.write(bytes) != bytes.size())
        return fail(systemErrorText(errno, m_file.errorString()));
    return true;
}

bool ReplacingFile::commit()
{
    if (m_temporaryPath.isEmpty())
        return m_error.isEmpty() ? fail(QStringLiteral("arquivo não aberto")) : false;
    const QByteArray temporary = QFile::encodeName(m_temporaryPath);
    if (m_file.isOpen()) {
        // A writer that had the device (a PDF) may have met a full disk
        // without saying so: the device kept the error.
        errno = 0;
        if (m_file.error() != QFileDevice::NoError || !m_file.flush())
            return fail(systemErrorText(errno, m_file.errorString()));
        if (::fsync(m_file.handle()) != 0)
            return fail(systemError(errno));
        errno = 0;
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            return fail(systemErrorText(errno, m_file.errorString()));
    } else if (const int code = syncPath(temporary, O_RDONLY)) {
        return fail(systemError(code));
    }
    if (::rename(temporary.constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(systemError(errno));
    m_committed = true;
    m_temporaryPath.clear();
    // The rename itself reaches the disk with the folder; a file system that
    // cannot flush a folder (EINVAL) keeps it as safe as it can.
    const int code = syncPath(QFile::encodeName(QFileInfo(m_target).path()), O_RDONLY | O_DIRECTORY);
    if (code != 0 && code != EINVAL) {
        m_error = QStringLiteral("%1: %2").arg(m_target, systemError(code));
        return false;
    }
    return true;
}

} // namespace fileio
