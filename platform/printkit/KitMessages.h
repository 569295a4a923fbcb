#pragma once

// The messages of the print kit, word for word.

#include <QString>

namespace printkit {

enum class KitError {
    AlreadyOpen = 1,       // Abrir while a job is open
    CloseWithoutJob = 2,   // Fechar without a job
    NewPageWithoutJob = 4, // NovaPagina without a job
    PrintWithoutJob = 6,   // ImpF / ImpDireita without a job
    InvalidPosition = 9,   // a text outside the page; goes to the error event only
    OutputFailed = 100,    // the job could not reach the printer (the kit's own)
    SettingsNotSaved = 101, // the printer choice or alignment could not be kept (the kit's own)
};

// The message of an error. `line`, `column` fill the invalid-position message;
// `detail` the output failure.
QString kitMessage(KitError error, int line = 0, int column = 0, const QString& detail = {});

// What went wrong with the print spooler, for spoolerMessage().
enum class SpoolerProblem {
    NotRunning,    // the spooler did not answer
    NoDefault,     // no queue given and no default queue
    Missing,       // no such queue
    Stopped,       // the queue holds its jobs
    NotAccepting,  // the queue refuses new jobs
    Refused,       // the queue refused this job
    Interrupted,   // the job's bytes did not all reach the queue
    Unanswered,    // any other refusal of a request about the queue
};

// A spooler failure in Portuguese: what happened and what to do, then the
// spooler's (or the system's) own text `detail` as "Detalhe do CUPS: ...".
// `queuePage` is the queue's page on the spooler's web interface, where a
// stopped or refusing queue is set going again.
QString spoolerMessage(SpoolerProblem problem, const QString& queue, const QString& queuePage, const QString& detail);

}  // namespace printkit
