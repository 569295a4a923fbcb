// Moving a database folder built beside its target into place, and
// finishing or clearing away what a stopped creation left.

#include "embedded/EmbeddedDatabase.h"
#include "embedded/Internal.h"
#include "embedded/StopPoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace embedded {

namespace {

// Inside a building folder that is being moved file by file: the target's
// absolute path. Written before the first file moves and removed after the
// last, so that a stopped move is finished by the next creation.
const QString kTargetNote = QStringLiteral(".destino");

QString schemaFile(const QString& folder, const QString& schema)
{
    return QDir(folder).filePath(schema + QStringLiteral(".db"));
}

std::runtime_error systemFailure(const QString& what, int code)
{
    return std::runtime_error(
        QStringLiteral("%1: %2.").arg(what, QString::fromLocal8Bit(std::strerror(code))).toStdString());
}

QString absoluteTarget(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QStringList buildingFolders(const QString& folder, const QString& pattern = QStringLiteral(".velor-init-*"))
{
    const QDir parent(QFileInfo(absoluteTarget(folder)).path());
    QStringList found;
    for (const QString& name : parent.entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        found << parent.filePath(name);
    return found;
}

QString noteOf(const QString& building)
{
    QFile note(QDir(building).filePath(kTargetNote));
    if (!note.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(note.readAll());
}

void writeNote(const QString& building, const QString& target)
{
    const QString note = QDir(building).filePath(kTargetNote);
    QFile temporary(note + QStringLiteral(".tmp"));
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate) || temporary.write(target.toUtf8()) < 0
        || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2.")
                                     .arg(QDir::toNativeSeparators(note), temporary.errorString())
                                     .toStdString());
    temporary.close();
    if (::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(note).constData()) != 0)
        throw systemFailure(QStringLiteral("Não foi possível gravar %1").arg(QDir::toNativeSeparators(note)), errno);
}

// Moves the schema files still in `building` into `folder`, the velor
// schema last, since a folder without it does not open; then the note goes.
void moveFiles(const QString& building, const QString& folder)
{
    QStringList order = schemaNames();
    order.move(order.indexOf(QStringLiteral("velor")), order.size() - 1);
    bool first = true;
    for (const QString& s : order) {
        const QString from = schemaFile(building, s);
        if (!QFileInfo::exists(from))
            continue;  // moved before the creation was stopped
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(schemaFile(folder, s)).constData()) != 0)
            throw systemFailure(
                QStringLiteral("Não foi possível gravar %1").arg(QDir::toNativeSeparators(schemaFile(folder, s))),
                errno);
        if (first)
            stopPoint("init-movendo");
        first = false;
    }
    QFile::remove(QDir(building).filePath(kTargetNote));
}

}  // namespace

FolderLock::FolderLock(const QString& folder)
    : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void moveIntoPlace(const QString& built, const QString& folder)
{
    const QByteArray target = QFile::encodeName(folder);
    const QDir existing(folder);
    if (existing.exists() && existing.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        ::rmdir(target.constData());
    if (::rename(QFile::encodeName(built).constData(), target.constData()) == 0)
        return;
    if (const int code = errno; code != EEXIST && code != ENOTEMPTY)
        throw systemFailure(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder)),
                            code);
    // A folder holding other files: file by file, which a stop can cut.
    writeNote(built, absoluteTarget(folder));
    moveFiles(built, folder);
}

bool finishStoppedCreation(const QString& folder)
{
    const QString target = absoluteTarget(folder);
    bool finished = false;
    for (const QString& building : buildingFolders(folder)) {
        // A creation still running holds its folder's lock.
        const FolderLock lock(building);
        if (!lock.held())
            continue;
        const QString note = noteOf(building);
        if (note.isEmpty()) {
            // Stopped before it was complete: it never held a database.
            QDir(building).removeRecursively();
        } else if (note == target) {
            moveFiles(building, folder);
            QDir(building).removeRecursively();
            finished = true;
        }
        // Another folder's stopped move is finished by that folder's init.
    }
    return finished;
}

void removeStoppedRestores(const QString& folder)
{
    for (const QString& building : buildingFolders(folder, QStringLiteral(".velor-restore-*"))) {
        // A restore still running holds its folder's lock.
        const FolderLock lock(building);
        if (lock.held())
            QDir(building).removeRecursively();
    }
}

bool creationStopped(const QString& folder)
{
    const QString target = absoluteTarget(folder);
    for (const QString& building : buildingFolders(folder))
        if (noteOf(building) == target)
            return true;
    return false;
}

}  // namespace embedded
