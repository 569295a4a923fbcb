// Raw printing through CUPS. POSIX/CUPS-only: this is the only file of the
// kit that talks to the operating system's print spooler. Every request goes
// over the default connection, which follows CUPS_SERVER and client.conf.

#include "SpoolerSink.h"

#include "KitMessages.h"

#include <QStringList>

#include <cups/cups.h>

#include <algorithm>

namespace printkit {

namespace {

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// The last request failed because nobody answered at the spooler's address.
bool spoolerDown()
{
    return cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

// The queue's page on the spooler's web interface.
QString queuePage(const QString& queue)
{
    const QString server = QString::fromUtf8(cupsServer());
    const QString host = server.startsWith(u'/') || server.isEmpty() ? QStringLiteral("localhost") : server;
    return QStringLiteral("http://%1:%2/printers/%3").arg(host).arg(ippPort()).arg(queue);
}

QString problem(SpoolerProblem p, const QString& queue, const QString& detail)
{
    return spoolerMessage(p, queue, queuePage(queue), detail);
}

// Owns an IPP message.
struct IppMessage {
    ipp_t* ipp = nullptr;
    explicit IppMessage(ipp_t* m) : ipp(m) {}
    ~IppMessage() { ippDelete(ipp); }
    IppMessage(const IppMessage&) = delete;
    IppMessage& operator=(const IppMessage&) = delete;
};

const char* const queueAttributes[] = {"printer-name", "printer-state", "printer-state-message",
                                       "printer-state-reasons", "printer-is-accepting-jobs"};

// The queue described by the attributes from `attr` up to the next group
// separator (or the end); `*next` is where the next group starts.
PrinterQueue readQueue(ipp_t* response, ipp_attribute_t* attr, ipp_attribute_t** next)
{
    PrinterQueue q;
    QStringList reasons;
    for (; attr && ippGetGroupTag(attr) == IPP_TAG_PRINTER; attr = ippNextAttribute(response)) {
        const char* name = ippGetName(attr);
        if (!name)
            continue;
        const QByteArray n(name);
        if (n == "printer-name")
            q.name = QString::fromUtf8(ippGetString(attr, 0, nullptr));
        else if (n == "printer-state")
            q.stopped = ippGetInteger(attr, 0) == IPP_PSTATE_STOPPED;
        else if (n == "printer-state-message")
            q.stateMessage = QString::fromUtf8(ippGetString(attr, 0, nullptr));
        else if (n == "printer-is-accepting-jobs")
            q.accepting = ippGetBoolean(attr, 0) != 0;
        else if (n == "printer-state-reasons")
            for (int i = 0; i < ippGetCount(attr); ++i)
                if (const char* r = ippGetString(attr, i, nullptr); r && qstrcmp(r, "none") != 0)
                    reasons << QString::fromUtf8(r);
    }
    if (q.stateMessage.isEmpty())
        q.stateMessage = reasons.join(QStringLiteral(", "));
    *next = attr;
    return q;
}

// Asks the spooler for one queue. False when it cannot be had: *missing
// tells whether the spooler said that no such queue exists.
bool askQueue(const QByteArray& name, PrinterQueue* queue, bool* missing, const char* kind = "printers")
{
    *missing = false;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/%s/%s", kind,
                     name.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(queueAttributes)), nullptr, queueAttributes);
    IppMessage response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response.ipp || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        *missing = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
        if (*missing && qstrcmp(kind, "printers") == 0)
            return askQueue(name, queue, missing, "classes");  // a class of printers is a queue too
        return false;
    }
    ipp_attribute_t* attr = ippFirstAttribute(response.ipp);
    while (attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER)
        attr = ippNextAttribute(response.ipp);
    ipp_attribute_t* next = nullptr;
    *queue = readQueue(response.ipp, attr, &next);
    if (queue->name.isEmpty())
        queue->name = QString::fromUtf8(name);
    return true;
}

}  // namespace

QString defaultPrinterQueue()
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return {};
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

bool listPrinterQueues(std::vector<PrinterQueue>* queues, QString* error)
{
    queues->clear();
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(queueAttributes)), nullptr, queueAttributes);
    IppMessage response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response.ipp || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        // A spooler without queues answers "not found": an empty list.
        if (response.ipp && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            return true;
        if (error)
            *error = spoolerDown() || !response.ipp
                         ? problem(SpoolerProblem::NotRunning, {}, lastCupsError())
                         : QStringLiteral(
                               u"O serviço de impressão (CUPS) recusou a lista de filas. Detalhe do CUPS: %1")
                               .arg(lastCupsError());
        return false;
    }
    ipp_attribute_t* attr = ippFirstAttribute(response.ipp);
    while (attr) {
        if (ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
            attr = ippNextAttribute(response.ipp);
            continue;
        }
        ipp_attribute_t* next = nullptr;
        PrinterQueue q = readQueue(response.ipp, attr, &next);
        if (!q.name.isEmpty())
            queues->push_back(std::move(q));
        attr = next;
        if (attr)
            attr = ippNextAttribute(response.ipp);  // past the separator
    }
    const QString def = defaultPrinterQueue();
    for (PrinterQueue& q : *queues)
        q.isDefault = q.name == def;
    std::sort(queues->begin(), queues->end(),
              [](const PrinterQueue& a, const PrinterQueue& b) { return a.name < b.name; });
    return true;
}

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

bool SpoolerSink::begin(const QString& jobTitle)
{
    m_job.reset();
    auto job = std::make_unique<Job>();
    job->printer = m_printer.toUtf8();
    if (job->printer.isEmpty()) {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest) {
            m_error = problem(spoolerDown() ? SpoolerProblem::NotRunning : SpoolerProblem::NoDefault, {},
                              lastCupsError());
            return false;
        }
        job->printer = QByteArray(dest->name);
        cupsFreeDests(1, dest);
    }
    m_queue = QString::fromUtf8(job->printer);

    PrinterQueue state;
    bool missing = false;
    if (!askQueue(job->printer, &state, &missing)) {
        m_error = problem(missing         ? SpoolerProblem::Missing
                          : spoolerDown() ? SpoolerProblem::NotRunning
                                          : SpoolerProblem::Unanswered,
                          m_queue, lastCupsError());
        return false;
    }
    // A stopped queue would keep the job until someone restarts it: the
    // desk would wait for a page that never comes.
    if (state.stopped) {
        m_error = problem(SpoolerProblem::Stopped, m_queue, state.stateMessage);
        return false;
    }
    // A queue that takes no jobs is asked anyway: its refusal carries the
    // spooler's own words.
    const QByteArray title = jobTitle.toUtf8();
    job->id = cupsCreateJob(CUPS_HTTP_DEFAULT, job->printer.constData(), title.constData(), 0, nullptr);
    if (job->id <= 0) {
        m_error = problem(state.accepting ? SpoolerProblem::Refused : SpoolerProblem::NotAccepting, m_queue,
                          lastCupsError());
        return false;
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, job->printer.constData(), job->id, title.constData(),
                          CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        m_error = problem(SpoolerProblem::Refused, m_queue, lastCupsError());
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
        m_error = QStringLiteral(u"nenhum trabalho de impressão aberto");
        return false;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size()))
        != HTTP_STATUS_CONTINUE) {
        m_error = problem(SpoolerProblem::Interrupted, m_queue, lastCupsError());
        m_job.reset();
        return false;
    }
    return true;
}

bool SpoolerSink::finish()
{
    if (!m_job) {
        m_error = QStringLiteral(u"nenhum trabalho de impressão aberto");
        return false;
    }
    const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_job->printer.constData());
    if (status > IPP_STATUS_OK_CONFLICTING) {
        m_error = problem(SpoolerProblem::Refused, m_queue, lastCupsError());
        m_job->documentStarted = false;  // the request has ended; only cancel
        m_job.reset();
        return false;
    }
    m_job->finished = true;
    m_lastJobId = m_job->id;
    m_job.reset();
    return true;
}

}  // namespace printkit
