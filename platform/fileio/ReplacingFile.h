#pragma once

#include <QFile>
#include <QString>

namespace fileio {

// A file that replaces `target` in one step, or leaves it untouched.
//
// The target may be absent or a regular file that its owner may write;
// anything else (a symbolic link, a FIFO, a device, a folder, a read-only
// file) is refused before anything is written, so a command never writes
// through a link or replaces a special file. The content goes to a new
// temporary file in the target's folder, is flushed to disk, and then takes
// the target's place by rename; the folder is flushed too. Whenever commit()
// is not reached the temporary is removed and the target is as it was.
//
// Errors carry the system's own reason: errorString() is "<target>: <reason>".
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Checks the target and creates the temporary, open for writing.
    bool open();
    // The open temporary, for writers that take a device.
    QFile& device() { return m_file; }
    // The temporary's path, for writers that open the file by name
    // themselves; valid after open().
    QString temporaryPath() const { return m_temporaryPath; }
    // Writes all of `bytes`; false (with the reason kept) on a short write.
    bool write(const QByteArray& bytes);
    // Flushes the content to disk and renames the temporary over the target.
    bool commit();

    QString errorString() const { return m_error; }
    QString target() const { return m_target; }

private:
    bool fail(const QString& reason);
    void discard();

    QString m_target;
    QString m_temporaryPath;
    QFile m_file;
    QString m_error;
    bool m_committed = false;
};

// A system error in words a user acts on: a full disk (ENOSPC, EDQUOT) is
// "disco cheio: ..." with what to do, `original` (the system's text, or a
// library's that carries less) after it; any other code gives `original`,
// or the system's text when that is empty.
QString systemErrorText(int code, const QString& original = {});

// Why `target` may not be replaced (absent or a writable regular file may);
// empty when it may. The reason is the system's text or a Portuguese one.
QString replaceRefusal(const QString& target);

} // namespace fileio
