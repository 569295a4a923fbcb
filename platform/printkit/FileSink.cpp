#include "FileSink.h"

namespace printkit {

bool sendToSink(ByteSink& sink, const QString& jobTitle, const QByteArray& bytes, QString* error)
{
    const bool ok = sink.begin(jobTitle) && sink.write(bytes) && sink.finish();
    if (!ok && error)
        *error = sink.errorString();
    return ok;
}

FileSink::FileSink(const QString& path) : m_file(path) {}

FileSink::~FileSink()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool FileSink::fail(const QString& step)
{
    m_error = QStringLiteral("%1 %2: %3").arg(step, m_file.fileName(), m_file.errorString());
    if (m_file.isOpen())
        m_file.cancelWriting();
    return false;
}

bool FileSink::begin(const QString&)
{
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("open"));
    return true;
}

bool FileSink::write(const QByteArray& bytes)
{
    if (m_file.write(bytes) != bytes.size())
        return fail(QStringLiteral("write"));
    return true;
}

bool FileSink::finish()
{
    if (!m_file.commit()) {
        m_error = QStringLiteral("commit %1: %2").arg(m_file.fileName(), m_file.errorString());
        return false;
    }
    return true;
}

}  // namespace printkit
