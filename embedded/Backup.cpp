// Backup and restore of a database folder through SQLite's online backup.

#include "embedded/Backup.h"
#include "embedded/EmbeddedDatabase.h"
#include "embedded/Internal.h"
#include "embedded/StopPoint.h"

#include "db/engine/Connection.h"
#include "db/engine/DatabaseError.h"
#include "fileio/ReplacingFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace embedded {

namespace {

// Every archive starts with these exact bytes; isFolderArchive and ArchiveReader both check them.
// Then comes one header line "schema size sha256-hex" per schema, followed by that many bytes of
// the schema's file, and kEnd closes the archive.
const QByteArray kMagic = "VELOR-BACKUP 1\n";
const QByteArray kEnd = "FIM\n";
// 1 MiB per read and write when moving file contents.
constexpr qint64 kChunk = 1 << 20;

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// sqlite3_close_v2 accepts null, so the handle can own whatever sqlite3_open_v2 returned, even on
// failure.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

SqliteHandle openFile(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // Wrapped before the check, so a connection handed back with an error is still closed when
    // fail throws.
    SqliteHandle handle(raw);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("Não foi possível abrir %1: %2")
                 .arg(QDir::toNativeSeparators(path), raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString()));
    return handle;
}

// Copies schema `schema` of `source` (inside the caller's read transaction)
// into the new file `target`.
void copySchema(sqlite3* source, const QString& schema, const QString& target)
{
    SqliteHandle dest = openFile(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(dest.get(), "main", source, schema.toUtf8().constData());
    if (!backup)
        fail(QStringLiteral("Não foi possível copiar o esquema %1: %2")
                 .arg(schema, QString::fromUtf8(sqlite3_errmsg(dest.get()))));
    int rc = sqlite3_backup_step(backup, -1);
    for (int tries = 0; (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 200; ++tries) {
        if (rc != SQLITE_OK)
            sqlite3_sleep(50);
        rc = sqlite3_backup_step(backup, -1);
    }
    // finish always runs, releasing the backup object, before the result is judged.
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK)
        fail(QStringLiteral("Não foi possível copiar o esquema %1: %2")
                 .arg(schema, QString::fromUtf8(sqlite3_errmsg(dest.get()))));
}

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The archive, read entry by entry; every malformed piece is refused with
// the archive's name.
class ArchiveReader {
public:
    // Refuses the file unless it opens and starts with kMagic.
    explicit ArchiveReader(const QString& path) : m_path(path), m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Não foi possível ler %1: %2").arg(shown(), m_file.errorString()));
        if (m_file.read(kMagic.size()) != kMagic)
            fail(QStringLiteral("%1 não é uma cópia de segurança de um banco em pasta (velor backup).").arg(shown()));
    }

    // The next entry's schema and size; false at the end mark.
    bool next(QString* schema, qint64* size, QByteArray* digest)
    {
        // The 256-character cap splits a longer line, which then fails the three-part check.
        const QByteArray line = m_file.readLine(256);
        if (line == kEnd)
            return false;
        const QList<QByteArray> parts = line.trimmed().split(' ');
        bool ok = false;
        if (parts.size() == 3)
            *size = parts[1].toLongLong(&ok);
        // The header must have three parts, a size from 0 to the bytes left in the file, and a
        // 64-character hex digest. parts[2] is read only after ok shows there are three parts.
        if (!ok || *size < 0 || *size > m_file.size() - m_file.pos() || parts[2].size() != 64)
            damaged();
        *schema = QString::fromLatin1(parts[0]);
        *digest = QByteArray::fromHex(parts[2]);
        return true;
    }

    // Copies `size` bytes to `target`; false when the checksum differs.
    bool copyTo(const QString& target, qint64 size, const QByteArray& digest)
    {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Não foi possível gravar %1: %2")
                     .arg(QDir::toNativeSeparators(target), out.errorString()));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // An empty read before size bytes are copied means the archive is cut short.
        for (qint64 left = size; left > 0;) {
            const QByteArray chunk = m_file.read(std::min(left, kChunk));
            if (chunk.isEmpty())
                damaged();
            hash.addData(chunk);
            if (out.write(chunk) != chunk.size())
                fail(QStringLiteral("Não foi possível gravar %1: %2")
                         .arg(QDir::toNativeSeparators(target), out.errorString()));
            left -= chunk.size();
        }
        // flush and fsync put the data on disk before the caller checks and moves the folder.
        if (!out.flush() || ::fsync(out.handle()) != 0)
            fail(QStringLiteral("Não foi possível gravar %1: %2")
                     .arg(QDir::toNativeSeparators(target), out.errorString()));
        // The digest is compared only after the whole entry is copied; the caller decides what a
        // mismatch means.
        return hash.result() == digest;
    }

    bool atEnd() const { return m_file.atEnd(); }
    [[noreturn]] void damaged() const
    {
        fail(
            QStringLiteral("A cópia de segurança %1 está danificada ou incompleta. Nada foi restaurado.").arg(shown()));
    }

private:
    QString shown() const { return QDir::toNativeSeparators(m_path); }
    QString m_path;
    QFile m_file;
};

}  // namespace

// False when the file cannot be opened or does not start with kMagic; raises nothing.
bool isFolderArchive(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(kMagic.size()) == kMagic;
}

// Opens the folder, creates the archive's temporary file with owner-only permissions and a work
// folder beside it, copies each schema to that folder inside one read transaction, closes the
// connection, then writes the magic line, one header and body per schema and the end mark, and
// commits the archive.
void backupDatabase(const QString& folder, const QString& user, const QString& password, const QString& file,
                    const BackupProgress& progress)
{
    auto say = [&](const QString& m) {
        if (progress)
            progress(m);
    };
    // Any layout: a backup restores the layout it was taken with, and an
    // upgrade starts with one.
    auto conn = openFolder(folder, user, password);
    fileio::ReplacingFile archive(file);
    if (!archive.open())
        fail(QStringLiteral("Não foi possível gravar a cópia de segurança em %1.").arg(archive.errorString()));
    // The archive holds every row and the logins' password hashes: for its
    // owner's eyes only, whatever the umask.
    if (!QFile::setPermissions(archive.temporaryPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("Não foi possível proteger a cópia de segurança %1.").arg(QDir::toNativeSeparators(file)));
    // The copies wait beside the archive: its folder has room for them.
    QTemporaryDir work(QFileInfo(archive.temporaryPath()).path() + QStringLiteral("/.velor-backup-XXXXXX"));
    if (!work.isValid())
        fail(QStringLiteral("Não foi possível criar uma pasta de trabalho para a cópia: %1.").arg(work.errorString()));

    sqlite3* source = conn->raw();
    // One read transaction over every schema: each file is copied as it was
    // at the same moment, whatever other connections commit meanwhile.
    execRaw(source, "begin");
    try {
        // A plain "begin" takes no snapshot until something is read; reading each schema's
        // sqlite_schema fixes the snapshot of every schema before the first copy starts.
        for (const QString& s : schemaNames()) {
            const QByteArray read = QStringLiteral("select count(*) from \"%1\".sqlite_schema").arg(s).toUtf8();
            RawStatement st(source, read.constData());
            st.step();
        }
        const int total = int(schemaNames().size());
        int done = 0;
        for (const QString& s : schemaNames()) {
            say(QStringLiteral("copiando o esquema %1 (%2 de %3)").arg(s).arg(++done).arg(total));
            copySchema(source, s, work.filePath(s + QStringLiteral(".db")));
        }
        execRaw(source, "commit");
    } catch (...) {
        // The rollback's own result is ignored; the original error is rethrown.
        sqlite3_exec(source, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
    // Closes the source connection; the archive is written from the finished copies.
    conn.reset();

    say(QStringLiteral("gravando %1").arg(QDir::toNativeSeparators(file)));
    if (!archive.write(kMagic))
        fail(QStringLiteral("Não foi possível gravar a cópia de segurança em %1.").arg(archive.errorString()));
    for (const QString& s : schemaNames()) {
        QFile copy(work.filePath(s + QStringLiteral(".db")));
        if (!copy.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Não foi possível ler a cópia do esquema %1: %2").arg(s, copy.errorString()));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // The whole copy is hashed first, then rewound so the same bytes can be written after the
        // header.
        if (!hash.addData(&copy) || !copy.seek(0))
            fail(QStringLiteral("Não foi possível ler a cópia do esquema %1: %2").arg(s, copy.errorString()));
        // For example "main 4096 " followed by 64 hex digits and a newline.
        bool ok = archive.write(QStringLiteral("%1 %2 %3\n")
                                    .arg(s)
                                    .arg(copy.size())
                                    .arg(QString::fromLatin1(hash.result().toHex()))
                                    .toUtf8());
        while (ok && !copy.atEnd())
            ok = archive.write(copy.read(kChunk));
        if (!ok)
            fail(QStringLiteral("Não foi possível gravar a cópia de segurança em %1.").arg(archive.errorString()));
    }
    // The commit is reached only after the end mark has been written.
    if (!archive.write(kEnd) || !archive.commit())
        fail(QStringLiteral("Não foi possível gravar a cópia de segurança em %1.").arg(archive.errorString()));
}

// Restores into a folder that is absent or empty. It builds the schemas in a temporary folder
// beside the target, verifies each entry's digest and each file's quick_check, then renames the
// build folder into place.
void restoreDatabase(const QString& file, const QString& folder, const BackupProgress& progress)
{
    auto say = [&](const QString& m) {
        if (progress)
            progress(m);
    };
    if (folder.trimmed().isEmpty())
        fail(QStringLiteral("Informe a pasta do banco de dados a restaurar."));
    const QFileInfo target(folder);
    if (target.exists() && !target.isDir())
        fail(QStringLiteral("%1 não é uma pasta.").arg(QDir::toNativeSeparators(folder)));
    // Hidden and system entries count, so a folder holding only dot-files is refused too.
    if (target.exists() && !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        fail(QStringLiteral("A pasta %1 não está vazia. Nada foi restaurado; restaure em uma pasta nova ou vazia.")
                 .arg(QDir::toNativeSeparators(folder)));
    ArchiveReader reader(file);
    // absolutePath is the target's parent folder. The build folder is created there, so the final
    // rename stays inside that parent.
    if (!QDir().mkpath(target.absolutePath()))
        fail(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(target.absolutePath())));
    // Built beside the target and moved into place whole: a restore stopped
    // half-way leaves no folder that opens as a database.
    removeStoppedRestores(folder);
    QTemporaryDir building(target.absolutePath() + QStringLiteral("/.velor-restore-XXXXXX"));
    if (!building.isValid())
        fail(QStringLiteral("Não foi possível criar a pasta %1: %2.")
                 .arg(QDir::toNativeSeparators(folder), building.errorString()));
    const FolderLock lock(building.path());

    const QStringList& schemas = schemaNames();
    QSet<QString> seen;
    QString schema;
    qint64 size = 0;
    QByteArray digest;
    while (reader.next(&schema, &size, &digest)) {
        // Only the schemas' own file names: an archive never names a path.
        if (!schemas.contains(schema) || seen.contains(schema))
            reader.damaged();
        seen.insert(schema);
        say(QStringLiteral("restaurando o esquema %1 (%2 de %3)").arg(schema).arg(seen.size()).arg(schemas.size()));
        if (!reader.copyTo(building.filePath(schema + QStringLiteral(".db")), size, digest))
            reader.damaged();
        stopPoint("restaurar-copiando");
    }
    // Every schema must appear exactly once, and nothing may follow the end mark.
    if (seen.size() != schemas.size() || !reader.atEnd())
        reader.damaged();
    for (const QString& s : schemas) {
        SqliteHandle db = openFile(building.filePath(s + QStringLiteral(".db")), SQLITE_OPEN_READONLY);
        RawStatement check(db.get(), "pragma quick_check");
        // quick_check's first row must be "ok"; any other text means the restored file is damaged.
        if (!check.step() || check.column(0).toString() != QLatin1String("ok"))
            reader.damaged();
    }

    // umask can only be read by setting it, so it is set and restored at once. The build folder
    // then gets the permissions a plain mkdir would give: umask 022 gives 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QByteArray built = QFile::encodeName(building.path()), place = QFile::encodeName(folder);
    if (::chmod(built.constData(), 0777 & ~mask) != 0)
        fail(QStringLiteral("Não foi possível criar a pasta %1: %2.")
                 .arg(QDir::toNativeSeparators(folder), systemText(errno)));
    // The existing target is known to be empty at this point; it is removed before the rename.
    if (target.exists())
        ::rmdir(place.constData());
    if (::rename(built.constData(), place.constData()) != 0)
        fail(QStringLiteral("Não foi possível criar a pasta %1: %2.")
                 .arg(QDir::toNativeSeparators(folder), systemText(errno)));
    // The build folder is now the database folder, so QTemporaryDir must not remove it.
    building.setAutoRemove(false);
}

}  // namespace embedded
