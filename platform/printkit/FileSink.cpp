/*
 * Drives a ByteSink through begin, write and finish, and implements that sink over a
 * save-then-rename file; each failing step records its name with the file's own error text for
 * errorString.
 */
#include "FileSink.h"

namespace printkit {

bool sendToSink(ByteSink& sink, const QString& jobTitle, const QByteArray& bytes, QString* error)
{
    // The && chain stops at the first failing step, so finish never runs after a failed open or
    // write.
    const bool ok = sink.begin(jobTitle) && sink.write(bytes) && sink.finish();
    if (!ok && error)
        *error = sink.errorString();
    return ok;
}

FileSink::FileSink(const QString& path) : m_file(path) {}

FileSink::~FileSink() = default;

bool FileSink::fail(const QString& step)
{
    m_error = QStringLiteral("%1 %2").arg(step, m_file.errorString());
    return false;
}

bool FileSink::begin(const QString&)
{
    return m_file.open() || fail(QStringLiteral("open"));
}

bool FileSink::write(const QByteArray& bytes)
{
    return m_file.write(bytes) || fail(QStringLiteral("write"));
}

bool FileSink::finish()
{
    return m_file.commit() || fail(QStringLiteral("commit"));
}

}  // namespace printkit
