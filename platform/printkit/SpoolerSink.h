#pragma once

// A raw job for a printer queue of the system's print spooler, and the list
// of its queues. The one OS-specific part of the kit: SpoolerSinkCups.cpp on
// Unix (libcups); a Windows build would supply the same functions over the
// raw print spooler (EnumPrinters, OpenPrinter / StartDocPrinter with the
// "RAW" data type).

#include "ByteSink.h"

#include <memory>
#include <vector>

namespace printkit {

// A queue as the spooler describes it.
struct PrinterQueue {
    QString name;
    bool isDefault = false;
    bool stopped = false;     // holds its jobs instead of printing them
    bool accepting = true;    // takes new jobs
    QString stateMessage;     // the spooler's own words on the state, may be empty
};

// The spooler's queues, ordered by name. False, with the reason in *error
// (spoolerMessage(): what happened, what to do, the spooler's text), when
// the spooler cannot be asked; an empty list is no error.
bool listPrinterQueues(std::vector<PrinterQueue>* queues, QString* error);

// Name of the spooler's default queue; empty when there is none or the
// spooler cannot be asked.
QString defaultPrinterQueue();

class SpoolerSink final : public ByteSink {
public:
    // `printer` is a queue name; empty means the system's default queue.
    explicit SpoolerSink(QString printer);
    ~SpoolerSink() override;  // cancels a job begun and not finished

    SpoolerSink(const SpoolerSink&) = delete;
    SpoolerSink& operator=(const SpoolerSink&) = delete;

    // Refuses, before any job exists, a queue that does not exist, is stopped
    // or takes no jobs. Every failure of begin, write and finish leaves in
    // errorString() what happened and what to do, in Portuguese, followed by
    // the spooler's own text (spoolerMessage()). A failure after the job was
    // created cancels it.
    bool begin(const QString& jobTitle) override;
    bool write(const QByteArray& bytes) override;
    bool finish() override;
    QString errorString() const override { return m_error; }

    // The queue of the last begin (the default queue resolved); the id of
    // the last job sent whole, 0 before.
    QString queue() const { return m_queue; }
    int lastJobId() const { return m_lastJobId; }

private:
    struct Job;
    QString m_printer;
    QString m_queue;
    QString m_error;
    int m_lastJobId = 0;
    std::unique_ptr<Job> m_job;
};

}  // namespace printkit
