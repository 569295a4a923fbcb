// Raw printing through CUPS. POSIX/CUPS-only: this is the only file of the
// kit that talks to the operating system's print spooler.

#include "SpoolerSink.h"

#include <cups/cups.h>

namespace printkit {

// A job on the default CUPS connection; cancelled unless finished.
struct SpoolerSink::Job {
    QByteArray printer;
    int id = 0;
    bool documentStarted = false;
    bool finished = false;

    ~Job()
    {
        if (id <= 0 || finished)
            return;
        // The document request must end before the connection takes another.
        if (documentStarted)
            cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), id, 0);
    }
};

SpoolerSink::SpoolerSink(QString printer) : m_printer(std::move(printer)) {}

SpoolerSink::~SpoolerSink() = default;

namespace {

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

}  // namespace

bool SpoolerSink::begin(const QString& jobTitle)
{
    m_job.reset();
    auto job = std::make_unique<Job>();
    job->printer = m_printer.toUtf8();
    if (job->printer.isEmpty()) {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest) {
            m_error = QStringLiteral("no default printer: %1").arg(lastCupsError());
            return false;
        }
        job->printer = QByteArray(dest->name);
        cupsFreeDests(1, dest);
    }
    const QByteArray title = jobTitle.toUtf8();
    job->id = cupsCreateJob(CUPS_HTTP_DEFAULT, job->printer.constData(), title.constData(), 0, nullptr);
    if (job->id <= 0) {
        m_error = QStringLiteral("cupsCreateJob %1: %2").arg(QString::fromUtf8(job->printer), lastCupsError());
        return false;
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, job->printer.constData(), job->id, title.constData(),
                          CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        m_error = QStringLiteral("cupsStartDocument: %1").arg(lastCupsError());
        job->documentStarted = true;  // a request may be half open: end it, then cancel
        return false;
    }
    job->documentStarted = true;
    m_job = std::move(job);
    return true;
}

bool SpoolerSink::write(const QByteArray& bytes)
{
    if (!m_job) {
        m_error = QStringLiteral("no job");
        return false;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size()))
        != HTTP_STATUS_CONTINUE) {
        m_error = QStringLiteral("cupsWriteRequestData: %1").arg(lastCupsError());
        m_job.reset();
        return false;
    }
    return true;
}

bool SpoolerSink::finish()
{
    if (!m_job) {
        m_error = QStringLiteral("no job");
        return false;
    }
    const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_job->printer.constData());
    if (status > IPP_STATUS_OK_CONFLICTING) {
        m_error = QStringLiteral("cupsFinishDocument: %1").arg(lastCupsError());
        m_job->documentStarted = false;  // the request has ended; only cancel
        m_job.reset();
        return false;
    }
    m_job->finished = true;
    m_job.reset();
    return true;
}

}  // namespace printkit
